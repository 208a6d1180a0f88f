// The printer ports LPT1-LPT4 on a Unix system, answering with the status byte of a parallel
// printer so the output layer can treat every destination alike.
//
// Destinations come from the environment, read at the first use of a port after Reset():
//   LPT1  FOLIANTA_PRINTER, unset or empty: "|lp" when the lp command is on the PATH, else none
//   LPT2  FOLIANTA_PRINTER2   LPT3  FOLIANTA_PRINTER3   LPT4  FOLIANTA_PRINTER4  (unset: none)
// A value is either a path (a device such as /dev/usb/lp0, or any file, appended to, created
// when missing) or "|command": the bytes are kept in a spool file and given to the command
// (sh -c, output discarded) as one job when the page is ejected (FormFeed) or the port closes.
//
// Status byte: kSelected alone (with kNotBusy) is ready. No destination, a path that cannot be
// opened or a command that is not found: kIoError. A failed write: kIoError, and kPaperOut too
// when the destination is full. A command that fails: kIoError.
//
// Invariants: Send accepts every byte; bytes that could not be delivered stay pending, in order,
// and every later Send, Status or FormFeed tries to deliver them first, so nothing is lost or
// sent twice. The spool of a command holds at most one job, and a form feed is added to it once
// however often FormFeed is retried.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::printer {

constexpr int kPorts = 4;

constexpr uint8_t kIoError = 0x08;
constexpr uint8_t kSelected = 0x10;
constexpr uint8_t kPaperOut = 0x20;
constexpr uint8_t kNotBusy = 0x80;
constexpr uint8_t kReady = kSelected | kNotBusy;

// True when the status says selected, no I/O error and not out of paper.
bool IsReady(uint8_t status);

// The printer's condition now; delivers pending bytes (or opens the destination) to find out.
// A port outside 0-3 answers kIoError.
uint8_t Status(int port);
// Sends bytes and returns the status afterwards.
uint8_t Send(int port, std::string_view bytes);
// Sends a form feed and ends the page: a command destination runs its job now.
uint8_t FormFeed(int port);
// Drops what the port has not delivered yet: pending bytes and a command's unfinished job.
void Discard(int port);
// Ends printing on every port: pending command jobs are run, devices and files closed.
void CloseAll();

// The destination text of a port ("" for none), as read from the environment.
std::string Destination(int port);

// Test seams. The next `count` attempts to reach any port's destination (opening it, delivering
// bytes, running a command) fail with `status`, once each; count 0 turns it off.
void FailNextAttempts(int count, uint8_t status);
// Forgets every destination (pending bytes and spools dropped, nothing run), so the environment
// is read again, and turns the injected failures off.
void Reset();

}  // namespace platform::printer
