// The book report, its dialog, the file-name check, the report channel and the exports.
#include "app/reports.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "app/catalogue.h"
#include "app/find.h"
#include "app/handlers.h"
#include "app/state.h"
#include "base/text.h"
#include "datetime/dates.h"
#include "dialogs/notices.h"
#include "dialogs/progress.h"
#include "errors/codes.h"
#include "errors/errors.h"
#include "forms/forms.h"
#include "output/output.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "schema/buffers.h"
#include "schema/tables.h"
#include "screen/colors.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "table/table.h"
#include "viewer/viewer.h"

namespace app {
namespace {

using namespace screen::colors;
// Caps the margin when the report opens. ReadSettings takes the stored number as it is, so the 0
// to 15 range of the settings dialog can't be relied on here.
constexpr int kMaxMargin = 20;
// Eight characters, the dot and a three-character extension. Both the width of the entry box and
// the cut in ReportFileName.
constexpr int kFileNameWidth = 12;

// One report's page layout and destination.
struct ReportRun {
  // Above the 99 lines the settings dialog accepts, so that the first PageCheck finds the page
  // full and starts a new one.
  int page_line = 999;
  std::string margin;
  std::string destination;
  std::string temp_file;  // the display report's file while it exists
};

// The one report state, shared by the channel functions and EraseTempFile. The exit procedure
// takes no argument, so the temporary file's name has to be reachable from here.
ReportRun& Run() {
  static ReportRun run;
  return run;
}

// The exit procedure, and the end of every display report: the temporary file erased.
void EraseTempFile() {
  std::string& temp = Run().temp_file;
  // An empty name means there is nothing to erase. DeliverReport and the exit procedure may
  // therefore both call this, in either order.
  if (temp.empty()) return;
  platform::EraseFile(temp);
  temp.clear();
}

// Creates a new empty file PREFIXnnnn.TMP in the catalogue directory, never over an existing one.
std::string CreateTempFile(std::string_view prefix) {
  // The search begins at a random suffix and counts up through all 65536 values; the mask wraps it
  // round, so a start of FFFE tries FFFE, FFFF, 0000 and so on.
  unsigned start = std::random_device()();
  for (unsigned i = 0; i <= 0xFFFF; ++i) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", (start + i) & 0xFFFF);
    std::string name = std::string(prefix) + digits + ".TMP";
    platform::File file;
    int rc = file.CreateExclusive(name);
    // Only a name already taken is worth another try; any other error ends the search at once.
    if (rc == errors::code::kFileExists) continue;
    if (rc != 0) {
      errors::SetError(rc, "Error creating alternate file: " + platform::DisplayPath(name));
      return {};
    }
    // Creating the file only reserves the name. OpenReport passes the name to the output channel,
    // which writes the report.
    file.Close();
    Run().temp_file = name;
    errors::AddExitProc(EraseTempFile);
    return name;
  }
  // Reached only when all 65536 names exist.
  errors::SetError(errors::code::kFileExists,
                   "Error creating alternate file: " + std::string(prefix) + "*.TMP");
  return {};
}

const Settings& Config() {
  return AppState().settings;
}

int TopMargin() {
  // A negative setting counts as no margin. LinesPerPage does the same, and there 0 turns the page
  // layout off.
  return std::max<int>(0, Config().top_margin);
}

int LinesPerPage() {
  return std::max<int>(0, Config().lines_per_page);
}

void NewPage() {
  // The form feed takes a line end of its own, and the top margin follows as lines of one blank.
  output::WriteLine("\f");
  for (int i = 0; i < TopMargin(); ++i) output::WriteLine(" ");
}

std::string Money(double amount) {
  return Config().money_symbol + base::RealToStr(amount, 0, 2);
}

// ---- The dialog ----

// A DOS file name holds no wildcard and no control character; this file system would take
// them, making names that no listing shows plainly.
bool ForbiddenInName(char c) {
  // Without the cast, a char above 0x7F would be negative where char is signed, and every accented
  // letter would be refused as a control character.
  auto byte = static_cast<unsigned char>(c);
  return c == '*' || c == '?' || byte < ' ' || byte == 0x7F;
}

bool NameAccepted(const std::string& typed) {
  if (std::any_of(typed.begin(), typed.end(), ForbiddenInName)) return false;
  // The remaining checks take the finished name, not the typed one, because that is the file to be
  // written: "BOOKS" is tested as "BOOKS.TXT".
  std::string name = ReportFileName(typed);
  if (schema::NamesCatalogueFile(name)) return false;
  if (platform::DirectoryExists(name)) return false;
  // An existing file is accepted for overwriting when it can be written; only a name not yet in
  // use goes to the table engine's check.
  if (platform::FileExists(name)) return platform::WritableFile(name);
  return table::ValidFileName(name);
}

// The file-name box: the name to write to, empty when cancelled or left empty.
std::string AskFileName() {
  screen::ExplodeBox(47, 14, 75, 16, screen::kFrameDouble | screen::kBoxShadow, "");
  std::string typed;
  forms::SayGet(50, 15, "Filename: ", typed, forms::kString, kFileNameWidth, 0);
  forms::PICTURE("@!");
  forms::SetValidProc(FilenameValid);
  forms::ReadGets();
  typed = base::Trim(typed);
  // A cancelled form and an empty entry give the same result, which the callers take as nothing to
  // do.
  if (forms::ExitCode() >= 1 || typed.empty()) return {};
  // Derived from the entry exactly as NameAccepted does it, so the name returned is the one that
  // was checked. It is then shown in place of the typed text.
  std::string name = ReportFileName(typed);
  screen::Say(60, 15, name);
  return name;
}

// The label of a definable field in the field selection: right-aligned in 10 columns.
std::string SelectionLabel(const std::string& label) {
  std::string text = base::RTrim(label);
  // Lines up with the fixed labels, which are 12 wide with the colon and blank: "Shelf" gets five
  // blanks before it. A label over 10 characters gets none.
  int pad = 10 - static_cast<int>(text.size());
  return base::Spaces(std::max(0, pad)) + text + ": ";
}

void FieldSelection() {
  static constexpr const char* kLabels[] = {
      "    Author: ", "  CoAuthor: ", "     Title: ", "   Subject: ", "   Edition: ",
      " Publisher: ", " Pub. Info: ", "    Source: ", " Condition: ", "      Cost: ",
      "     Value: ", " Reference: ", "  Location: ", " Loaned To: ",
  };
  // Edited in place in the application state, so the choice holds for later reports too. The index
  // order is shared with BookLines: 0 to 13 the fixed labels, 14 and 15 the definable fields, 16
  // the notes. A change of order must be made in both.
  std::array<bool, 17>& flags = AppState().print_fields;
  screen::PushWindow(8, 3, 45, 23);
  screen::ExplodeBox(9, 4, 30, 22, screen::kFrameDouble | screen::kBoxShadow, "[ Print Field? ]");
  for (int i = 0; i < 17; ++i) {
    std::string label = i < 14    ? kLabels[i]
                        : i == 14 ? SelectionLabel(Config().label1)
                        : i == 15 ? SelectionLabel(Config().label2)
                                  : "     Notes: ";
    forms::SayGet(12, 5 + i, label, flags[i], forms::kLogical, 1, 0);
  }
  forms::ReadGets();
  screen::PopWindow();
}

// Opens the dialog frame of both reports.
void OpenDialog(int top) {
  // Saves menu, window and colours, which CloseDialog restores in the reverse order. Each call
  // needs exactly one CloseDialog.
  screen::PushMenu();
  screen::PushWindow(45, top, 80, 20);
  screen::PushColors();
  if (screen::IsColorDisplay()) screen::SetColors(kWhite, kRed, kBlack, kWhite);
}

void CloseDialog() {
  screen::PopColors();
  screen::PopWindow();
  screen::PopMenu();
}

// ---- The book report ----

struct Totals {
  base::Real48 cost;
  base::Real48 value;
  int32_t count = 0;
};

// The label of a definable field in the report: filled with "." to 10 characters.
std::string DottedLabel(const std::string& label) {
  // With the ".: " that BookLines adds, the label is 13 wide like the fixed ones: "Shelf" becomes
  // "Shelf.....", then "Shelf......: ".
  std::string text = base::RTrim(label);
  return text + base::Replicate('.', std::max(0, 10 - static_cast<int>(text.size())));
}

void BookLines(const schema::BookRecord& b) {
  // The flags set in FieldSelection, under the same indexes. Each ReportLine checks the page after
  // its text, so a page can break between two fields of one book.
  const std::array<bool, 17>& f = AppState().print_fields;
  if (f[0]) ReportLine("Author.....: " + b.author.str());
  if (f[1]) ReportLine("CoAuthor...: " + b.coauthor.str());
  if (f[2]) ReportLine("Title......: " + b.title.str());
  if (f[3]) ReportLine("Subject....: " + b.subject.str());
  if (f[4]) ReportLine("Edition....: " + b.edition.str());
  if (f[5]) ReportLine("Publisher..: " + b.publisher.str());
  if (f[6]) ReportLine("Published..: " + b.year.str() + "   Where Published: " + b.city.str());
  if (f[7]) ReportLine("Source.....: " + b.source.str());
  if (f[8]) ReportLine("Condition..: " + b.condition.str());
  if (f[9]) ReportLine("Cost:......: " + Money(b.cost) + "     Date Bought: " + b.buy_date.str());
  if (f[10]) {
    ReportLine("Value:.....: " + Money(b.value) + "     Value Date: " + b.value_date.str());
  }
  if (f[11]) ReportLine("Reference..: " + b.reference.str());
  if (f[12]) ReportLine("Location...: " + b.location.str());
  if (f[13]) ReportLine("Loaned To..: " + b.loaned_to.str());
  if (f[14]) ReportLine(DottedLabel(Config().label1) + ".: " + b.key1.str());
  if (f[15]) ReportLine(DottedLabel(Config().label2) + ".: " + b.key2.str());
  if (!f[16]) return;
  // The notes go out through ReportText, so no page break falls inside them; the PageCheck at the
  // end counts the whole block once. Blank note lines are left out.
  ReportText("Notes......:");
  for (const auto& note : b.note) {
    if (!base::RTrim(note.view()).empty()) ReportText(note.str());
  }
  PageCheck();
}

void Summary(const Totals& t) {
  // With a page layout the summary gets a page of its own, otherwise a blank line sets it off from
  // the last book.
  if (LinesPerPage() > 0) {
    NewPage();
  } else {
    output::WriteLine("");
  }
  double count = t.count;
  ReportText("Collection Summary:");
  ReportText(base::Replicate('-', 30));
  ReportText("   Report Date: " + datetime::Today());
  ReportText("   Total Items: " + base::IntToStr(t.count, 0));
  ReportText("    Total Cost: " + Money(t.cost));
  ReportText("   Total Value: " + Money(t.value));
  // The count can be 0 although the table has records, when the current limit lets none through;
  // the averages are then shown as 0 instead of being divided by zero.
  ReportText("  Average Cost: " + Money(t.count == 0 ? 0.0 : t.cost / count));
  ReportText(" Average Value: " + Money(t.count == 0 ? 0.0 : t.value / count));
}

void Export(const ReportChoice& choice) {
  // Taken before GoTop moves the table, so that ReturnToRecord can go back to it after the copy.
  int32_t remembered = table::RecNo();
  table::GoTop();
  dialogs::ProgressStart();
  if (choice.export_kind == '1') table::CopyToMerge(choice.destination, 1, nullptr);
  if (choice.export_kind == '2') table::CopyToMerge(choice.destination, 3, nullptr);
  if (choice.export_kind == '3') table::CopyToSDF(choice.destination);
  dialogs::ProgressStop();
  ReturnToRecord(remembered);
}

}  // namespace

