// The program entry: the command-line options, the key-code screen and the catalogue run.
//
//   folianta            the catalogue in the current directory (needs an interactive terminal)
//   folianta --keys     shows the key codes each key press produces; Esc twice leaves
//   folianta --help     the options and the environment variables
//   folianta --version  the version line
//
// Exit status: 0, the error code of a halt, 1 without an interactive terminal, 2 for a wrong
// option; a terminating signal ends the program with that signal after the terminal is restored.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/catalogue.h"
#include "companions/companions.h"
#include "errors/guard.h"
#include "platform/keys.h"
#include "platform/terminal.h"

namespace {

constexpr std::string_view kVersion = "Folianta II 2.1\n";

constexpr std::string_view kUsage =
    "Usage: folianta [option]\n"
    "       folianta export csv|want|contact|loans [FILE] [--deleted]\n"
    "       folianta import csv FILE [--dry-run]\n"
    "       folianta check [DIR] [--repair]\n"
    "       folianta loans [--overdue] [--history]\n"
    "Keeps the book catalogue in the current directory, in an 80 x 25 text screen.\n"
    "export writes the books (csv), the want list or the contacts as CSV in UTF-8 to FILE or\n"
    "standard output; import appends the books of a CSV file with a header row; check\n"
    "verifies the tables and index files without changing them (exit 0 sound, 1 faults,\n"
    "2 unreadable), and with --repair rebuilds the index files that failed; loans lists the\n"
    "books out (--overdue: past due; --history: every loan) without changing anything.\n"
    "\n"
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --keys     show the key codes each key press produces (Esc twice leaves)\n"
    "\n"
    "Environment:\n"
    "  COUNTRY           national date and number format, for example COUNTRY=049\n"
    "  FOLIANTA_PRINTER  the printer (LPT1): a device or file path (appended to), or |command\n"
    "  FOLIANTA_PRINTER2, FOLIANTA_PRINTER3, FOLIANTA_PRINTER4  the same for LPT2 to LPT4\n"
    "  NO_COLOR          monochrome display\n";

constexpr int kExitNoTerminal = 1;
constexpr int kExitUsage = 2;

constexpr uint8_t kTitleAttr = 0x1F;  // bright white on blue
constexpr uint8_t kTextAttr = 0x07;
constexpr uint8_t kHintAttr = 0x70;
constexpr uint8_t kEsc = 27;

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// Writes CP437 text on a row from a column, the rest of the row cleared, in one attribute.
void ShowRow(int row0, int col0, std::string_view text, uint8_t attr) {
  platform::Cell cells[platform::kScreenCols];
  for (int col = 0; col < platform::kScreenCols; ++col) {
    int at = col - col0;
    uint8_t ch = at >= 0 && at < static_cast<int>(text.size()) ? text[at] : ' ';
    cells[col] = {ch, attr};
  }
  platform::WriteCells(row0 * platform::kScreenCols, cells, platform::kScreenCols);
}

// "0 59  F1" for an extended key, "132 (a)" for a character, "13  Enter" for a control key.
std::string KeyLine(uint8_t first, uint8_t second) {
  if (first == 0) {
    std::string_view name = platform::KeyName(second);
    std::string line = "0 ";
    line += std::to_string(second);
    return name.empty() ? line : line + "  " + std::string(name);
  }
  std::string line = std::to_string(first);
  if (first >= 32 && first != 127) return line + " (" + static_cast<char>(first) + ")";
  switch (first) {
    case 8:
      return line + "  Backspace";
    case 9:
      return line + "  Tab";
    case 13:
      return line + "  Enter";
    case kEsc:
      return line + "  Esc";
    case 127:
      return line;
  }
  if (first <= 26) return line + "  Ctrl+" + static_cast<char>('A' + first - 1);
  return line + "  Ctrl+" + static_cast<char>('\\' + first - 28);
}

// The key-code screen: a title, the latest key lines scrolling upwards, a hint at the foot.
void KeysScreen() {
  constexpr int kFirstLine = 4;
  constexpr int kLastLine = platform::kScreenRows - 3;
  platform::OpenTerminal(platform::Backend::kReal);
  // The screen shows what pasted text produces too, so a paste counts as typed here.
  platform::SetPasteTarget(true);
  platform::SetCursorShape(platform::kHiddenCursor);
  ShowRow(0, 1, "Folianta II - key codes", kTitleAttr);
  ShowRow(2, 1, "Each key shows the codes it produces: a character, or 0 and a scan code.",
          kTextAttr);
  ShowRow(platform::kScreenRows - 1, 1, "Esc twice in a row leaves", kHintAttr);
  std::vector<std::string> lines;
  int esc_run = 0;
  while (esc_run < 2) {
    uint8_t first = platform::ReadKeyByte();
    uint8_t second = first == 0 ? platform::ReadKeyByte() : 0;
    esc_run = first == kEsc ? esc_run + 1 : 0;
    lines.push_back(KeyLine(first, second));
    if (static_cast<int>(lines.size()) > kLastLine - kFirstLine + 1) lines.erase(lines.begin());
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
      ShowRow(kFirstLine + i, 3, lines[i], kTextAttr);
    }
  }
}

// The catalogue in the current directory, on the user's terminal.
void Catalogue() {
  platform::OpenTerminal(platform::Backend::kReal);
  app::RunCatalogue();
}

int RunOnTerminal(void (*body)()) {
  if (!platform::InteractiveTerminal()) {
    Print(stderr, "folianta: needs an interactive terminal\n");
    return kExitNoTerminal;
  }
  return errors::RunGuarded(body);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return RunOnTerminal(Catalogue);
  std::vector<std::string_view> rest(args.begin() + 1, args.end());
  if (args[0] == "export") return companions::ExportCommand(rest);
  if (args[0] == "import") return companions::ImportCommand(rest);
  if (args[0] == "check") return companions::CheckCommand(rest);
  if (args[0] == "loans") return companions::LoansCommand(rest);
  if (args.size() == 1 && args[0] == "--version") {
    Print(stdout, kVersion);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--help") {
    Print(stdout, kUsage);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--keys") return RunOnTerminal(KeysScreen);
  std::string message = "folianta: unknown option '" + std::string(args[0]) + "'";
  if (args.size() > 1 && (args[0] == "--version" || args[0] == "--help" || args[0] == "--keys")) {
    message = "folianta: too many arguments";
  }
  Print(stderr, message + "\nTry 'folianta --help' for the options.\n");
  return kExitUsage;
}
