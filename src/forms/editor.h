// The editing loop of one field: keys read and translated into the control codes of the
// WordStar layout, typing under the picture, the cursor and deletion keys, hot-key handlers,
// WHEN and VALID procedures in a nested level, and the checks that decide whether the field may
// be left. ReadGets runs it once per field entered and goes where it says.
//
// Key translation of extended keys: Up and Shift+Tab 5, Down 24, Left 19, Right 4, Home 11,
// End 15, PgUp 16, PgDn 14, Ins 22, Del 7, Ctrl+Home 12, Ctrl+End 23, Ctrl+Left 26, Ctrl+Right 2,
// F1 ... Alt+F10 their scan code (hot keys), any other ignored. Tab gives 24.
#pragma once

#include <cstddef>

namespace forms {

struct Move {
  enum Kind { kNext, kPrev, kFirst, kLast, kEnd };
  Kind kind = kNext;
  int exit_code = 0;  // for kEnd
};

// Edits field `index` (0-based) of level `level` (0-based) until it is left.
Move EditField(size_t level, size_t index);

}  // namespace forms