// ---- Dialogs ----

ReportChoice ReportDialog() {
  ReportChoice choice;
  OpenDialog(4);
  // Goes round again only after Setup, which changes the fields to print and then offers the
  // destinations anew.
  for (;;) {
    screen::ExplodeBox(49, 5, 65, 13, screen::kFrameDouble | screen::kBoxShadow, " Output to: ");
    static constexpr const char* kItems[] = {"Display",     "Printer",  "File", "Setup",
                                             "WordPerfect", "WordStar", "SDF"};
    for (int i = 0; i < 7; ++i) screen::Say(52, 6 + i, kItems[i]);
    choice.export_kind = 0;
    screen::MenuSelect(51, 6, 63, 12, 0, 7);
    const std::string& chosen = screen::ChosenText();
    // MenuSelect leaves its result in ChosenText, compared here in capitals although the items are
    // drawn in mixed case. A renamed item needs its comparison changed as well.
    if (chosen == "SETUP") {
      FieldSelection();
      continue;
    }
    if (chosen == "DISPLAY") choice.destination = 'S';
    if (chosen == "PRINTER") choice.destination = 'P';
    if (chosen == "WORDPERFECT") choice.export_kind = '1';
    if (chosen == "WORDSTAR") choice.export_kind = '2';
    if (chosen == "SDF") choice.export_kind = '3';
    // The exports always go to a file, so they ask for a name just as "File" does. A cancelled box
    // leaves the destination empty, and BookReport then does nothing, whatever the export kind.
    if (chosen == "FILE" || choice.export_kind != 0) choice.destination = AskFileName();
    break;
  }
  // No item was chosen, so no destination may be returned.
  if (screen::ChosenItem() == 0) choice.destination.clear();
  CloseDialog();
  return choice;
}

