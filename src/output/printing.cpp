// The printer leg of the device: readiness, the condition and its messages, the waiting loop
// and the form feed with its Abort/Retry/Ignore question.
#include <string>

#include "base/text.h"
#include "errors/codes.h"
#include "errors/errors.h"
#include "output/output.h"
#include "output/state.h"
#include "platform/printer.h"
#include "platform/terminal.h"
#include "runtime/runtime.h"
#include "screen/clock.h"
#include "screen/screen.h"

namespace output {

using internal::S;
using internal::State;
namespace printer = platform::printer;

namespace {

constexpr int kReady = 16;
constexpr int kNotSelected = 0;
constexpr int kPaperOut = 32;
constexpr int kOther = 64;
// The error codes of a character the printer did not take: a device fault, or no paper.
constexpr uint8_t kAborted = errors::code::kDeviceWriteFault;
constexpr uint8_t kOutOfPaper = errors::code::kDevicePaperOut;
constexpr uint8_t kEsc = 27;
constexpr int kPollMs = 55;  // one timer tick between two looks at the printer

// Readiness is tested first, so the error and paper bits only sort the statuses that are not
// ready; out of paper without an error falls through to kOther.
int ConditionOf(uint8_t status) {
  bool error = status & printer::kIoError;
  bool paper_out = status & printer::kPaperOut;
  if (printer::IsReady(status)) return kReady;
  if (error && !paper_out) return kNotSelected;
  if (error && paper_out) return kPaperOut;
  return kOther;
}

// Zero lets WaitForPrinter return at once; it treats both other values alike, as something still
// waiting.
uint8_t WaitStateFor(uint8_t status) {
  if (printer::IsReady(status)) return 0;
  bool error = status & printer::kIoError;
  bool paper_out = status & printer::kPaperOut;
  return error && paper_out ? kOutOfPaper : kAborted;
}

// The top screen line and the cursor, taken before a message is written there.
class TopLine {
 public:
  // Copies row 0 and the cursor at construction, so the object must exist before anything is
  // written on that line.
  TopLine() : col_(platform::CursorCol()), row_(platform::CursorRow()) {
    platform::ReadCells(0, cells_, platform::kScreenCols);
  }
  void PutBack() { platform::WriteCells(0, cells_, platform::kScreenCols); }
  void PutCursorBack() { platform::SetCursorPos(col_, row_); }

 private:
  int col_;
  int row_;
  platform::Cell cells_[platform::kScreenCols];
};

// The clock stays off the top line while a message holds it, and runs again afterwards if it
// ran before.
class ClockPause {
 public:
  ClockPause() : was_running_(screen::ClockRunning()) { screen::StopClock(); }
  ~ClockPause() {
    if (was_running_) screen::StartClock();
  }
  ClockPause(const ClockPause&) = delete;
  ClockPause& operator=(const ClockPause&) = delete;

