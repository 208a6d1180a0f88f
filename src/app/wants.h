// The want list: books the user is looking for, in WANT.DBF (work area 2, author order). Four
// function keys reach it from the main menu and from inside the book forms: F6 adds a want, F7
// edits one, F8 deletes one (F9, the printed list, lives with the reports).
//
// The want form, in a box from column 10, row 10 to column 72, row 15, bound directly to the
// want record buffer (titles in capitals):
//   row 11 " Author: "   row 12 "  Title: "   row 13 "Edition: "   row 14 "   Note: "
// each label at column 12, each field 50 wide.
//
// Invariants: each handler does nothing while CommandActive is set, holds it while it runs, and
// leaves area 1 (books) current. The form's record is written whatever way the form was left
// (Esc too): an added want is appended, an edited one rewritten. A deleted want is packed away
// at once.
#pragma once

#include <string>

namespace app {

void AddWant();     // F6
void EditWant();    // F7
void DeleteWant();  // F8

// The chooser line of the current want: AUTHOR and TITLE without trailing blanks, " : " between.
std::string WantLine();

}  // namespace app
