// Printer and alternate-file output: one output channel, the printer device, whose text goes to
// the printer port (while printing is on) and to the alternate text file (while that is on).
//
// Text written to the device passes on in pieces of at most 128 characters (the device buffer),
// at the latest at the end of every Write. The printer leg waits for a printer that is not
// ready (WaitForPrinter: a message on the top screen line, the condition taken again on every
// pass, Esc halting with kDeviceWriteFault; the clock, which shares that line, stopped meanwhile
// and started again if it ran); the alternate leg collects the bytes in large blocks and writes
// them in order, so the file is whole once it is closed (also by the exit procedure after a
// halt). Nothing here echoes to the screen.
//
// Printer condition (PrinterState) by the status byte: 16 ready; 0 "Printer NOT selected." (I/O
// error, paper present); 32 "Paper OUT." (I/O error and out of paper); 64 "Not Selected or Paper
// Out." (every other status that is not ready).
//
// Alternate file names are upper-cased and found without regard to case; ".TXT" is added when a
// name has no extension; a name is never cut. Failures: "Error creating alternate file: " and
// "Output error, alternate file: " + the file's full name, with the system's code.
//
// Invariants: the alternate file is on only while open; the printer port is 0-3 (LPT1-LPT4).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace output {

// Installs the exit procedure that ends printing and closes the alternate file. Idempotent.
void Start();
// Back to the start state, for tests (platform::ResetAll): the alternate file closed without
// writing what it holds.
void Reset();

// ---- Printer ----
// Selects the printer port 0-3 (LPT1-LPT4); other values are ignored.
void SetPrinterPort(int port);
int PrinterPort();
void PrinterOn();
void PrinterOff();
bool PrintingOn();
// Whether the printer is selected and has paper. Port 1-4 asks LPT1-LPT4, any other value the
// port SetPrinterPort chose.
bool PrinterReady(int port);
// The condition of the current port (16, 0, 32 or 64) and its message ("" for ready).
int PrinterState();
std::string_view StateMessage(int condition);
// The waiting loop while a character waits for the printer; returns at once when none does.
void WaitForPrinter();
// Ends the printed page with a form feed, asking "Abort, Retry, or Ignore?" while the printer
// does not take it. Abort halts with kDeviceWriteFault, the status byte in the message. Abort,
// Ignore and any other key before a Retry drop what the printer has not taken, so nothing more is
// sent.
void EJECT();

// ---- Alternate file ----
// Closes an open alternate file, then opens the one the text names ("name", "name APPEND");
// an empty text only closes.
void SetAlternateTo(std::string_view name_and_options);
void AlternateOn();  // only when a file is open
void AlternateOff();
bool AlternateIsOn();
bool AlternateOpen();
// The path of the open alternate file (as found on the file system), empty when none is open.
const std::string& AlternateName();
void CloseAlternate();

// ---- Writing ----
void Write(std::string_view text);
// The text and a line end (CR LF).
void WriteLine(std::string_view text);

}  // namespace output
