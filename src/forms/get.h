// The get record (one declared field) and the module state of the forms: the get levels, the
// form's exit code and last key, the Esc flag, the exit-key set, the published field and the
// country's logical letters.
//
// Invariants: levels is never empty (level 1 always exists) and never longer than kMaxLevels;
// each level holds at most kMaxGets records; a record's number is its 1-based place in its
// level. Positions inside a field are 1-based, from 1 to width.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms/var.h"

namespace forms {

constexpr uint8_t kNoFunction = 255;

struct Get {
  std::string say;
  std::string tmpl;     // picture template; empty for none
  std::string choices;  // the choice list of the function "M", ending in ";"
  uint8_t function = kNoFunction;
  uint8_t say_attr = 0x07;
  uint8_t get_attr = 0x70;
  int row = 1;       // absolute screen row, 1-based
  int say_col = 1;   // absolute screen column of the say text, 1-based
  int get_col = 1;   // first column of the entry field; may pass 80 (the field wraps)
  int last_col = 1;  // get_col + width - 1, or from the template's length
  Var var;
  uint8_t option = 0;  // decimals, trim flag or hours-and-minutes flag
  std::string left_delim, right_delim;
  bool required = false;
  bool range = false;
  bool clear_on_first_key = false;
  bool zero_blank = false;  // the function "Z": a zero shows as spaces
  std::string low, high;
  // The type's limit where SetRange replaced a bound: the replacement texts of long integers
  // carry grouping commas, which read as decimals under a decimal comma.
  std::optional<double> low_limit, high_limit;
  uint8_t type = kUndefined;
  Proc when = nullptr;
  Proc valid = nullptr;
  int number = 0;
  int width = 1;
};

using Level = std::vector<Get>;

// The field a handler sees while it runs.
struct Published {
  uint8_t type = 0;
  int number = 0;
  std::string text;
};

// The country's letters for logical fields.
struct Letters {
  char false_display = 'N';
  char true_display = 'Y';
  std::string true_typed = "TY";
  std::string false_typed = " FN";
};

struct FormsState {
  std::vector<Level> levels = std::vector<Level>(1);
  int exit_code = 0;
  uint8_t last_key = 0;
  bool escape = false;
  std::bitset<256> exit_keys;
  std::string left_delim, right_delim;
  bool range_messages = true;
  Published published;
  bool valid = true;
  int running = 0;  // ReadGets calls under way
  Letters letters;
  bool started = false;

  void Reset() { *this = FormsState(); }
};

FormsState& State();
Level& CurrentGets();

}  // namespace forms
