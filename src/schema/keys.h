// The key makers of the catalogue's index files. Each builds the key of the current record of
// its table from the record buffer the table was opened with, and returns exactly kKeyLength
// characters:
//
//   FOA.IND  AuthorKey   AUTHOR upper-cased at full width, TITLE upper-cased and trimmed,
//                        the record number in 6 columns, 50 blanks
//   FOS.IND  SubjectKey  SUBJECT upper-cased and trimmed, record number, 50 blanks
//   FOT.IND  TitleKey    TITLE upper-cased and trimmed, record number, 50 blanks
//   FOD.IND  DateKey     BUY_DATE's date text trimmed, record number, 50 blanks
//   FOL.IND  LoanedKey   LOANED_TO upper-cased at full width, AUTHOR and TITLE upper-cased and
//                        trimmed, 50 blanks
//   FOI.IND  IsbnIndexKey      KEY1's IsbnKey (schema/isbn.h) in 40 columns, then the record
//                              number in 10
//   FON.IND  AuthorTitleKey    AuthorTitleForm (schema/matching.h) cut or padded to 40 columns,
//                              then the record number in 10
//   WANT.IND WantKey     as AuthorKey over the want list
//   CONTACT.IND ContactKey  LAST upper-cased at full width, FIRST upper-cased and trimmed,
//                        COMPANY upper-cased at full width
//   LOANS.IND   LoanBookKey  BOOK in 7 columns, "0" while out or "1" once returned, the record
//                        number in 7 columns: a book's loans together, its open one first
//   LOANDUE.IND LoanDueKey   for a loan out: "0", DUE as YYYYMMDD ("99999999" when it has none),
//                        the record number; for a returned one: "1", BOOK, the record number;
//                        for one whose change is not settled (STATE or NEW_BOOK set): "!", the
//                        record number. So those come first, then the books out, the earliest
//                        due (so the overdue) first
//   LOANLENT.IND LoanLentKey LENT as YYYYMMDD taken from 99999999 ("99999999" when it has none),
//                        then the record number taken from 9999999: the newest loan first
// Each ends in 50 blanks cut to kKeyLength. The loan keys read their dates through the country's
// format, so they sort by the calendar whatever the format.
//
// Because AUTHOR fills all 50 characters, books by one author get equal FOA.IND keys. The keys
// of FOI.IND and FON.IND are there to be looked up by their first kLookupColumns characters
// (LookupPrefix): the books with one ISBN, or one author and title, stand together in record
// number order; a form longer than the columns is told apart only by reading the books.
#pragma once

#include <string>
#include <string_view>

namespace schema {

constexpr int kKeyLength = 50;
constexpr int kLookupColumns = 40;

// The first kLookupColumns characters of the FOI.IND or FON.IND keys of the books with that ISBN
// key or author-and-title form (cut or padded with blanks).
std::string LookupPrefix(std::string_view form);

std::string AuthorKey();
std::string SubjectKey();
std::string TitleKey();
std::string DateKey();
std::string LoanedKey();
std::string IsbnIndexKey();
std::string AuthorTitleKey();
std::string WantKey();
std::string ContactKey();
std::string LoanBookKey();
std::string LoanDueKey();
std::string LoanLentKey();

// The first characters of every LOANDUE.IND key of a loan out, and of one returned.
inline constexpr std::string_view kDueKeyUnsettled = "!";
inline constexpr std::string_view kDueKeyOut = "0";
inline constexpr std::string_view kDueKeyReturned = "1";

}  // namespace schema