std::string WantDialog() {
  // The same frame and colours as the book report's dialog, but without the field selection and
  // the exports. Leaving the menu without a choice gives an empty destination.
  OpenDialog(10);
  screen::ExplodeBox(49, 10, 62, 14, screen::kFrameDouble | screen::kBoxShadow, " Output to: ");
  screen::Say(52, 11, "Display");
  screen::Say(52, 12, "Printer");
  screen::Say(52, 13, "File");
  screen::MenuSelect(51, 11, 60, 13, 0, 7);
  const std::string& chosen = screen::ChosenText();
  std::string destination = chosen == "DISPLAY"   ? "S"
                            : chosen == "PRINTER" ? "P"
                            : chosen == "FILE"    ? AskFileName()
                                                  : "";
  CloseDialog();
  return destination;
}

void FilenameValid() {
  std::string typed = base::Trim(forms::CurrentGetText());
  // An empty entry passes, because AskFileName treats it as a cancellation.
  if (typed.empty() || NameAccepted(typed)) return;
  platform::Tone(440, 20);
  dialogs::Notice("Invalid filename.");
  forms::SetValidFlag(false);
}

std::string ReportFileName(std::string_view typed) {
  std::string name(typed);
  // The extension is added before the cut, so a long name can lose part of it: "MYBOOKLIST"
  // becomes "MYBOOKLIST.TXT" and then "MYBOOKLIST.T".
  if (name.find('.') == std::string::npos) name += ".TXT";
  if (name.size() > kFileNameWidth) name.resize(kFileNameWidth);
  return name;
}

