// The book report and the machinery it shares with the want report: the destination dialog with
// the field selection, the file-name check, the report channel (display, printer or file), the
// labelled lines with the page layout of the settings, and the exports of the book table.
// BookReport and PrintWants are declared with the other commands in app/handlers.h.
//
// Page layout: with lines per page set, every page starts with a form feed and a line end, then
// top-margin lines holding one blank each; the page line counter starts at 999, so a report
// begins with a new page. Every report line starts with the margin text (left margin blanks, at
// most 20). Line ends are CR LF. A report on the display or in a file ends with a form feed and
// a line end; on the printer the one form feed at the end is the page eject.
//
// Invariants: the display report's file is created under a name of its own (TEXT????.TMP,
// WANT????.TMP) in the catalogue directory, never over an existing file, and is erased on every
// way out (the exit procedure covers a halt and a signal). A report or export never leaves the
// table elsewhere than it found it: it goes back to the remembered record when that lies in 1 to
// RecCount, else leaves the end of file as it was.
#pragma once

#include <string>
#include <string_view>

namespace app {

// The destination and the export of the book report's dialog.
struct ReportChoice {
  std::string destination;  // "S" display, "P" printer, a file name, or "" (nothing to do)
  char export_kind = 0;     // 0, or '1' WordPerfect, '2' WordStar, '3' SDF
};

ReportChoice ReportDialog();
// The want report's dialog: Display, Printer or File.
std::string WantDialog();

// The valid procedure of the file-name entry: refuses with a 440 Hz tone and "Invalid
// filename." a name the table engine's check refuses, one with "*" or "?", one that names a
// catalogue file (in any letter case, or through any path to it), and an existing file that
// cannot be written.
void FilenameValid();
// The file name a dialog's entry gives: ".TXT" added when it has no ".", cut to 12 characters.
std::string ReportFileName(std::string_view typed);

// The report channel. OpenReport starts the page layout and opens the destination ("S" a fresh
// temporary file named from the prefix, "P" the printer, else the named file); false (after the
// notice " Printer is not ready. ") when the printer is not ready. EndReport ends the page and
// closes the alternate file; DeliverReport then shows the display report in the viewer and
// erases its file, or ejects the printed page.
bool OpenReport(const std::string& destination, std::string_view temp_prefix);
void EndReport();
void DeliverReport();

// The book report without its dialog, for a destination of ReportDialog ("S", "P" or a file):
// every book the current order and limit let through, then the collection summary.
void WriteBookReport(const std::string& destination);

// The margin text, the text and a line end, then PageCheck.
void ReportLine(std::string_view text);
// A text and a line end, on the page's lines but not counted.
void ReportText(std::string_view text);
void PageCheck();
void PageEnd();

// The temporary file of the report shown now, empty when none.
const std::string& ReportTempFile();

}  // namespace app
