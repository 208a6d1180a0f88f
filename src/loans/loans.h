// Loans: one record per loan in LOANS.DBF (work area 4), kept in step with the books' LOANED_TO
// field (area 1), which stays what the Loaned To order, the book screen and the reports read.
//
// A loan names its book by record number (BOOK). Clean renumbers the books; it moves the loans
// with them in the same command (see the Clean section below), so a loan stays with its book.
//
// Agreement, the invariant kept by every operation here and restored by Reconcile at start:
// every book whose LOANED_TO is not blank has exactly one open loan (RETURNED empty) naming it,
// with that text as BORROWER; no other loan is open. A LOANED_TO written by hand (in the book
// form, or by another program) is a loan without dates.
//
// Crash safety, so that a kill at any moment leaves the two agreeing after the next start. Every
// change that writes both tables first marks the loan (STATE, or NEW_BOOK), which puts it at the
// head of LOANDUE.IND, and settles it last; Settle finds what a kill left there:
//  - Lend and Return write the loan with STATE "L" (the loan leads), then LOANED_TO. Settle
//    carries such a loan into its book's LOANED_TO.
//  - A LOANED_TO typed by hand marks the book's open loan "B" (the book leads), or a new loan
//    without dates "N", before the book is written; Settle makes the book's loans follow its
//    LOANED_TO, and a new loan its book does not have goes.
//  - Clean writes every moving loan's number after the pack (NEW_BOOK) before the books are
//    packed, then moves the loans. A plan left behind is dropped while the book table still
//    holds books marked deleted (the pack did not happen); otherwise it is carried out.
// The whole agreement is checked at start only when it may have been lost elsewhere: the loans
// table is new (a catalogue of an older version), or an index file had to be built (the tables
// were changed by another program, or the user deleted an index file to have it rebuilt).
//
// Every operation here leaves area 1 current and the book table where it was, except where said.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace loans {

// The note of a loan whose book Clean removed: kRemoved + "Author : TITLE", or kRemovedUnknown
// when the book was gone before its title could be read (a Clean cut short by a kill).
inline constexpr std::string_view kRemoved = "Removed: ";
inline constexpr std::string_view kRemovedUnknown = "Removed by Clean";

// The loan out of the book with that record number: its record number in LOANS.DBF, with the
// loan record buffer holding it; 0 when the book is not out on a loan record.
int32_t OpenLoanOf(int32_t book);

struct NewLoan {
  std::string borrower;  // not blank; cut to 20 characters
  int32_t contact = 0;   // the contact's record number when the name came from the contacts
  std::string lent;      // date texts of the current format; empty for none
  std::string due;
  std::string note;
};
// Lends the current book of area 1, which must not be out.
void Lend(const NewLoan& loan);
// Returns the current book of area 1 today: its open loan gets today's date and LOANED_TO is
// cleared (also for a book out without a loan record).
void Return();

// A LOANED_TO changed by hand from before to after in the book with that record number (the next
// record number for a book about to be appended): MarkBorrowerChange before the book is
// written, BorrowerTyped after. A book going out gets a loan without dates, one coming back has
// its loan returned today, and a new name corrects the borrower of the loan out (its dates stay).
void MarkBorrowerChange(int32_t book, std::string_view before, std::string_view after);
void BorrowerTyped(int32_t book, std::string_view before, std::string_view after);

// Start-up, with the four tables open: Settle, then Reconcile when the agreement may have been
// lost outside this program (see above).
void StartUp();
// Finishes every change a kill cut short (the loans at the head of LOANDUE.IND); false when
// there was none and nothing was read but that head.
bool Settle();
// Makes the loans agree with LOANED_TO: a loan without dates for a book out without one, the
// open loan of a book that is back returned today, a borrower corrected, a second open loan of
// one book returned. Reads every book's file record (nothing converted) and every loan.
void Reconcile();

// ---- Clean ----
// Before the book table is packed: writes each loan's number after the pack. False when nothing
// needs writing (no loans, or no book marked deleted).
bool PlanClean();
// After the pack completed: every planned loan moves to its book's new number; a loan whose book
// went is kept with BOOK 0 and the note kRemoved + the book, and returned today when it was out.
void FinishClean();
// After the pack was abandoned: the plan is taken back.
void DropClean();

// ---- Lists ----

// One loan as the lists, the report and the command line show it.
struct Entry {
  int32_t loan = 0;       // record number in LOANS.DBF; 0 for a LOANED_TO without a loan record
  int32_t book = 0;       // 0 for a book Clean removed
  std::string book_text;  // "Author : TITLE", or the note of a removed book
  std::string borrower;   // without trailing blanks
  std::string lent, due, returned;  // date texts, empty when none
  int32_t days_overdue = 0;  // days past due today; for a returned loan, days it came back late
  bool out() const { return returned.empty(); }
};

// The days a loan out is past its due date today (a returned one, the days it came back after
// it); 0 when it is not late or has no due date.
int32_t DaysOverdue(std::string_view due, std::string_view returned);

// The loan in the loan record buffer as an entry (its book read from area 1).
Entry EntryOfCurrentLoan();

// "Austen, Jane : EMMA  - Smith, John  due 01/30/2027", then "  3 days overdue" when late; a
// loan out without a due date ends in "  date not known". In the history a returned loan ends in
// "  returned 01/20/2027". The book's part is cut so that the rest fits the width.
std::string ListLine(const Entry& entry, bool history, int width);

// The columns of the report and of `folianta loans`: Due, Overdue, Lent, (Returned,) Borrower,
// Book; dates in the current format.
std::string ColumnHeader(bool history);
std::string ColumnLine(const Entry& entry, bool history);

// The loans straight from the tables open in areas 1 (books) and 4 (loans, when open), without
// their index files and without writing: the books out (by LOANED_TO, each with its open loan,
// or as a loan without dates), or with history every loan. Books out in the order of the loans
// list (the earliest due first, those without a due date last); the history newest first.
std::vector<Entry> CollectFromTables(bool history);

}  // namespace loans