// ---- The channel and the page layout ----

bool OpenReport(const std::string& destination, std::string_view temp_prefix) {
  ReportRun& run = Run();
  // The state outlives a report, so the counter of the previous one must be reset or the new
  // report would start in the middle of a page.
  run.page_line = 999;
  run.margin = base::Spaces(std::clamp<int>(Config().left_margin, 0, kMaxMargin));
  run.destination = destination;
  if (destination == "P") {
    if (!output::PrinterReady(0)) {
      dialogs::Notice(" Printer is not ready. ");
      // Nothing has been opened yet; the caller must stop here without calling EndReport or
      // DeliverReport.
      return false;
    }
    output::PrinterOn();
    return true;
  }
  std::string file = destination == "S" ? CreateTempFile(temp_prefix) : destination;
  output::SetAlternateTo(file);
  output::AlternateOn();
  return true;
}

void EndReport() {
  // Must come before the channel is closed, since it still writes the closing lines.
  PageEnd();
  output::AlternateOff();
  output::CloseAlternate();
}

void DeliverReport() {
  ReportRun& run = Run();
  if (run.destination == "P") {
    output::PrinterOff();
    output::EJECT();
    return;
  }
  // A report to a named file is finished once EndReport has closed it.
  if (run.destination != "S") return;
  // Saves the whole screen, which the viewer covers, until the pop below.
  screen::PushWindow(1, 1, 80, 25);
  viewer::ViewFile(run.temp_file, false);
  EraseTempFile();
  screen::PopWindow();
}

