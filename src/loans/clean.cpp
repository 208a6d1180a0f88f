// Clean and the loans: the plan written before the books are packed, and the loans moved after.
#include <map>
#include <string>
#include <vector>

#include "datetime/dates.h"
#include "loans/loans.h"
#include "loans/tables.h"
#include "schema/buffers.h"
#include "schema/tables.h"
#include "table/table.h"

namespace loans {
namespace {

using internal::AreaScope;
using internal::Loan;

constexpr int32_t kBookGoes = -1;

// The texts of the books the Clean removes that have loans, taken while they are still there.
std::map<int32_t, std::string>& RemovedBooks() {
  static std::map<int32_t, std::string> books;
  return books;
}

// For each book, its number after the pack, or kBookGoes for one marked deleted; empty when no
// book is marked.
std::vector<int32_t> NumbersAfterPack() {
  AreaScope area(schema::kBookArea);
  const int32_t count = table::RecCount();
  const int32_t saved = table::RecNo();
  std::vector<int32_t> after(static_cast<size_t>(count) + 1, 0);
  int32_t kept = 0;
  for (int32_t n = 1; n <= count; ++n) {
    table::GetDbfRecord(n);
    after[n] = table::FileRecord()[0] == '*' ? kBookGoes : ++kept;
  }
  if (saved >= 1 && saved <= count) table::GetDbfRecord(saved);
  if (kept == count) after.clear();
  return after;
}

// The loans (record numbers) whose NEW_BOOK is written.
std::vector<int32_t> PlannedLoans() {
  AreaScope area(schema::kLoanArea);
  std::vector<int32_t> planned;
  for (int32_t n = 1; n <= table::RecCount(); ++n) {
    table::GoPhysical(n);
    if (!Loan().deleted && Loan().new_book != 0) planned.push_back(n);
  }
  return planned;
}

}  // namespace

bool PlanClean() {
  if (!internal::LoansOpen()) return false;
  {
    AreaScope area(schema::kLoanArea);
    if (table::RecCount() == 0) return false;
  }
  const std::vector<int32_t> after = NumbersAfterPack();
  if (after.empty()) return false;
  RemovedBooks().clear();
  std::vector<std::pair<int32_t, int32_t>> moves;  // loan, NEW_BOOK
  {
    AreaScope area(schema::kLoanArea);
    for (int32_t n = 1; n <= table::RecCount(); ++n) {
      table::GoPhysical(n);
      const int32_t book = Loan().book;
      if (Loan().deleted || book < 1 || book >= static_cast<int32_t>(after.size())) continue;
      if (after[book] != book) moves.emplace_back(n, after[book]);
    }
  }
  for (const auto& [loan, new_book] : moves) {
    AreaScope area(schema::kLoanArea);
    table::GO(loan);
    if (new_book == kBookGoes && RemovedBooks().count(Loan().book) == 0) {
      RemovedBooks()[Loan().book] = internal::ReadBook(Loan().book).Line();
    }
    Loan().new_book = new_book;
    table::Replace();
  }
  return !moves.empty();
}

void FinishClean() {
  for (int32_t loan : PlannedLoans()) {
    AreaScope area(schema::kLoanArea);
    table::GO(loan);
    schema::LoanRecord& r = Loan();
    if (r.new_book == kBookGoes) {
      auto removed = RemovedBooks().find(r.book);
      r.note = removed == RemovedBooks().end() ? std::string(kRemovedUnknown)
                                               : std::string(kRemoved) + removed->second;
      if (internal::IsOut(r)) r.returned = datetime::Today();
      r.book = 0;
    } else {
      r.book = r.new_book;
    }
    r.new_book = 0;
    table::Replace();
  }
  RemovedBooks().clear();
}

void DropClean() {
  for (int32_t loan : PlannedLoans()) {
    AreaScope area(schema::kLoanArea);
    table::GO(loan);
    Loan().new_book = 0;
    table::Replace();
  }
  RemovedBooks().clear();
}

}  // namespace loans
