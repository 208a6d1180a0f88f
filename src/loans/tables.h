// What the loan operations share: the work areas they switch between, a book's texts read
// without moving the book table, and the loan record buffer filled and written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "schema/records.h"

namespace loans::internal {

// Selects an area for the scope and the one that was current again at its end.
class AreaScope {
 public:
  explicit AreaScope(int area);
  ~AreaScope();
  AreaScope(const AreaScope&) = delete;
  AreaScope& operator=(const AreaScope&) = delete;

 private:
  int saved_;
};

// The texts of a book as its record holds them, without trailing blanks.
struct BookTexts {
  bool exists = false;  // the record number lies in the table
  bool deleted = false;
  std::string author, title, loaned_to;
  std::string Line() const { return author + " : " + title; }
};
// Reads the book's record in area 1 and puts the table's record number back: the record buffer
// and the position in the order are not touched (at the end of file the table goes to the end
// again).
BookTexts ReadBook(int32_t book);

// Every book whose LOANED_TO is not blank, with that text, by record number: one pass over the
// book table's file without converting a record or making a key (its position put back as
// ReadBook does).
std::vector<std::pair<int32_t, std::string>> LoanedToByBook();

// Writes LOANED_TO of the book (area 1 made current on it and left there).
void WriteLoanedTo(int32_t book, std::string_view borrower);

// STATE: settled, the loan leads (Lend, Return), the book leads over this loan or over this new
// loan (a LOANED_TO typed by hand).
inline constexpr char kSettled = ' ';
inline constexpr char kLoanLeads = 'L';
inline constexpr char kBookLeads = 'B';
inline constexpr char kNewLoan = 'N';
char State(const schema::LoanRecord& loan);
void SetState(schema::LoanRecord& loan, char state);

schema::LoanRecord& Loan();
bool IsOut(const schema::LoanRecord& loan);
// A borrower's name as LOANED_TO holds it: cut to 20 characters, without trailing blanks.
std::string BorrowerText(std::string_view text);
// The loans table is open in its area (a companion may run without it).
bool LoansOpen();

}  // namespace loans::internal
