// The halt band: the error shown at the top of the screen before the program ends.
//
// The band is drawn through the console in yellow on black, rows 1 to lines + 5, and its text is
// also handed to the terminal to be written on the user's normal screen after the program's own
// screen is left, so that it stays readable in the shell.
#include "base/text.h"
#include "errors/errors.h"
#include "errors/state.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "platform/ticker.h"

namespace errors {
namespace {

constexpr uint8_t kBandAttr = 0x0E;  // yellow on black

// The band's rows as text lines (trailing blanks removed), for the normal screen.
std::string BandText(int rows) {
  std::string text;
  platform::Cell row[platform::kScreenCols];
  for (int r = 0; r < rows && r < platform::kScreenRows; ++r) {
    platform::ReadCells(r * platform::kScreenCols, row, platform::kScreenCols);
    std::string line;
    for (const platform::Cell& cell : row) line += static_cast<char>(cell.ch);
    text += base::RTrim(line) + "\n";
  }
  return text;
}

void AwaitKey() {
  namespace console = platform::console;
  console::WriteLn("Press any key to continue.");
  console::Write(base::Replicate('-', platform::kScreenCols));
  platform::DiscardKeys();
  platform::ReadKeyByte();
  platform::DiscardKeys();
}

void DrawBand(int code, const std::string& message, bool wait_for_key) {
  namespace console = platform::console;
  // No tick handler (the clock) may draw over the band or into its copy for the normal screen.
  platform::StopTicker();
  console::Write("\a\r\n");
  int lines = 1 + base::CountChar('\n', message) + (wait_for_key ? 1 : 0);
  console::Window(1, 1, platform::kScreenCols, lines + 5);
  console::SetTextAttr(kBandAttr);
  console::ClrScr();
  console::WriteLn();
  console::WriteLn("Program halted.");
  console::WriteLn("Error # " + base::IntToStr(code, 3) + " (" + std::string(ErrorText(code)) +
                   ")");
  console::WriteLn(message);
  if (wait_for_key) {
    AwaitKey();
  } else {
    console::Write(base::Replicate('-', platform::kScreenCols));
  }
  console::Window(1, 1, platform::kScreenCols, platform::kScreenRows);
  console::GotoXY(1, lines + 6);
  platform::WriteAfterClose(BandText(lines + 4));
}

}  // namespace

void ShowError() {
  internal::ErrorFields& e = internal::S().error;
  if (e.handler != nullptr) {
    e.handler();
    return;
  }
  if (e.code == 0) return;
  if (!e.halting) {
    e.halting = true;
    e.halt_code = e.code;
    DrawBand(e.code, e.message, e.wait_for_key);
    e.message.clear();
  }
  // Inside the exit procedures the others must still run: the band is shown, nothing thrown.
  if (internal::S().exits.running) return;
  throw Halt{e.halt_code};
}

}  // namespace errors
