// Start-up's repair of the loans: a Clean cut short, pending loans, then agreement with
// LOANED_TO.
#include <algorithm>
#include <map>
#include <vector>

#include "base/text.h"
#include "datetime/dates.h"
#include "index/index.h"
#include "loans/loans.h"
#include "loans/tables.h"
#include "schema/buffers.h"
#include "schema/tables.h"
#include "table/table.h"

namespace loans {
namespace {

using internal::AreaScope;
using internal::BorrowerText;
using internal::Loan;

constexpr int kLoanedOrder = 5;

struct LoanFacts {
  int32_t record = 0;
  int32_t book = 0;
  std::string borrower;
  bool out = false;
  bool pending = false;
  bool planned = false;  // a Clean's new number is written
};

// Every loan record not marked deleted, read in file order.
std::vector<LoanFacts> ReadLoans() {
  AreaScope area(schema::kLoanArea);
  std::vector<LoanFacts> loans;
  const int32_t count = table::RecCount();
  for (int32_t n = 1; n <= count; ++n) {
    table::GoPhysical(n);
    const schema::LoanRecord& r = Loan();
    if (r.deleted) continue;
    loans.push_back({n, r.book, BorrowerText(r.borrower.view()), internal::IsOut(r), r.pending,
                     r.new_book != 0});
  }
  return loans;
}

// The books whose LOANED_TO is not blank, by record number, through the Loaned To order: the
// keys of blank ones (20 blanks first) are stepped over with one seek, so only books out are
// read. A LOANED_TO that starts below a blank sorts before them and is taken from the top.
std::map<int32_t, std::string> BooksOut() {
  AreaScope area(schema::kBookArea);
  std::map<int32_t, std::string> out;
  if (table::RecCount() == 0) return out;
  const uint8_t order = indexes::CurrentOrder();
  indexes::SET_ORDER_TO(kLoanedOrder);
  auto take = [&out] {
    std::string name = BorrowerText(schema::Records().book.loaned_to.view());
    if (!name.empty()) out[table::RecNo()] = name;
  };
  table::GoTop();
  while (!table::dEOF() && !schema::Records().book.loaned_to.view().empty() &&
         static_cast<uint8_t>(schema::Records().book.loaned_to.view()[0]) < ' ') {
    take();
    table::SKIP(1);
  }
  indexes::ExactMatchOff();
  indexes::SoftSeek(base::Spaces(20) + "\xFF");
  for (; !table::dEOF(); table::SKIP(1)) take();
  indexes::SET_ORDER_TO(order);
  return out;
}

void ReturnToday(int32_t record) {
  AreaScope area(schema::kLoanArea);
  table::GO(record);
  Loan().returned = datetime::Today();
  table::Replace();
}

// A pending loan's change carried into its book's LOANED_TO, then the loan marked done.
void CarryForward(LoanFacts& loan) {
  const internal::BookTexts book = internal::ReadBook(loan.book);
  const std::string wanted = loan.out ? loan.borrower : std::string();
  if (book.exists && book.loaned_to != wanted) internal::WriteLoanedTo(loan.book, wanted);
  AreaScope area(schema::kLoanArea);
  table::GO(loan.record);
  Loan().pending = false;
  table::Replace();
  loan.pending = false;
}

bool BooksMarkedDeleted() {
  AreaScope area(schema::kBookArea);
  const int32_t count = table::RecCount();
  const int32_t saved = table::RecNo();
  bool found = false;
  for (int32_t n = 1; n <= count && !found; ++n) {
    table::GetDbfRecord(n);
    found = table::FileRecord()[0] == '*';
  }
  if (saved >= 1 && saved <= count) table::GetDbfRecord(saved);
  return found;
}

// Every book out with exactly one open loan of its borrower; every other open loan returned.
void Agree(const std::vector<LoanFacts>& loans) {
  const std::map<int32_t, std::string> out = BooksOut();
  std::map<int32_t, std::vector<const LoanFacts*>> open;  // by book, the newest first
  for (auto it = loans.rbegin(); it != loans.rend(); ++it) {
    if (it->out) open[it->book].push_back(&*it);
  }
  for (const auto& [book, borrower] : out) {
    auto found = open.find(book);
    if (found == open.end()) {
      AreaScope area(schema::kLoanArea);
      table::ClearRecord();
      Loan().book = book;
      Loan().borrower = borrower;
      table::Append();
      continue;
    }
    std::vector<const LoanFacts*>& of_book = found->second;
    auto keep = std::find_if(of_book.begin(), of_book.end(),
                             [&](const LoanFacts* l) { return l->borrower == borrower; });
    if (keep == of_book.end()) {
      keep = of_book.begin();
      AreaScope area(schema::kLoanArea);
      table::GO((*keep)->record);
      Loan().borrower = borrower;
      Loan().contact = 0;
      table::Replace();
    }
    for (const LoanFacts* other : of_book) {
      if (other != *keep) ReturnToday(other->record);
    }
    open.erase(found);
  }
  for (const auto& [book, of_book] : open) {
    for (const LoanFacts* loan : of_book) ReturnToday(loan->record);
  }
}

}  // namespace

void Reconcile() {
  if (!internal::LoansOpen()) return;
  AreaScope area(schema::kBookArea);
  const int32_t saved = table::RecNo();
  std::vector<LoanFacts> loans = ReadLoans();
  if (std::any_of(loans.begin(), loans.end(), [](const LoanFacts& l) { return l.planned; })) {
    // The pack came after the whole plan was written: books still marked deleted mean it did
    // not happen.
    if (BooksMarkedDeleted()) {
      DropClean();
    } else {
      FinishClean();
    }
    loans = ReadLoans();
  }
  for (LoanFacts& loan : loans) {
    if (loan.pending) CarryForward(loan);
  }
  Agree(loans);
  table::Select(schema::kBookArea);
  if (saved >= 1 && saved <= table::RecCount()) table::GO(saved);
}

}  // namespace loans
