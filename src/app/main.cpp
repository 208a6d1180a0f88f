// The program entry: the command-line options, the key-code screen and the catalogue run.
//
//   folianta            the catalogue in the current directory (needs an interactive terminal)
//   folianta -C DIR ... the catalogue in DIR (also --dir DIR, --dir=DIR, or FOLIANTA_DIR), for
//                       the screen and every command; DIR becomes the current directory first
//   folianta --keys     shows the key codes each key press produces; Esc twice leaves
//   folianta --help     the options and the environment variables
//   folianta --version  the version line
//
// Exit status: 0, the error code of a halt, 1 without an interactive terminal, 2 for a wrong
// option, text that could not be written or a catalogue directory that cannot be entered; a
// terminating signal ends the program with that signal after the terminal is restored.
// Descriptors 0, 1 and 2 are made safe first (see platform::OpenStandardDescriptors), for every
// command.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/catalogue.h"
#include "companions/caller_path.h"
#include "companions/companions.h"
#include "errors/guard.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/system.h"
#include "platform/terminal.h"

namespace {

constexpr std::string_view kVersion = "Folianta II 2.1\n";

constexpr std::string_view kUsage =
    "Usage: folianta [-C DIR] [option]\n"
    "       folianta export csv|want|contact|loans [FILE] [--deleted] [--layout goodreads]\n"
    "       folianta import csv FILE [--dry-run] [--layout NAME] [--map LIST]\n"
    "                [--encoding NAME] [--all-books] [--allow-duplicates]\n"
    "       folianta check [DIR] [--repair]\n"
    "       folianta backup [FILE]\n"
    "       folianta restore FILE [DIR]\n"
    "       folianta stats [--by GROUP] [--csv]\n"
    "       folianta duplicates [--csv]\n"
    "       folianta loans [--overdue] [--history]\n"
    "Keeps the book catalogue in the current directory (or DIR), in an 80 x 25 text screen.\n"
    "export writes the books (csv), the want list or the contacts as CSV in UTF-8 to FILE or\n"
    "standard output, the books and wants also as a Goodreads export; import adds the books\n"
    "of a Goodreads, LibraryThing, Calibre or Libib export or of a spreadsheet, each book\n"
    "once, all or none of them; check verifies the tables and index files without changing\n"
    "them (exit 0 sound, 1 faults, 2 unreadable), and with --repair rebuilds the index files\n"
    "that failed.\n"
    "backup writes the whole catalogue into one archive, FILE or FOLIANTA-YYYY-MM-DD.tar.gz;\n"
    "restore unpacks one into an empty directory (DIR or the catalogue's) and checks it.\n"
    "stats prints the books, their cost and value by subject, location, condition, decade,\n"
    "media, publisher and author (GROUP: one of these), as a table or as CSV. duplicates\n"
    "lists the groups of books with one ISBN or one author and title (--csv: as CSV). loans\n"
    "lists the books out (--overdue: past due; --history: every loan) without changing anything.\n"
    "\n"
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --keys     show the key codes each key press produces (Esc twice leaves)\n"
    "  -C DIR     the catalogue in DIR (also --dir DIR); it goes before a command\n"
    "\n"
    "Environment:\n"
    "  COUNTRY           national date and number format, for example COUNTRY=049\n"
    "  FOLIANTA_PRINTER  the printer (LPT1): a device or file path (appended to), or |command\n"
    "  FOLIANTA_PRINTER2, FOLIANTA_PRINTER3, FOLIANTA_PRINTER4  the same for LPT2 to LPT4\n"
    "  NO_COLOR          monochrome display\n"
    "  FOLIANTA_DIR      the catalogue's directory when -C is not given\n";

constexpr int kExitNoTerminal = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNotWritten = 2;
constexpr int kExitNoDirectory = 2;

constexpr uint8_t kTitleAttr = 0x1F;  // bright white on blue
constexpr uint8_t kTextAttr = 0x07;
constexpr uint8_t kHintAttr = 0x70;
constexpr uint8_t kEsc = 27;

// True when the whole text reached the stream's file.
bool Print(std::FILE* stream, std::string_view text) {
  bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  return std::fflush(stream) == 0 && written;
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

// Takes the leading "-C DIR", "--dir DIR" and "--dir=DIR" off args (the last one counts) into
// *dir; false when one lacks its directory.
bool TakeDirectoryOption(std::vector<std::string_view>& args, std::string* dir) {
  while (!args.empty()) {
    std::string_view arg = args[0];
    size_t taken = 2;
    if (arg.starts_with("--dir=")) {
      arg.remove_prefix(6);
      taken = 1;
    } else if ((arg == "-C" || arg == "--dir") && args.size() >= 2) {
      arg = args[1];
    } else if (arg == "-C" || arg == "--dir") {
      arg = {};
    } else {
      return true;
    }
    if (arg.empty()) return false;
    *dir = arg;
    args.erase(args.begin(), args.begin() + taken);
  }
  return true;
}

// Makes dir the current directory, the user's own recorded first for the names given on the
// command line; false after the message when it cannot be entered.
bool EnterCatalogueDirectory(const std::string& dir) {
  companions::SetCallerDirectory(platform::CurrentDirectory());
  if (platform::ChangeDirectory(dir) == 0) return true;
  const char* why = platform::DirectoryExists(dir) ? "Permission denied"
                    : platform::FileExists(dir)    ? "Not a directory"
                                                   : "No such file or directory";
  Print(stderr, "folianta: " + dir + ": " + why + "\n");
  return false;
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
  if (!platform::OpenStandardDescriptors()) return kExitNotWritten;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string dir;
  if (!TakeDirectoryOption(args, &dir)) {
    Print(stderr,
          "folianta: -C and --dir need a directory\n"
          "Try 'folianta --help' for the options.\n");
    return kExitUsage;
  }
  if (dir.empty()) dir = platform::GetEnv("FOLIANTA_DIR");
  // The catalogue and the commands work in its directory; the options need none.
  bool catalogue = args.empty() || !args[0].starts_with("-");
  if (catalogue && !dir.empty() && !EnterCatalogueDirectory(dir)) return kExitNoDirectory;
  if (args.empty()) return RunOnTerminal(Catalogue);
  std::vector<std::string_view> rest(args.begin() + 1, args.end());
  if (args[0] == "export") return companions::ExportCommand(rest);
  if (args[0] == "import") return companions::ImportCommand(rest);
  if (args[0] == "check") return companions::CheckCommand(rest);
  if (args[0] == "backup") return companions::BackupCommand(rest);
  if (args[0] == "restore") return companions::RestoreCommand(rest);
  if (args[0] == "stats") return companions::StatsCommand(rest);
  if (args[0] == "duplicates") return companions::DuplicatesCommand(rest);
  if (args[0] == "loans") return companions::LoansCommand(rest);
  if (args.size() == 1 && args[0] == "--version") {
    return Print(stdout, kVersion) ? 0 : kExitNotWritten;
  }
  if (args.size() == 1 && args[0] == "--help") {
    return Print(stdout, kUsage) ? 0 : kExitNotWritten;
  }
  if (args.size() == 1 && args[0] == "--keys") return RunOnTerminal(KeysScreen);
  std::string message = "folianta: unknown option '" + std::string(args[0]) + "'";
  if (args.size() > 1 && (args[0] == "--version" || args[0] == "--help" || args[0] == "--keys")) {
    message = "folianta: too many arguments";
  }
  Print(stderr, message + "\nTry 'folianta --help' for the options.\n");
  return kExitUsage;
}
