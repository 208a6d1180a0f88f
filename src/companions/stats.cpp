// folianta stats: the collection's figures on standard output, the same the at-a-glance screen
// shows: the books with their cost, value and the difference, the books out on loan and overdue,
// the wants
// and the contacts, then every group's rows (only the group named with --by). As a text table in
// the country's number format, or with --csv as one CSV table (RFC 4180, UTF-8) with amounts as
// the tables hold them:
//
//   group,name,books,cost,value
//   books,,30,653.25,1539.25        the whole collection
//   on loan,,5,,                    and likewise overdue, wants and contacts
//   subject,Poetry,10,337.00,820.50 one row per group row, the group by its word for --by
//
// The tables are opened for reading only and without the lock, so it may run beside the catalogue
// on the screen; it changes nothing.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "collection/figures.h"
#include "collection/texts.h"
#include "companions/companion_run.h"
#include "companions/companions.h"
#include "schema/csv.h"
#include "table/table.h"

namespace companions {
namespace {

struct StatsJob {
  const collection::GroupName* only = nullptr;  // nullptr: every group
  bool csv = false;
};
StatsJob job;

bool Shown(const collection::GroupName& group) {
  return job.only == nullptr || job.only == &group;
}

std::string Padded(std::string text, size_t width, bool right) {
  if (text.size() >= width) return text;
  std::string blanks(width - text.size(), ' ');
  return right ? blanks + text : text + blanks;
}

// Columns of text, the first left-aligned and the others right-aligned, two blanks apart; the
// cells are code page 437 and the lines come out in UTF-8.
std::string Columns(const std::vector<std::vector<std::string>>& lines) {
  std::vector<size_t> widths;
  for (const auto& cells : lines) {
    widths.resize(std::max(widths.size(), cells.size()));
    for (size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], cells[i].size());
  }
  std::string out;
  for (const auto& cells : lines) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) line += "  ";
      line += Padded(cells[i], widths[i], i > 0);
    }
    out += ToUtf8(line.substr(0, line.find_last_not_of(' ') + 1)) + "\n";
  }
  return out;
}

std::string Text(const collection::Figures& f) {
  using collection::AmountText;
  using collection::CountText;
  std::string out = Columns({{"Books", CountText(f.books)},
                             {"Total cost", AmountText(f.cost)},
                             {"Total value", AmountText(f.value)},
                             {"Difference", AmountText(f.difference)},
                             {"Out on loan", CountText(f.on_loan)},
                             {"Overdue", CountText(f.overdue)},
                             {"Wants", CountText(f.wants)},
                             {"Contacts", CountText(f.contacts)}});
  for (const collection::GroupName& group : collection::kGroupNames) {
    if (!Shown(group)) continue;
    std::vector<std::vector<std::string>> lines = {
        {std::string(group.heading), "Books", "Cost", "Value"}};
    for (const collection::Row& row : f.rows(group.group)) {
      lines.push_back(
          {row.name, CountText(row.books), AmountText(row.cost), AmountText(row.value)});
    }
    out += "\n" + Columns(lines);
  }
  return out;
}

std::string Csv(const collection::Figures& f) {
  using collection::CsvAmount;
  using schema::csv::Record;
  std::string out = Record({"group", "name", "books", "cost", "value"});
  out += Record({"books", "", std::to_string(f.books), CsvAmount(f.cost), CsvAmount(f.value)});
  out += Record({"on loan", "", std::to_string(f.on_loan), "", ""});
  out += Record({"overdue", "", std::to_string(f.overdue), "", ""});
  out += Record({"wants", "", std::to_string(f.wants), "", ""});
  out += Record({"contacts", "", std::to_string(f.contacts), "", ""});
  for (const collection::GroupName& group : collection::kGroupNames) {
    if (!Shown(group)) continue;
    for (const collection::Row& row : f.rows(group.group)) {
      out += Record({std::string(group.word), ToUtf8(row.name), std::to_string(row.books),
                     CsvAmount(row.cost), CsvAmount(row.value)});
    }
  }
  return out;
}

int Stats() {
  if (!table::FileExists("FO.DBF")) {
    Complain("no catalogue here: FO.DBF not found");
    return kExitCannot;
  }
  collection::Figures figures;
  collection::Count({}, &figures);
  std::string out = job.csv ? Csv(figures) : Text(figures);
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    Complain("cannot write the figures");
    return kExitCannot;
  }
  return 0;
}

const collection::GroupName* GroupByWord(std::string_view word) {
  for (const collection::GroupName& group : collection::kGroupNames) {
    if (group.word == word) return &group;
  }
  return nullptr;
}

}  // namespace

int StatsCommand(const std::vector<std::string_view>& args) {
  job = StatsJob();
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--csv") {
      job.csv = true;
    } else if (args[i] == "--by" && i + 1 < args.size() && job.only == nullptr) {
      job.only = GroupByWord(args[++i]);
      if (job.only == nullptr) {
        Complain("stats: unknown group '" + std::string(args[i]) +
                 "' (subject, location, condition, decade, media, publisher or author)");
        return kExitCannot;
      }
    } else {
      Complain("stats: unknown argument '" + std::string(args[i]) + "'");
      return kExitCannot;
    }
  }
  return Run(Stats);
}

}  // namespace companions
