// Reading and writing FO.CFG, and the configuration dialog.
#include "app/settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/handlers.h"
#include "dialogs/notices.h"
#include "errors/codes.h"
#include "errors/errors.h"
#include "forms/forms.h"
#include "output/output.h"
#include "platform/files.h"
#include "screen/colors.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "table/table.h"

namespace app {
namespace {

// The new settings are written here in full and then take the place of the settings file, so a
// failed write leaves the old file as it was.
constexpr char kTemporaryFile[] = "FO.$$$";
constexpr int kReadError = errors::code::kDiskReadError;
constexpr int kInvalidNumber = errors::code::kInvalidNumericFormat;
// The lines SettingsText always writes. As an index it also names the optional ninth line, the
// loan period.
constexpr size_t kLineCount = 8;
// The longest loan period in days accepted from the file; the shortest is 1.
constexpr int16_t kLongestLoan = 999;
using namespace screen::colors;

// The file's lines: each ends at LF, a CR before it dropped; a last line without LF counts.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // Past the LF. For a last line without one this lies beyond the end and stops the loop. A
    // closing LF adds no empty line, and an empty file gives no lines at all.
    start = end + 1;
  }
  return lines;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A decimal integer after optional blanks and a sign, ending the line or followed by a blank;
// false for anything else and for a value outside the 16-bit range.
bool ParseNumber(std::string_view line, int16_t& value) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  bool negative = i < line.size() && line[i] == '-';
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) ++i;
  // Remembers where the digits begin, so that a blank line or a lone sign can be told from a
  // number.
  size_t digits = i;
  long n = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    n = n * 10 + (line[i] - '0');
    // Stops long before n could overflow. 32768 itself passes here because -32768 is valid; the
    // later test refuses it without the minus sign.
    if (n > 32768) return false;
  }
  // "12 lines" gives 12, while "12lines" is refused. The caller's value changes only on success.
  if (i == digits || (i < line.size() && !IsBlank(line[i]))) return false;
  if (negative) n = -n;
  if (n > 32767) return false;
  value = static_cast<int16_t>(n);
  return true;
}

// The whole file; empty after a failure (which halts in the catalogue).
std::string ReadWholeFile() {
  platform::File file;
  int code = file.Open(kSettingsFile, platform::File::Mode::kRead);
  if (code != 0) {
    errors::SetError(code, std::string("Failure to open ") + kSettingsFile + " [ReadSettings]");
    return {};
  }
  uint64_t size = 0;
  std::string text;
  code = file.Size(&size);
  if (code == 0) {
    text.resize(size);
    size_t got = 0;
    code = file.ReadAt(0, text.data(), text.size(), &got);
    // Keeps only the bytes really read, in case the file gave fewer than its size promised.
    text.resize(got);
  }
  if (code == 0) return text;
  errors::SetError(kReadError, std::string("Error reading ") + kSettingsFile + " [ReadSettings]");
  return {};
}

// False (after the error, which halts in the catalogue) when the line holds no number.
bool ReadNumber(const std::vector<std::string>& lines, size_t index, int16_t& value) {
  // A line the file doesn't have counts as success and leaves the value alone, so a shorter file
  // keeps the defaults for the rest.
  if (index >= lines.size() || ParseNumber(lines[index], value)) return true;
  errors::SetError(kInvalidNumber, std::string("Invalid number in ") + kSettingsFile + ", line " +
                                       std::to_string(index + 1) + " [ReadSettings]");
  return false;
}

void ReadText(const std::vector<std::string>& lines, size_t index, size_t length,
              std::string& value) {
  // A missing line keeps the value already there; a longer one is cut to the field's length.
  if (index < lines.size()) value = lines[index].substr(0, length);
}

// Blue ("1") unless the text lies between "0" and "8", both excluded.
void CheckBackground(std::string& background) {
  // Compared as text: an empty line, "0" and "9" all become "1", while "7" stays.
  if (background <= "0" || background >= "8") background = '1';
}

// Set while the dialog runs, so that F4 inside it does nothing.
bool dialog_running = false;

// Holds the flag for the life of the dialog, so that it is cleared on a return and on an exception
// alike. Copying is ruled out because the first copy destroyed would clear it too early.
class DialogGuard {
 public:
  DialogGuard() { dialog_running = true; }
  ~DialogGuard() { dialog_running = false; }
  DialogGuard(const DialogGuard&) = delete;
  DialogGuard& operator=(const DialogGuard&) = delete;
};

// Ties the entry fields to the members of s, which ReadGets then fills; s must outlive that call.
// The port is expected as 1 to 4 here, one more than its stored form.
void DeclareFields(Settings& s) {
  forms::SayGet(27, 11, "LPT Printer Port........:  ", s.printer_port, forms::kInteger, 1, 0);
  forms::SayGet(27, 12, "Top Margin (lines)......: ", s.top_margin, forms::kInteger, 2, 0);
  forms::SayGet(27, 13, "Left Margin (characters): ", s.left_margin, forms::kInteger, 2, 0);
  forms::SayGet(27, 14, "Lines Per Page..........: ", s.lines_per_page, forms::kInteger, 2, 0);
  screen::Say(32, 16, "System Settings");
  forms::SayGet(22, 17, "Monetary Symbol.........: ", s.money_symbol, forms::kString, 1, 0);
  forms::SayGet(22, 18, "Definable Field #1......: ", s.label1, forms::kString, 10, 0);
  forms::SayGet(22, 19, "Definable Field #2......: ", s.label2, forms::kString, 10, 0);
}

