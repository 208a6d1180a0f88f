// folianta loans [--overdue] [--history]: the books out, for scripts and reminders, in the
// columns of the "Books on loan" report (Due, Overdue, Lent, Borrower, Book), the earliest due
// first; --overdue keeps the loans past their due date (with --history also those that came back
// late); --history lists every loan, the newest first, with a Returned column. A header line
// comes first when anything is listed; nothing is printed when nothing is.
//
// The tables are read as they stand, without their index files, without a lock and without
// writing: a LOANED_TO that has no loan record yet (typed by hand, or written by another program)
// shows as a loan without dates, as the program will take it at its next start.
#include "loans/loans.h"

#include <cstdio>
#include <string>
#include <vector>

#include "companions/companion_run.h"
#include "companions/companions.h"
#include "platform/files.h"
#include "schema/buffers.h"
#include "schema/tables.h"
#include "table/table.h"

namespace companions {
namespace {

struct LoansJob {
  bool overdue = false;
  bool history = false;
};
LoansJob job;

int PrintLoans() {
  if (!platform::FileExists("FO.DBF")) {
    Complain("loans: no catalogue here (FO.DBF not found)");
    return kExitCannot;
  }
  table::SetReadOnly(true);
  table::Select(schema::kBookArea);
  table::USE("FO", schema::Records().book);
  if (platform::FileExists("LOANS.DBF")) {
    table::Select(schema::kLoanArea);
    table::USE("LOANS", schema::Records().loan);
    table::Select(schema::kBookArea);
  }
  std::string out;
  for (const loans::Entry& entry : loans::CollectFromTables(job.history)) {
    if (job.overdue && entry.days_overdue <= 0) continue;
    if (out.empty()) out = ToUtf8(loans::ColumnHeader(job.history)) + "\n";
    out += ToUtf8(loans::ColumnLine(entry, job.history)) + "\n";
  }
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    Complain("loans: cannot write the list");
    return kExitCannot;
  }
  return 0;
}

}  // namespace

int LoansCommand(const std::vector<std::string_view>& args) {
  job = LoansJob();
  for (std::string_view arg : args) {
    if (arg == "--overdue") {
      job.overdue = true;
    } else if (arg == "--history") {
      job.history = true;
    } else {
      Complain("loans: unknown argument '" + std::string(arg) + "' (--overdue, --history)");
      return kExitCannot;
    }
  }
  return Run(PrintLoans);
}

}  // namespace companions