 private:
  bool was_running_;
};

void ShowWaiting(int condition) {
  uint8_t attr = screen::SayColor();
  // The whole row is blanked first, or the end of a longer message would stay visible behind a
  // shorter one when the condition changes.
  screen::WriteAt(1, 1, std::string(platform::kScreenCols, ' '), attr);
  std::string text =
      std::string(StateMessage(condition)) + " Waiting for printer.  Press <Esc> to abort.";
  screen::WriteAt(1, 1, text, attr);
  // SetCursorPos counts from 0 and the text starts in the first column, so its length is the
  // column just behind it.
  platform::SetCursorPos(static_cast<int>(text.size()), 0);
}

// Reads one key whole; its first byte.
uint8_t ReadKey() {
  uint8_t key = runtime::WaitKey();
  if (key == 0) runtime::WaitKey();
  return key;
}

// True when Esc was pressed while the printer stayed unready.
bool WaitUntilReadyOrEsc(int condition) {
  for (;;) {
    if (runtime::KeyReady() && ReadKey() == kEsc) return true;
    platform::Delay(kPollMs);
    int now = PrinterState();
    if (now == kReady) return false;
    if (now != condition) ShowWaiting(now);
    condition = now;
  }
}

// The waiting message on the top line until the printer is ready (false) or Esc was pressed
// (true); then the line and the cursor as they were.
bool WaitWithMessage(int condition) {
  ClockPause clock;
  TopLine top;
  ShowWaiting(condition);
  bool aborted = WaitUntilReadyOrEsc(condition);
  top.PutBack();
  top.PutCursorBack();
  return aborted;
}

// The answer to the form-feed question, upper-cased.
uint8_t AskAbortRetryIgnore(uint8_t status) {
  ClockPause clock;
  TopLine top;
  platform::Tone(800, 100);
  screen::WriteAt(
      1, 1, '[' + std::to_string(status) + "] Printer is not available. Abort, Retry, or Ignore? ",
      screen::SayColor());
  uint8_t key = ReadKey();
  top.PutCursorBack();
  top.PutBack();
  return static_cast<uint8_t>(base::UpperAsciiChar(static_cast<char>(key)));
}

}  // namespace

namespace internal {

void SendToPrinter(std::string_view text) {
  State& s = S();
  // The printer is checked before the text is handed over: a nonzero wait_state makes
  // WaitForPrinter hold here until it is ready or Esc is pressed.
  s.wait_state = printer::IsReady(printer::Status(s.port)) ? 0 : kAborted;
  WaitForPrinter();
  // After Esc the text is not sent.
  if (errors::ErrorCode() == kAborted) return;
  // The status after sending sets the wait state anew, so a printer that stopped during this piece
  // is waited for before the next one.
  s.wait_state = WaitStateFor(printer::Send(s.port, text));
  WaitForPrinter();
}

}  // namespace internal

void SetPrinterPort(int port) {
  if (port >= 0 && port < printer::kPorts) S().port = port;
}

int PrinterPort() {
  return S().port;
}

void PrinterOn() {
  S().printing = true;
}

void PrinterOff() {
  S().printing = false;
}

bool PrintingOn() {
  return S().printing;
}

bool PrinterReady(int port) {
  // Callers count from 1 and the driver from 0: port 1 asks index 0, while 0 or 5 falls back to
  // the chosen port.
  int asked = port >= 1 && port <= printer::kPorts ? port - 1 : S().port;
  uint8_t status = printer::Status(asked);
  // Only the selected and paper bits count here; the I/O error bit, which ConditionOf looks at,
  // plays no part.
  return (status & printer::kSelected) && !(status & printer::kPaperOut);
}

int PrinterState() {
  return ConditionOf(printer::Status(S().port));
}

std::string_view StateMessage(int condition) {
  switch (condition) {
    case kReady:
      return "";
    case kNotSelected:
      return "Printer NOT selected.";
    case kPaperOut:
      return "Paper OUT.";
    default:
      return "Not Selected or Paper Out.";
  }
}

void WaitForPrinter() {
  State& s = S();
  if (s.wait_state == 0) return;
  int condition = PrinterState();
  if (condition == kReady) {
    s.wait_state = 0;
    return;
  }
  bool aborted = WaitWithMessage(condition);
  if (aborted) return errors::SetError(kAborted, "Program Aborted by User due to Printer Error.");
  errors::ClearError();
  s.wait_state = 0;
}

void EJECT() {
  // Once Retry has been chosen, an unknown key no longer gives up: R then X tries the form feed
  // again, while X as the first answer drops the data and returns.
  bool retried = false;
  for (;;) {
    uint8_t status = printer::FormFeed(S().port);
    if (printer::IsReady(status)) return;
    switch (AskAbortRetryIgnore(status)) {
      case 'A':
        // Discarded before the error is raised, so that nothing left over can print afterwards.
        printer::Discard(S().port);
        return errors::SetError(kAborted, "Printer status " + std::to_string(status) + " [EJECT]");
      case 'R':
        errors::ClearError();
        retried = true;
        continue;
      case 'I':
        errors::ClearError();
        printer::Discard(S().port);
        return;
      default:
        if (retried) continue;
        printer::Discard(S().port);
        return;
    }
  }
}

}  // namespace output
