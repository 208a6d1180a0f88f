// Dates, amounts, years, names, HTML and notes as every layout reads them.
#include "layouts/values.h"

#include <gtest/gtest.h>

#include <string>

#include "fixture.h"

namespace layouts {
namespace {

// Runs the layout value readers over tables of literal input and expected output, and names the
// input of a case that fails. Dates and amounts come back as values with a status and are compared
// as the text DateText or NumberText makes of them. Years, names and HTML are appended to a string
// the caller owns, so each case starts with a fresh one. Note wrapping fills an array of lines
// supplied by the caller and reports how many words and characters did not fit.
TEST(ValuesTest, Dates) {
  // Stands for a country with no order of its own: 2011/12/30 is still read, because the year
  // comes first, but 12/30/2011 is refused until the us format supplies its order.
  const DateFormat none;
  // The last number is added to a two-digit year: 3/5/19 becomes 2019 with 2000 here, while
  // 19.03.05 becomes 1919 under the 1900 of the japanese format.
  const DateFormat us{DateOrder::kMdy, '/', 2000};
  const DateFormat german{DateOrder::kDmy, '.', 2000};
  const DateFormat swedish{DateOrder::kYmd, '-', 2000};
  const DateFormat japanese{DateOrder::kYmd, '.', 1900};
  struct Case {
    const char* text;
    // A reference, so the formats have to be named locals declared before the table and alive as
    // long as it is.
    const DateFormat& country;
    const char* date;  // "" blank
  } cases[] = {
      {"2011/12/30", none, "2011-12-30"},
      {"2007-04-16", none, "2007-04-16"},
      {"[2007-04-16]", none, "2007-04-16"},
      {" 2019-3-5 ", none, "2019-03-05"},
      {"2019-03-05T01:00:00+01:00", none, "2019-03-05"},
      {"2018-12-31T23:30:00-05:00", none, "2018-12-31"},  // as written, not moved to UTC
      {"2019-03-05 10:22:00", none, "2019-03-05"},
      {"2020-02-29", none, "2020-02-29"},
      {"2000-02-29", none, "2000-02-29"},
      {"", none, ""},
      {"[]", none, ""},
      {"0101-01-01T00:00:00+00:00", none, ""},  // the date a catalogue writes for none
      // Not real calendar days.
      {"2021-02-29", none, "not understood"},
      {"1900-02-29", none, "not understood"},
      {"2020-02-30", none, "not understood"},
      {"2020-13-01", none, "not understood"},
      {"2020-04-31", none, "not understood"},
      {"2020-00-10", none, "not understood"},
      {"2020-01-00", none, "not understood"},
      {"0000-01-01", none, "not understood"},
      // Not dates.
      {"2020-01", none, "not understood"},
      {"2020-01-01x", none, "not understood"},
      {"2020-01/01", none, "not understood"},
      {"2007", none, "not understood"},
      {"yesterday", none, "not understood"},
      // The country's order, only with its separator.
      {"12/30/2011", none, "not understood"},
      {"12/30/2011", us, "2011-12-30"},
      {"3/5/19", us, "2019-03-05"},
      {"2/29/2021", us, "not understood"},
      {"05.03.2019", german, "2019-03-05"},
      {"31.04.2020", german, "not understood"},
      {"05/03/2019", german, "not understood"},
      {"5.3.2019 14:00", german, "2019-03-05"},
      {"2019-03-05", german, "2019-03-05"},  // year first is understood everywhere
      {"2019-03-05", swedish, "2019-03-05"},
      {"19.03.05", japanese, "1919-03-05"},
      {"2019.03.05", japanese, "2019-03-05"},
      {"05.03.019", german, "not understood"},
      {"005.03.2019", german, "not understood"},
  };
  for (const Case& c : cases) {
    Date date = ReadDate(c.text, c.country);
    // Blank is mapped to an empty string here, while a text that could not be read goes through
    // DateText and must come out as "not understood". The table can therefore tell the two
    // outcomes apart.
    std::string shown = date.status == Status::kBlank ? "" : DateText(date);
    EXPECT_EQ(shown, c.date) << c.text;
  }
}

TEST(ValuesTest, Amounts) {
  struct Case {
    // Literals holding \xC2\xA0 or \xC2\xA3 are split before the digits, because a hex escape
    // swallows each hex digit that follows it.
    const char* text;
    // Matters when a single sign is followed by exactly three digits: 1,234 is 1234.00 under '.'
    // but 1.23 under ','. Where both signs occur the last one is the decimal sign, so 1.234,56
    // gives 1234.56 even under '.'.
    char decimal_sign;
    const char* number;  // "" blank
  } cases[] = {
      {"12.50", '.', "12.50"},
      {"12,50", ',', "12.50"},
      {"12,5", '.', "12.50"},     // not three digits after it: a decimal comma anywhere
      {"1,234", '.', "1234.00"},  // three digits: the country decides
      {"1,234", ',', "1.23"},
      {"1.234", ',', "1234.00"},
      {"1.234,56", '.', "1234.56"},
      {"1,234.56", ',', "1234.56"},
      {"1.234.567,89", '.', "1234567.89"},
      {"1,234,567", ',', "1234567.00"},
      {"1 234,56", ',', "1234.56"},
      {"1\xC2\xA0"
       "234,56",
       ',', "1234.56"},  // a no-break space between groups
      {"1'234.50", '.', "1234.50"},
      {"$12.00", '.', "12.00"},
      {"12,50 \xE2\x82\xAC", ',', "12.50"},
      {"\xC2\xA3"
       "7.99",
       '.', "7.99"},
      {"EUR 12", '.', "12.00"},
      {"12 usd", '.', "12.00"},
      {"US$ 3.10", '.', "3.10"},
      {"-5.25", '.', "-5.25"},
      {"-$5.25", '.', "-5.25"},
      {"$-5.25", '.', "-5.25"},
      {".5", '.', "0.50"},
      {"0", '.', "0.00"},
      {"", '.', ""},
      {"  ", '.', ""},
      {"abc", '.', "not understood"},
      {"12abc", '.', "not understood"},
      {"$", '.', "not understood"},
      {"1.2.3,4,5", '.', "not understood"},
      {"12-5", '.', "not understood"},
      {"(12.00)", '.', "not understood"},
  };
  for (const Case& c : cases) {
    Number number = ReadNumber(c.text, c.decimal_sign);
    std::string shown = number.status == Status::kBlank ? "" : NumberText(number);
    EXPECT_EQ(shown, c.number) << c.text;
  }
}

// AppendYear takes the first run of exactly four digits: 05/03/2019 skips the short runs 05 and
// 03, and 1979-1980 gives 1979. The placeholder date 0101-01-01 appends nothing, although it does
// hold four digits.
TEST(ValuesTest, Years) {
  struct Case {
    const char* text;
    const char* year;
  } cases[] = {
      {"1979", "1979"},
      {"[1979]", "1979"},
      {"c1979", "1979"},
      {"2019-03-05T01:00:00+01:00", "2019"},
      {"05/03/2019", "2019"},
      {"1979-1980", "1979"},
      {"19790", "19790"},  // no run of four: as it stands
      {"MCMLXX", "MCMLXX"},
      {"0101-01-01T00:00:00+00:00", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string year;
    AppendYear(c.text, year);
    EXPECT_EQ(year, c.year) << c.text;
  }
  EXPECT_EQ(YearIn("Gallimard (1979), Poche"), "1979");
  // Unlike AppendYear, which keeps MCMLXX as it stands, YearIn returns an empty string when it
  // finds no year.
  EXPECT_EQ(YearIn("Poche"), "");
}

// Without a comma the last word becomes the surname and moves to the front; with one, the name
// counts as already turned and just its blanks are tidied. A suffix is set aside first, so Martin
// Luther King Jr. is filed under King and not under Jr.
TEST(ValuesTest, Names) {
  struct Case {
    const char* name;
    const char* stored;
  } cases[] = {
      {"Suzanne Collins", "Collins, Suzanne"},
      {"Mara Ann Quillfeather", "Quillfeather, Mara Ann"},
      {"J.R.R. Tolkien", "Tolkien, J.R.R."},
      {"  Ruth   Ellery  Vance ", "Vance, Ruth Ellery"},
      {"Collins, Suzanne", "Collins, Suzanne"},
      {"Holm,  Pia", "Holm, Pia"},
      {"Brom, Brom", "Brom, Brom"},
      {"Brom", "Brom"},
      {"Martin Luther King Jr.", "King, Martin Luther, Jr."},
      {"Henry Ford II", "Ford, Henry, II"},
      {"Bo Jr", "Jr, Bo"},  // a suffix needs a first and a last name before it
      {"Émile Brandt", "Brandt, Émile"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string stored;
    AppendName(c.name, stored);
    EXPECT_EQ(stored, c.stored) << c.name;
  }
  struct ListCase {
    const char* names;
    // Splits the list before the names are turned. With '&' a comma inside a piece still divides
    // surname from first name, while with ',' it ends the name. Pieces that hold nothing but
    // blanks add neither a name nor a "; ".
    char separator;
    const char* stored;
  } lists[] = {
      {"Tobin Ashgrove, Lise  Marrow", ',', "Ashgrove, Tobin; Marrow, Lise"},
      {"Lind, Emil & Quint, Ada", '&', "Lind, Emil; Quint, Ada"},
      {"Bermejo, Ana|Sol Merrow", '|', "Bermejo, Ana; Merrow, Sol"},
      {"Tobin Ashgrove, , ", ',', "Ashgrove, Tobin"},
      {"", ',', ""},
  };
  for (const ListCase& c : lists) {
    std::string stored;
    AppendNames(c.names, c.separator, stored);
    EXPECT_EQ(stored, c.stored) << c.names;
  }
}

// An opening and a closing p or div each give a line break, so two paragraphs in a row have an
// empty line between them, while inline tags vanish. Line ends and tabs of the source become one
// blank per character, hence two for \r\n. Character number 0 turns into the replacement character
// U+FFFD.
TEST(ValuesTest, HtmlText) {
  struct Case {
    const char* html;
    const char* text;
  } cases[] = {
      {"Quiet.<br/>Salt &amp; light", "Quiet.\nSalt & light"},
      {"a<br>b<br />c<BR/>d", "a\nb\nc\nd"},
      {"<p>One</p><p>Two</p>", "\nOne\n\nTwo\n"},
      {"<div><b>bold</b> and <i class=\"x\">italic</i></div>", "\nbold and italic\n"},
      {"&lt;tag&gt; &quot;q&quot; &#39;s&#39; &apos;a&apos; x&nbsp;y", "<tag> \"q\" 's' 'a' x y"},
      {"&#233;t&#xE9; &#x1F3BB;", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xBB"},
      {"AT&T & co; a < b, c > d", "AT&T & co; a < b, c > d"},  // no entity, no tag
      {"&unknown; &#xZZ; &#0;", "&unknown; &#xZZ; \xEF\xBF\xBD"},
      {"line\r\nbreaks\tin source", "line  breaks in source"},
      {"<!-- a comment -->text", "text"},
      {"unclosed <b", "unclosed <b"},
  };
  for (const Case& c : cases) {
    std::string text;
    AppendHtmlText(c.html, text);
    EXPECT_EQ(text, c.text) << c.html;
  }
}

TEST(ValuesTest, WrapsNotesIntoLines) {
  struct Case {
    const char* text;
    size_t width, count;
    std::vector<std::string> lines;
    // Counts what found no room, blanks left out: with one, two, three and four on two lines,
    // three and four are lost, 2 words and 5 + 4 = 9 characters. A word cut in the middle counts
    // as one word with its remaining characters, so abcdefghijkl after abcde loses 7.
    int words_cut, chars_cut;
  } cases[] = {
      {"one two three", 9, 3, {"one two", "three", ""}, 0, 0},
      {"one two three", 13, 2, {"one two three", ""}, 0, 0},
      {"one\n\n\ntwo\nthree four", 20, 3, {"one", "two", "three four"}, 0, 0},
      {"  lots   of\tblanks  ", 20, 1, {"lots of blanks"}, 0, 0},
      {"aaa bbb ccc ddd", 7, 2, {"aaa bbb", "ccc ddd"}, 0, 0},
      {"aaa bbb ccc ddd eee", 7, 2, {"aaa bbb", "ccc ddd"}, 1, 3},
      {"one\ntwo\nthree\nfour", 10, 2, {"one", "two"}, 2, 9},
      {"abcdefghijkl", 5, 3, {"abcde", "fghij", "kl"}, 0, 0},  // a word longer than a line
      {"ab abcdefghijkl", 5, 2, {"ab", "abcde"}, 1, 7},
      {"\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9",
       7,
       2,
       {"\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9", ""},
       0,
       0},  // characters, not bytes
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, 2, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}, 0, 0},
      {"", 5, 2, {"", ""}, 0, 0},
      {"word", 5, 0, {}, 1, 4},
  };
  for (const Case& c : cases) {
    // The lines start as "old" so that a line left untouched shows up: WrapLines must empty those
    // it does not need. With a count of 0 the vector has no elements and nothing may be stored.
    std::vector<std::string> lines(c.count, "old");
    Wrapped wrapped = WrapLines(c.text, c.width, lines.data(), c.count);
    EXPECT_EQ(lines, c.lines) << c.text;
    EXPECT_EQ(wrapped.words_cut, c.words_cut) << c.text;
    EXPECT_EQ(wrapped.chars_cut, c.chars_cut) << c.text;
  }
}

}  // namespace
}  // namespace layouts
