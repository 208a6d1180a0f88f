// Lending on the book screen. F2 (LendOrReturn, handlers.h) lends the current book in the
// "[ Lend Book ]" box when it is not out, and otherwise asks whether it has come back; Shift+F2
// (LoansList) shows the books out and, after Tab, every loan; the book screen shows a book's due
// date; F9 in the list writes the "Books on loan" report.
//
// The box, from column 10, row 10 to column 74, row 15, white on red, labels at column 12:
//   " Borrower: " 20 wide (F10 there chooses a contact and takes its name)
//   "Date lent: " today       "      Due: " today plus the loan period
//   "     Note: " 50 wide
// Finishing it with a borrower records the loan; Esc changes nothing. A book out is returned
// with Y at "Return TITLE from BORROWER, lent 01/02/2027, due 01/30/2027? [y/n]" (the dates left
// out that the loan lacks); N and Esc change nothing.
//
// The list, from column 8, row 6 to column 76, row 19, in the record chooser: the books out,
// the earliest due first (so the overdue ones, in yellow), those without a due date last; Tab
// switches to every loan, the newest first, and back; typing a letter searches the lines for one
// whose author or borrower starts with the text; Enter makes the book current (inside the book
// form the book being edited stays current).
//
// Invariants: the handlers do nothing while CommandActive is set and hold it while they run;
// they leave area 1 current with the order it had, on the book it was on (or the one chosen).
#pragma once

#include <string>
#include <string_view>

namespace app {

inline constexpr std::string_view kLoansHint =
    "<Enter> to Select, <Tab> for History, <F9> to Print, <Esc> to Quit";
inline constexpr std::string_view kHistoryHint =
    "<Enter> to Select, <Tab> for Books Out, <F9> to Print, <Esc> to Quit";

// The return question for a book out.
std::string ReturnQuestion(std::string_view title, std::string_view borrower, std::string_view lent,
                           std::string_view due);

// On the separator row, right-aligned to column 77, for the current book when it is out on a
// loan with a due date: "[ Due 01/30/2027 ]", or "[ Due 01/30/2027 OVERDUE ]" once it is past.
void DrawLoanDue();

// The "Books on loan" report (with history, "Loan history": every loan) for a destination of
// the want report's dialog ("S", "P" or a file).
void WriteLoanReport(const std::string& destination, bool history);

}  // namespace app
