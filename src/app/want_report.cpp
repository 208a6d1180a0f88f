// The want report (F9): the want list on the display, the printer or a file, through the book
// report's channel and page layout.
#include "app/catalogue.h"
#include "app/find.h"
#include "app/handlers.h"
#include "app/reports.h"
#include "app/state.h"
#include "datetime/dates.h"
#include "dialogs/progress.h"
#include "output/output.h"
#include "schema/buffers.h"
#include "table/table.h"

namespace app {
namespace {

// The walk moves the table's current record, so its number is saved before GoTop and restored
// after the loop. When OpenReport returns false, nothing has been moved and no progress display
// started.
void WantReport(const std::string& destination) {
  if (!OpenReport(destination, "WANT")) return;
  dialogs::ProgressStart();
  int32_t remembered = table::RecNo();
  ReportLine("");
  ReportLine("Want List");
  ReportLine("Date: " + datetime::Today());
  ReportLine("");
  table::GoTop();
  // One reference serves the whole loop, because SKIP brings each next want into this same record
  // buffer.
  const schema::WantRecord& want = schema::Records().want;
  while (!table::dEOF()) {
    PageCheck();
    ReportLine("Author...: " + want.author.str());
    ReportLine("Title....: " + want.title.str());
    ReportLine("Edition..: " + want.edition.str());
    ReportLine("Note.....: " + want.note.str());
    PageCheck();
    output::WriteLine("");
    table::SKIP(1);
  }
  EndReport();
  dialogs::ProgressStop();
  ReturnToRecord(remembered);
  DeliverReport();
}

}  // namespace

void PrintWants() {
  if (AppState().command_active) return;
  // Area 2 must be current before RecCount, which then counts wants; both ways out from here
  // select area 1 again.
  table::Select(2);
  if (table::RecCount() == 0) {
    DatabaseIsEmpty();
    return table::Select(1);
  }
  {
    CommandScope scope;
    std::string destination = WantDialog();
    // An empty destination from the dialog means no report is made.
    if (!destination.empty()) WantReport(destination);
  }
  table::Select(1);
}

}  // namespace app