void ReportLine(std::string_view text) {
  ReportText(text);
  PageCheck();
}

void ReportText(std::string_view text) {
  // The margin goes out separately, so it precedes the text of every line, counted or not.
  output::Write(Run().margin);
  output::WriteLine(text);
}

void PageCheck() {
  int lines = LinesPerPage();
  if (lines == 0) return;
  ReportRun& run = Run();
  // With 60 lines and a top margin of 3 the limit is 57: the counter rises up to 58, and the next
  // call starts a new page and sets it to 6. The initial 999 is over the limit at once.
  if (run.page_line <= lines - TopMargin()) {
    ++run.page_line;
    return;
  }
  NewPage();
  run.page_line = 6;
}

void PageEnd() {
  int lines = LinesPerPage();
  ReportRun& run = Run();
  if (lines > 0) {
    // One blank line for each count left below the limit: with 60 lines, a top margin of 3 and the
    // counter at 50, seven lines. A counter still at 999 adds none.
    for (int i = run.page_line; i < lines - TopMargin(); ++i) output::WriteLine(" ");
  }
  // On the printer the page eject that follows is the report's one closing form feed.
  if (run.destination != "P") output::WriteLine("\f");
}

const std::string& ReportTempFile() {
  // A reference to the live state: it turns empty as soon as EraseTempFile has run.
  return Run().temp_file;
}

// ---- The command ----

void BookReport() {
  if (table::RecCount() == 0) return DatabaseIsEmpty();
  ReportChoice choice = ReportDialog();
  if (choice.destination.empty()) return;
  // An export copies the table directly, without the report channel, the page layout or the field
  // selection.
  if (choice.export_kind != 0) return Export(choice);
  WriteBookReport(choice.destination);
}

void WriteBookReport(const std::string& destination) {
  if (!OpenReport(destination, "TEXT")) return;
  dialogs::ProgressStart();
  int32_t remembered = table::RecNo();
  table::GoTop();
  // A reference to the record buffer, which shows the next book after each SKIP; a copy would
  // print the first one over and over.
  const schema::BookRecord& book = schema::Records().book;
  Totals totals;
  while (!table::dEOF()) {
    // On the first pass this starts the first page.
    PageCheck();
    BookLines(book);
    output::WriteLine("");
    totals.cost = totals.cost + book.cost;
    totals.value = totals.value + book.value;
    ++totals.count;
    table::SKIP(1);
  }
  Summary(totals);
  EndReport();
  dialogs::ProgressStop();
  // The table is back on its record before the viewer opens, so the user never looks at the report
  // with the table at its end.
  ReturnToRecord(remembered);
  DeliverReport();
}

}  // namespace app
