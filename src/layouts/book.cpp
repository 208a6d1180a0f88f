/*
 * Maps between Field values and their names through one table: FieldName indexes it directly, and
 * FieldNamed searches it without regard to letter case.
 */
#include "layouts/book.h"

#include "layouts/text.h"

namespace layouts {
namespace {

// Indexed by Field.
constexpr std::string_view kNames[] = {
    "AUTHOR",   "COAUTHOR",   "TITLE",     "SUBJECT",   "EDITION",   "PUBLISHER",
    "YEAR",     "CITY",       "SOURCE",    "CONDITION", "COST",      "VALUE",
    "BUY_DATE", "VALUE_DATE", "REFERENCE", "LOCATION",  "LOANED_TO", "KEY1",
    "KEY2",     "NOTE1",      "NOTE2",     "NOTE3",     "NOTE4",     "NOTE5",
    "NOTE6",    "MARK",       "NOTES",     "want list", "ignored",
};
// Stops the build when a field is added without its name, which would let FieldName index past the
// table's end; names in the wrong order go unnoticed.
static_assert(std::size(kNames) == static_cast<size_t>(Field::kNone) + 1);

}  // namespace

std::string_view FieldName(Field field) {
  return kNames[static_cast<size_t>(field)];
}

std::optional<Field> FieldNamed(std::string_view name) {
  name = text::Trim(name);
  if (text::EqualsNoCase(name, "ignore")) return Field::kNone;
  for (size_t i = 0; i <= static_cast<size_t>(Field::kNotes); ++i) {
    if (text::EqualsNoCase(name, kNames[i])) return static_cast<Field>(i);
  }
  return std::nullopt;
}

}  // namespace layouts
