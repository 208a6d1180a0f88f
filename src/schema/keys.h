// The key makers of the catalogue's seven index files. Each builds the key of the current record
// of its table from the record buffer the table was opened with, and returns exactly kKeyLength
// characters:
//
//   FOA.IND  AuthorKey   AUTHOR upper-cased at full width, TITLE upper-cased and trimmed,
//                        the record number in 6 columns, 50 blanks
//   FOS.IND  SubjectKey  SUBJECT upper-cased and trimmed, record number, 50 blanks
//   FOT.IND  TitleKey    TITLE upper-cased and trimmed, record number, 50 blanks
//   FOD.IND  DateKey     BUY_DATE's date text trimmed, record number, 50 blanks
//   FOL.IND  LoanedKey   LOANED_TO upper-cased at full width, AUTHOR and TITLE upper-cased and
//                        trimmed, 50 blanks
//   WANT.IND WantKey     as AuthorKey over the want list
//   CONTACT.IND ContactKey  LAST upper-cased at full width, FIRST upper-cased and trimmed,
//                        COMPANY upper-cased at full width
//
// Because AUTHOR fills all 50 characters, books by one author get equal FOA.IND keys.
#pragma once

#include <string>

namespace schema {

constexpr int kKeyLength = 50;

std::string AuthorKey();
std::string SubjectKey();
std::string TitleKey();
std::string DateKey();
std::string LoanedKey();
std::string WantKey();
std::string ContactKey();

}  // namespace schema
