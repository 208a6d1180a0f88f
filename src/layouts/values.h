// The readings of single values every layout shares: dates, amounts, years, people's names, HTML
// and the wrapping of notes into the book's six note lines.
//
// None of them fails: a value that cannot be read is "not understood" and the caller counts it.
// Functions that build a text append it to `out`, so a caller reuses its buffers row after row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "layouts/book.h"

namespace layouts {

enum class DateOrder : uint8_t { kNone, kMdy, kDmy, kYmd };

// The country's way of writing a date, for texts that do not start with a four-digit year.
struct DateFormat {
  DateOrder order = DateOrder::kNone;  // kNone: only year-first dates are understood
  char separator = '/';
  int century = 2000;  // added to a two-digit year: the current century, as the caller has it
};

// A date written year first (YYYY-MM-DD, YYYY/MM/DD, with or without a time and zone after it,
// in brackets or not), or in the country's order. A text that names no real calendar day
// (2021-02-29, 2020-04-31) is not understood. The undefined date 0101-01-01 counts as blank.
Date ReadDate(std::string_view text, const DateFormat& country);

// An amount with either decimal sign ("1.234,56" and "1,234.56"), grouping by blanks, and a
// currency sign or code before or after it ("$", "€", "EUR 12"). Where one sign could be either
// ("1,234"), `decimal_sign` decides, unless three digits do not follow it.
Number ReadNumber(std::string_view text, char decimal_sign);

// The first run of exactly four digits in a text; empty when there is none.
std::string_view YearIn(std::string_view text);
// The year of a text: its first four-digit run ("[1979]", "2019-03-05T01:00:00+01:00"); the text
// as it stands when it has none; nothing for the undefined date 0101-01-01.
void AppendYear(std::string_view text, std::string& out);

// A person's name as the catalogue stores it, "Last, First Middle": a name given as "First
// Middle Last" is turned (a closing Jr., Sr., II, III or IV stays last: "King, Martin, Jr."); a
// name holding a comma, and a single word, stay as they are. Runs of blanks become one.
void AppendName(std::string_view name, std::string& out);
// Names separated by `separator`, each as AppendName gives it, joined with "; ".
void AppendNames(std::string_view names, char separator, std::string& out);

// The text of an HTML fragment: <br>, <p> and the other block tags (div, li, h1 ...) as line
// breaks ('\n'), other tags dropped, line breaks of the source as blanks, the entities &amp;
// &lt; &gt; &quot; &#39; &apos; &nbsp; and &#NNN; / &#xHH; decoded.
void AppendHtmlText(std::string_view html, std::string& out);

struct Wrapped {
  int words_cut = 0;  // words that did not fit
  int chars_cut = 0;  // their characters
};

// Wraps text at word boundaries into `count` lines of at most `width` characters (each line
// break in the text starts a new line; blank lines are dropped; a word longer than a line is
// split). Each line is assigned, so a line without text is left empty.
Wrapped WrapLines(std::string_view text, size_t width, std::string* lines, size_t count);

}  // namespace layouts
