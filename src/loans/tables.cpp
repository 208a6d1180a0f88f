// The areas, the book texts read in place and the loan record buffer.
#include "loans/tables.h"

#include <algorithm>

#include "base/text.h"
#include "datetime/dates.h"
#include "schema/buffers.h"
#include "schema/tables.h"
#include "table/table.h"

namespace loans::internal {
namespace {

// Where AUTHOR, TITLE and LOANED_TO lie in a book's file record, from the book table's layout
// (which start-up holds every FO.DBF to).
struct BookOffsets {
  size_t author = 0, title = 0, loaned_to = 0;
};

const BookOffsets& Offsets() {
  static const BookOffsets offsets = [] {
    BookOffsets o;
    size_t at = 1;
    for (const table::FieldEntry& f : schema::CatalogueFields("FO.DBF")) {
      if (f.name == "AUTHOR") o.author = at;
      if (f.name == "TITLE") o.title = at;
      if (f.name == "LOANED_TO") o.loaned_to = at;
      at += f.length;
    }
    return o;
  }();
  return offsets;
}

std::string FieldOf(std::string_view record, size_t at, size_t length) {
  if (at + length > record.size()) return {};
  return base::RTrim(record.substr(at, length));
}

}  // namespace

AreaScope::AreaScope(int area) : saved_(table::CurrentArea()) {
  table::Select(area);
}

AreaScope::~AreaScope() {
  table::Select(saved_);
}

BookTexts ReadBook(int32_t book) {
  AreaScope area(schema::kBookArea);
  BookTexts texts;
  const int32_t count = table::RecCount();
  if (book < 1 || book > count) return texts;
  const int32_t saved = table::RecNo();
  table::GetDbfRecord(book);
  const std::string_view record = table::FileRecord();
  texts.exists = true;
  texts.deleted = !record.empty() && record[0] == '*';
  texts.author = FieldOf(record, Offsets().author, 50);
  texts.title = FieldOf(record, Offsets().title, 50);
  texts.loaned_to = FieldOf(record, Offsets().loaned_to, 20);
  // The file record and number of the record the table stands on, as they were; at the end of
  // file the end again (its record buffer is blank there anyway).
  if (saved >= 1 && saved <= count) {
    table::GetDbfRecord(saved);
  } else {
    table::GoBottom();
    table::SKIP(1);
  }
  return texts;
}

std::vector<std::pair<int32_t, std::string>> LoanedToByBook() {
  AreaScope area(schema::kBookArea);
  std::vector<std::pair<int32_t, std::string>> out;
  const int32_t count = table::RecCount();
  const int32_t saved = table::RecNo();
  for (int32_t n = 1; n <= count; ++n) {
    table::GetDbfRecord(n);
    std::string name = FieldOf(table::FileRecord(), Offsets().loaned_to, 20);
    if (!name.empty()) out.emplace_back(n, std::move(name));
  }
  if (saved >= 1 && saved <= count) table::GetDbfRecord(saved);
  return out;
}

void WriteLoanedTo(int32_t book, std::string_view borrower) {
  table::Select(schema::kBookArea);
  if (table::RecNo() != book) table::GO(book);
  schema::Records().book.loaned_to = BorrowerText(borrower);
  table::Replace();
}

char State(const schema::LoanRecord& loan) {
  return loan.state.view().empty() ? kSettled : loan.state.view()[0];
}

void SetState(schema::LoanRecord& loan, char state) {
  loan.state = std::string(1, state);
}

schema::LoanRecord& Loan() {
  return schema::Records().loan;
}

bool IsOut(const schema::LoanRecord& loan) {
  return datetime::IsEmptyDate(loan.returned.view());
}

std::string BorrowerText(std::string_view text) {
  return base::RTrim(text.substr(0, std::min<size_t>(text.size(), 20)));
}

bool LoansOpen() {
  return table::AreaInUse(schema::kLoanArea);
}

}  // namespace loans::internal
