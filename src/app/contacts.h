// The contacts: a small address book in CONTACT.DBF (work area 3, in the order of last name,
// first name, company), reached with F10 from the main menu and from inside the book forms. F10
// lets the user pick a contact (or add one), edit it, and, pressed in a text field of the book
// form, pastes the contact's name and company into that field.
//
// The contact form, in a box from column 8, row 6 to column 73, row 16, bound directly to the
// contact record buffer, labels at column 10 of rows 7 to 15: " Last Name: " LAST 15,
// "First Name: " FIRST 15, "   Company: " COMPANY 50, "   Address: " ADDRESS 50,
// "      City: " CITY 20, "     State: " STATE 10, "       Zip: " ZIP 10, "     Phone: " PHONE 13,
// "      Note: " NOTE 50 (names and city with a capital first letter, state and zip in capitals).
//
// The paste: "FIRST LAST", then ", COMPANY" when both are there (with no name, a blank and the
// company). It replaces the text of the field being edited, cut to that entry's width on the
// screen, so no character lands where the user cannot see it. Nothing is pasted when F10 came
// from the main menu, when the form was left with Esc, or when no contact was chosen; a field
// that takes only digits refuses the paste with the warning beep.
//
// Invariants: nothing happens while CommandActive is set; the handler holds it while it runs and
// leaves area 1 current. The chosen or new contact is written whatever way its form was left.
#pragma once

#include <string>

namespace app {

void Contacts();  // F10

// The chooser line of the current contact: "LAST, FIRST" (or whichever of the two is there),
// then " : COMPANY" when both sides are there.
std::string ContactLine();

// The text F10 pastes for the current contact, cut to width.
std::string PasteText(int width);

}  // namespace app
