// The checks a field passes when it is left: the date check (with the century completed), the
// time check, the required check and the range check with its message on the message row.
//
// Date texts follow the date order of the country settings; with the century on, a year part
// whose number is 1 to 99 becomes the current century plus that number. A date whose three parts
// are all blank is a valid empty date.
#pragma once

#include <string>

#include "forms/get.h"

namespace forms {

// Validates a date field's text; may rewrite its year with the current century.
bool CheckDate(std::string& text);
// Validates a time field's text; its spaces become "0".
bool CheckTime(std::string& text, bool hours_minutes);
// The required check; a date or time text may be rewritten by its own check.
bool RequiredPasses(const Get& g, std::string& text);
bool InRange(const Get& g, const std::string& text);
// Shows "Range = low to high   Press any key..." on the message row, waits for a key and puts
// the row back.
void ShowRangeMessage(const Get& g);
// For a number too wide for its real field: the range of the numbers the field can hold, in
// the same manner ("Range = -9999.99 to 99999.99   Press any key..." for 8 places, 2 decimals).
void ShowFitMessage(const Get& g);

}  // namespace forms