void EditSettings(Settings& s) {
  bool colour = screen::IsColorDisplay();
  // The port is stored as 0 to 3 and shown as 1 to 4. CorrectSettings below takes the 1 off again,
  // and it runs however the form was left, so the port doesn't drift.
  ++s.printer_port;
  screen::PushWindow(19, 9, 65, 24);
  screen::PushColors();
  if (colour) screen::SetColors(kWhite, kLightGrey, kBlack, kWhite);
  screen::ExplodeBox(20, 9, 60, 20, screen::kFrameDouble | screen::kBoxShadow, "");
  if (colour) screen::SetColors(kBlack, kLightGrey, kBlack, kWhite);
  screen::Say(32, 10, "Printer Settings");
  DeclareFields(s);
  forms::ReadGets();
  CorrectSettings(s);
  screen::PopColors();
  screen::PopWindow();
}

}  // namespace

std::string SettingsText(const Settings& s) {
  std::string text;
  // The order of the lines is the file format: ReadSettings takes them by index, so a new setting
  // can't be put in between.
  for (const std::string& line :
       {std::to_string(s.printer_port), std::to_string(s.top_margin), std::to_string(s.left_margin),
        std::to_string(s.lines_per_page), s.money_symbol, s.label1, s.label2, s.background}) {
    text += line + "\r\n";
  }
  // Written only when the file read had a valid loan period, so that a file of eight lines stays
  // one.
  if (s.loan_days_line) text += std::to_string(s.loan_days) + "\r\n";
  return text;
}

void WriteSettings() {
  std::string text = SettingsText(AppState().settings);
  platform::File file;
  int code = file.Create(kTemporaryFile);
  if (code == 0) code = file.WriteAt(0, text.data(), text.size());
  // The data is committed before the replacement, so the settings file's name doesn't pass to a
  // file whose contents are still unwritten.
  if (code == 0) code = file.Commit();
  // Closed even after a failure, but its own error counts only when nothing failed earlier, so the
  // first cause is reported.
  int closed = file.Close();
  if (code == 0) code = closed;
  if (code == 0) code = platform::ReplaceFile(kTemporaryFile, kSettingsFile);
  if (code == 0) return;
  platform::EraseFile(kTemporaryFile);
  errors::SetError(code, std::string("Error writing ") + kSettingsFile + " [SettingsDialog]");
}

void CorrectSettings(Settings& s) {
  // A value out of range becomes 0 instead of the nearest limit: a top margin of 12 gives 0, not
  // 10.
  if (s.top_margin < 1 || s.top_margin > 10) s.top_margin = 0;
  if (s.left_margin < 1 || s.left_margin > 15) s.left_margin = 0;
  // 0 is valid and means no page layout; otherwise only 30 to 99 lines are kept.
  if (s.lines_per_page != 0 && (s.lines_per_page < 30 || s.lines_per_page > 99)) {
    s.lines_per_page = 0;
  }
  if (s.printer_port < 1 || s.printer_port > 4) s.printer_port = 1;
  // Turns the shown 1 to 4 into the stored 0 to 3. The function must therefore run once for each
  // increment in EditSettings; a second call would turn port 3 into 2 and then 1.
  --s.printer_port;
}

void ReadSettings() {
  Settings& s = AppState().settings;
  if (table::FileExists(kSettingsFile)) {
    std::vector<std::string> lines = SplitLines(ReadWholeFile());
    // The lines are read into a copy, so a bad number in one of the first four leaves all the
    // settings unchanged, not half replaced.
    Settings read = s;
    if (!ReadNumber(lines, 0, read.printer_port) || !ReadNumber(lines, 1, read.top_margin) ||
        !ReadNumber(lines, 2, read.left_margin) || !ReadNumber(lines, 3, read.lines_per_page)) {
      return;
    }
    ReadText(lines, 4, 1, read.money_symbol);
    ReadText(lines, 5, 10, read.label1);
    ReadText(lines, 6, 10, read.label2);
    ReadText(lines, 7, 255, read.background);
    int16_t days = 0;
    // Unlike the first four numbers, a missing, malformed or out-of-range loan period raises no
    // error; the period already set stays.
    if (lines.size() > kLineCount && ParseNumber(lines[kLineCount], days) && days >= 1 &&
        days <= kLongestLoan) {
      read.loan_days = days;
      read.loan_days_line = true;
    }
    s = read;
  }
  // Also done when there is no file, so the background and the printer port are set up from the
  // defaults too.
  CheckBackground(s.background);
  output::SetPrinterPort(s.printer_port);
}

void SettingsDialog() {
  if (dialog_running) return;
  DialogGuard guard;
  CommandScope scope;
  Settings& s = AppState().settings;
  EditSettings(s);
  uint8_t answer = dialogs::AskChoice("Main screen background?",
                                      "1)Blue 2)Red 3)Green 4)Black 5)Magenta 6)Brown 7)Gray");
  // The answer is the digit's character, stored as the one-character text that the file's eighth
  // line holds.
  s.background = std::string(1, static_cast<char>(answer));
  WriteSettings();
  // Makes the chosen port take effect at once, without waiting for the next ReadSettings.
  output::SetPrinterPort(s.printer_port);
}

}  // namespace app
