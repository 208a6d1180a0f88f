/*
 * Counts the book table in one pass and gathers totals, loan figures and seven ranked groups into
 * a Figures. Count first takes the simpler numbers from the want, contact and loan tables, then
 * CountBooks feeds the raw bytes of each accepted book to a Counter, which keeps running sums and
 * one Tally per group. Only Finish turns those tallies into sorted rows. All the tables are opened
 * under one shared alias, so each is closed before the next is opened.
 */
#include "collection/figures.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "collection/tally.h"
#include "errors/errors.h"
#include "loans/loans.h"
#include "schema/records.h"
#include "schema/tables.h"
#include "table/table.h"

namespace collection {
namespace {

constexpr int kLayoutError = 216;

// The fields each group counts by, in the order of Group.
constexpr std::string_view kGroupFields[kGroupCount] = {
    "SUBJECT", "LOCATION", "CONDITION", "YEAR", "KEY2", "PUBLISHER", "AUTHOR",
};

// Where a field stands in the file record.
struct Span {
  size_t at = 0;
  size_t length = 0;
  std::string_view In(std::string_view record) const {
    return std::string_view(record.data() + at, length);
  }
};

// A name not found gives a span of length 0, which reads as an empty text. Counter relies on
// CountBooks having compared the layout before the spans are taken.
Span SpanOf(const std::vector<table::FieldEntry>& fields, std::string_view name) {
  for (const table::FieldEntry& field : fields) {
    if (field.name == name) return {field.offset, field.length};
  }
  return {};
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// "1950s" for "1955", written into decade; any other year as it is.
std::string_view DecadeOf(std::string_view year, char (&decade)[5]) {
  // The result points either into year or into decade, so both must outlive it. "1955" copies
  // "195" and becomes "1950s", while "195" or "19xx" comes back unchanged.
  if (year.size() != 4 || !std::all_of(year.begin(), year.end(), IsDigit)) return year;
  std::memcpy(decade, year.data(), 3);
  decade[3] = '0';
  decade[4] = 's';
  return std::string_view(decade, 5);
}

// The books' figures, gathered one file record at a time.
class Counter {
 public:
  explicit Counter(const std::vector<table::FieldEntry>& fields)
      : cost_(SpanOf(fields, "COST")),
        value_(SpanOf(fields, "VALUE")),
        loaned_(SpanOf(fields, "LOANED_TO")) {
    // One index g serves kGroupFields, groups_, tallies_ and the groups of Figures, so a new group
    // must take the same position in each.
    for (int g = 0; g < kGroupCount; ++g) groups_[g] = SpanOf(fields, kGroupFields[g]);
  }

  void Add(std::string_view record) {
    const Amount cost = ParseAmount(cost_.In(record));
    const Amount value = ParseAmount(value_.In(record));
    ++books_;
    // The qualified name is needed because the member Add hides the namespace's function of that
    // name.
    collection::Add(cost_sum_, cost);
    collection::Add(value_sum_, value);
    if (!base::RTrimView(loaned_.In(record)).empty()) ++on_loan_;
    // Declared outside the loop because text may point into it until the tally has taken the key.
    char decade[5];
    for (int g = 0; g < kGroupCount; ++g) {
      std::string_view text = base::RTrimView(groups_[g].In(record));
      if (g == static_cast<int>(Group::kDecade)) text = DecadeOf(text, decade);
      tallies_[g].Add(text, cost, value);
    }
  }

  void Finish(Figures* figures) const {
    figures->books = books_;
    figures->cost = cost_sum_.Amount();
    figures->value = value_sum_.Amount();
    figures->difference = Sum::Difference(value_sum_, cost_sum_);
    figures->on_loan = on_loan_;
    for (int g = 0; g < kGroupCount; ++g) figures->groups[g] = Rows(tallies_[g]);
  }

 private:
  static std::vector<Row> Rows(const Tally& tally) {
    std::vector<const Tally::Entry*> entries = tally.Entries();
    auto longer = [&tally](const Tally::Entry* a, const Tally::Entry* b) {
      if (a->books != b->books) return a->books > b->books;
      const double a_value = a->value.Amount();
      const double b_value = b->value.Amount();
      if (a_value != b_value) return a_value > b_value;
      return tally.Key(*a) < tally.Key(*b);
    };
    // With 15 names all 15 are shown; with 16 only 14 are, and the last two are summed, so the
    // result never exceeds kMaxRows rows.
    const size_t shown = entries.size() <= kMaxRows ? entries.size() : kMaxRows - 1;
    // Only the shown entries need an order; the rest are merely added up.
    std::partial_sort(entries.begin(), entries.begin() + shown, entries.end(), longer);
    std::vector<Row> rows;
    rows.reserve(shown + 1);
    for (size_t i = 0; i < shown; ++i) {
      const Tally::Entry& e = *entries[i];
      std::string_view key = tally.Key(e);
      rows.push_back(
          Row{std::string(key.empty() ? kNone : key), e.books, e.cost.Amount(), e.value.Amount()});
    }
    if (shown == entries.size()) return rows;
    Row others{std::string(kAllOthers)};
    Sum cost, value;
    for (size_t i = shown; i < entries.size(); ++i) {
      others.books += entries[i]->books;
      cost.Add(entries[i]->cost);
      value.Add(entries[i]->value);
    }
    others.cost = cost.Amount();
    others.value = value.Amount();
    rows.push_back(std::move(others));
    return rows;
  }

  Span cost_, value_, loaned_;
  Span groups_[kGroupCount];
  Tally tallies_[kGroupCount];
  int64_t books_ = 0;
  int64_t on_loan_ = 0;
  Sum cost_sum_, value_sum_;
};

// Puts back the area that was current and the read-only setting, whatever happens on the way.
class AreaKeeper {
 public:
  // Both settings are read before read-only is switched on, so the keeper must exist before the
  // first table is selected here.
  AreaKeeper() : area_(table::CurrentArea()), read_only_(table::ReadOnly()) {
    table::SetReadOnly(true);
  }
  ~AreaKeeper() {
    table::SetReadOnly(read_only_);
    table::Select(area_);
  }
  AreaKeeper(const AreaKeeper&) = delete;
  AreaKeeper& operator=(const AreaKeeper&) = delete;

 private:
  int area_;
  bool read_only_;
};

// The alias of the tables opened here, which may be open under their own names elsewhere.
constexpr std::string_view kAlias = " ALIAS COUNTED";

// The record count of a table, 0 when there is none.
int64_t RecordsOf(std::string_view name) {
  if (!table::FileExists(name)) return 0;
  table::Select(0);
  table::USE(std::string(name) + std::string(kAlias));
  int64_t records = table::RecCount();
  table::CloseDbf();
  return records;
}

// The loans out past their due date today.
int64_t OverdueLoans() {
  constexpr std::string_view kLoans = "LOANS.DBF";
  if (!table::FileExists(kLoans)) return 0;
  schema::LoanRecord loan;
  table::Select(0);
  table::USE(std::string(kLoans) + std::string(kAlias), loan);
  int64_t overdue = 0;
  for (table::GoTopPhysical(); !table::dEOF(); table::SkipPhysical()) {
    // A return date holding only blanks and separators, such as "  /  /  ", means the book is
    // still out. Unlike books, loans marked for deletion are skipped.
    const bool out = loan.returned.view().find_first_not_of(" /.-") == std::string_view::npos;
    if (!loan.deleted && out && loans::DaysOverdue(loan.due.view(), "") > 0) ++overdue;
  }
  table::CloseDbf();
  return overdue;
}

// One pass over the books; false when the progress procedure stops it.
bool CountBooks(const Pass& pass, Figures* figures) {
  constexpr std::string_view kBooks = "FO.DBF";
  if (!table::FileExists(kBooks)) return true;
  schema::BookRecord book;
  table::Select(0);
  table::USE(std::string(kBooks) + std::string(kAlias), book);
  const std::vector<table::FieldEntry> fields = table::FieldTable();
  std::string difference = schema::LayoutDifference(kBooks, fields);
  if (!difference.empty()) {
    table::CloseDbf();
    // The result stays true, since false is reserved for a stop by the progress procedure; the
    // book figures remain zero.
    errors::SetError(kLayoutError, std::string(kBooks) + ": " + difference + " [Count]");
    return true;
  }
  Counter counter(fields);
  const int32_t total = table::RecCount();
  bool whole = true;
  for (int32_t n = 1; n <= total; ++n) {
    // Called with 0 before record 1 and with 4096 before record 4097; no call follows the last
    // record.
    if ((n - 1) % kProgressEvery == 0 && pass.progress && !pass.progress(n - 1, total)) {
      whole = false;
      break;
    }
    if (pass.filter) {
      table::GoPhysical(n);
      if (!pass.filter(book)) continue;
    } else {
      table::GetDbfRecord(n);
    }
    counter.Add(table::FileRecord());
  }
  table::CloseDbf();
  // After a stop the book totals and groups stay empty, though wants, contacts and overdue are
  // already filled in.
  if (whole) counter.Finish(figures);
  return whole;
}

}  // namespace

bool Count(const Pass& pass, Figures* figures) {
  *figures = Figures();
  AreaKeeper keeper;
  figures->wants = RecordsOf("WANT.DBF");
  figures->contacts = RecordsOf("CONTACT.DBF");
  figures->overdue = OverdueLoans();
  return CountBooks(pass, figures);
}

}  // namespace collection
