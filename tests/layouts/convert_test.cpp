// Each service's export and two spreadsheets read into books, field by field.
#include "layouts/convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "layouts/layout.h"

namespace layouts {
namespace {

// Holds what one run over a fixture produced. The header has no entry in books, so books[0] is the
// first data row, and counts are totals over the whole run.
struct Converted {
  Layout layout = Layout::kGeneric;
  std::vector<std::string> books;  // Describe of each row
  Counts counts;
};

// The books of a fixture, converted one after the other into one reused Book.
Converted ConvertFixture(const std::string& name, const Options& options = {}) {
  Fixture fixture = ReadFixture(name);
  Converted converted;
  // The layout is recognised from the header record alone, and the same header is then mapped to
  // fields under that layout.
  converted.layout = Recognise(fixture.records[0]);
  Mapping mapping = MapColumns(fixture.records[0], converted.layout);
  // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that returns
  // void.
  EXPECT_EQ(mapping.error, "");
  Converter converter(mapping, options);
  // Declared outside the loop on purpose: a field that Convert failed to clear would show up in
  // the next row. The Goodreads fixture tests this sharply, as its last row must be blank right
  // after a row that fills all six note lines.
  Book book;
  // Starts at 1 because record 0 is the header.
  for (size_t r = 1; r < fixture.records.size(); ++r) {
    converter.Convert(fixture.records[r], book);
    converted.books.push_back(Describe(book));
  }
  // Read after the last row, since the counters add up over the rows converted.
  converted.counts = converter.counts();
  return converted;
}

// The sizes are compared first because the loop indexes both vectors by the expected size. A
// failed ASSERT leaves just this function, so the caller still goes on to its own checks. The row
// number in a message counts data rows from 1, without the header.
void ExpectBooks(const Converted& converted, const std::vector<std::string>& books) {
  ASSERT_EQ(converted.books.size(), books.size());
  for (size_t i = 0; i < books.size(); ++i)
    EXPECT_EQ(converted.books[i], books[i]) << "row " << i + 1;
}

// The sixth row shows how notes wrap. The private note takes NOTE1 and the review starts on a line
// of its own. Lines break between words: NOTE2 holds 69 characters, while NOTE3 stops at 66
// because the next word, "goes", would bring it to 71. What does not fit after NOTE6 is cut, and
// the book itself carries the number of words lost.
TEST(ConvertTest, Goodreads) {
  Converted converted = ConvertFixture("goodreads.csv");
  EXPECT_EQ(converted.layout, Layout::kGoodreads);
  ExpectBooks(converted,
              {
                  "AUTHOR=Quillfeather, Mara\n"
                  "COAUTHOR=Ashgrove, Tobin; Marrow, Lise\n"
                  "TITLE=The Salt Orchard\n"
                  "SUBJECT=nature, essays\n"
                  "PUBLISHER=Harrow & Finch\n"
                  "YEAR=2011\n"
                  "BUY_DATE=2011-12-30\n"
                  "KEY1=9781904123453\n"
                  "KEY2=Paperback\n"
                  "NOTE1=Bought at the harbour fair.\n"
                  "NOTE2=Quiet and exact.\n"
                  "NOTE3=Salt & light, \"orchards\" 'n all.\n",
                  // The quoted comma and line break of the title; ISBN-10 only; the original
                  // year where Year Published is blank.
                  "AUTHOR=Wendt, Oskar\n"
                  "TITLE=Rivers, Stones and Tides\n"
                  "PUBLISHER=Northlight\n"
                  "YEAR=1987\n"
                  "BUY_DATE=2018-09-29\n"
                  "KEY1=0712345671\n"
                  "KEY2=Hardcover\n",
                  // Doubled quotes; plain digits; a one-word author.
                  "AUTHOR=Brom, Brom\n"
                  "TITLE=The \"Hollow\" Crown of Ferns\n"
                  "SUBJECT=art\n"
                  "PUBLISHER=Ashfield\n"
                  "YEAR=2016\n"
                  "BUY_DATE=2020-07-01\n"
                  "KEY1=9780207314568\n"
                  "KEY2=Kindle Edition\n",
                  "AUTHOR=Holm, Pia\n"
                  "TITLE=A Lantern for Winter\n"
                  "SUBJECT=mystery\n"
                  "PUBLISHER=Vintry\n"
                  "YEAR=2022\n"
                  "BUY_DATE=2023-03-14\n"
                  "KEY1=9791043217654\n"
                  "KEY2=Paperback\n"
                  "want\n",
                  // No title; no ISBN at all; a day that does not exist.
                  "AUTHOR=Falk, Ines\n"
                  "YEAR=1999\n"
                  "BUY_DATE=not understood\n",
                  // Author l-f blank: Author turned; a review longer than the note lines.
                  "AUTHOR=Vance, Ruth Ellery\n"
                  "TITLE=Notes from the Dune Road (Coastline, #2)\n"
                  "SUBJECT=travel, coast\n"
                  "PUBLISHER=Gullhouse\n"
                  "YEAR=2005\n"
                  "BUY_DATE=2015-05-20\n"
                  "KEY1=9781860473029\n"
                  "KEY2=Paperback\n"
                  "NOTE1=Margins full of pencil.\n"
                  "NOTE2=This is a long review that goes on and on about the maps, the rivers,\n"
                  "NOTE3=the small towns and the people in them. This is a long review that\n"
                  "NOTE4=goes on and on about the maps, the rivers, the small towns and the\n"
                  "NOTE5=people in them. This is a long review that goes on and on about the\n"
                  "NOTE6=maps, the rivers, the small towns and the people in them. This is a\n"
                  "words cut=66\n",
                  "blank\n",
              });
  // This is the fifth row's buy date. The blank row at the end adds nothing to the count.
  EXPECT_EQ(converted.counts.dates_not_understood, 1u);
  EXPECT_EQ(converted.counts.numbers_not_understood, 0u);
  EXPECT_EQ(converted.counts.rows_notes_cut, 1u);
  // The review repeats one sentence of 23 words. Three whole sentences and "This is a" fit, so the
  // cut is the other 20 words of the fourth sentence and two more sentences: 20 + 23 + 23 = 66.
  EXPECT_EQ(converted.counts.note_words_cut, 66u);
  // Blanks between words are not counted. The sentence has 87 characters without them, 7 of which
  // ("This is a") were kept, so 80 + 87 + 87 = 254.
  EXPECT_EQ(converted.counts.note_chars_cut, 254u);
}

// The second row has no source, condition or notes, so any of these left over from the first row
// in the reused Book would fail the comparison. The "<" in "<1 cm" must come through as text and
// not be taken for the start of a tag.
TEST(ConvertTest, GoodreadsBefore2022) {
  ExpectBooks(ConvertFixture("goodreads_31.csv"),
              {
                  // The purchase date before Date Added; the condition's description last.
                  "AUTHOR=Prell, Jonas\n"
                  "TITLE=Orchard Ledger\n"
                  "SUBJECT=gardening\n"
                  "PUBLISHER=Kessel\n"
                  "YEAR=1994\n"
                  "SOURCE=Kessel Antiquariat\n"
                  "CONDITION=Very good\n"
                  "BUY_DATE=2009-06-13\n"
                  "KEY1=9783908122449\n"
                  "KEY2=Hardcover\n"
                  "NOTE1=Second copy in the attic.\n"
                  "NOTE2=Useful tables.\n"
                  "NOTE3=Dust jacket torn <1 cm.\n",
                  "AUTHOR=Odell, Vera\n"
                  "TITLE=Tin Roof Almanac\n"
                  "YEAR=2001\n"
                  "BUY_DATE=2019-10-02\n"
                  "KEY1=9780937110218\n",
              });
}

// Failure stays within one field: the last row keeps its year, ISBN and subject although its buy
// date is not understood. The third row is marked as a want, which the test for all_books relies
// on.
TEST(ConvertTest, LibraryThing) {
  Converted converted = ConvertFixture("librarything.tsv");
  EXPECT_EQ(converted.layout, Layout::kLibraryThing);
  ExpectBooks(converted,
              {
                  // Bracketed ISBN and date; the ISBN-13 of ISBNs; Date before Publication.
                  "AUTHOR=Cortizo, Julián\n"
                  "COAUTHOR=Bermejo, Ana\n"
                  "TITLE=Rayuela del Sur\n"
                  "SUBJECT=novel, argentina\n"
                  "PUBLISHER=Gallimard\n"
                  "YEAR=1981\n"
                  "SOURCE=Librairie du Port\n"
                  "BUY_DATE=2007-04-16\n"
                  "LOANED_TO=Theo Marsh\n"
                  "KEY1=9782743011154\n"
                  "KEY2=Paperback\n"
                  "NOTE1=Paid too much.\n"
                  "NOTE2=Signed on the title page.\n",
                  // A single value in ISBNs, no ISBN; the year of Publication.
                  "AUTHOR=Lemaire, Odile\n"
                  "TITLE=Le Jardin des Heures\n"
                  "SUBJECT=poetry\n"
                  "PUBLISHER=Seuil\n"
                  "YEAR=1994\n"
                  "BUY_DATE=2012-09-01\n"
                  "KEY1=2204055611\n"
                  "KEY2=Paperback\n",
                  "AUTHOR=Ferrant, Milo\n"
                  "TITLE=Glass Harbour\n"
                  "PUBLISHER=Brightwell Press\n"
                  "YEAR=2020\n"
                  "KEY1=0123456789\n"
                  "KEY2=Hardcover\n"
                  "want\n",
                  "AUTHOR=Kreutz, Anselm\n"
                  "TITLE=The Cartographer's Daughter\n"
                  "SUBJECT=maps\n"
                  "PUBLISHER=Tamber\n"
                  "YEAR=2003\n"
                  "BUY_DATE=not understood\n"
                  "KEY1=9781555120344\n"
                  "KEY2=Paperback\n",
              });
  // Only the last row counts here. The third row has no buy date at all, and that is not an error.
  EXPECT_EQ(converted.counts.dates_not_understood, 1u);
}

// The notes of the first row must come out as two paragraphs, each on its own line, with "&" and
// "<part>" as plain characters. In the second row an undefined publication date gives no YEAR
// line, whereas a buy date that cannot be read is reported as not understood.
TEST(ConvertTest, Calibre) {
  Converted converted = ConvertFixture("calibre.csv");
  EXPECT_EQ(converted.layout, Layout::kCalibre);
  ExpectBooks(converted, {
                             "AUTHOR=Varga, Dora\n"
                             "COAUTHOR=Lind, Emil\n"
                             "TITLE=Lamps of the Lower Town\n"
                             "SUBJECT=fantasy, maps\n"
                             "PUBLISHER=Quarry Lane\n"
                             "YEAR=2019\n"
                             "BUY_DATE=2020-11-02\n"
                             "KEY1=9780306123481\n"
                             "NOTE1=First part & more.\n"
                             "NOTE2=Second <part>.\n",
                             // The undefined publication date; the ISBN from the identifiers.
                             "AUTHOR=Merrow, Sol\n"
                             "TITLE=Winter Signal\n"
                             "BUY_DATE=not understood\n"
                             "KEY1=9783715098715\n",
                             // The date as written, whatever its zone.
                             "AUTHOR=Quint, Ada\n"
                             "TITLE=Night Ferry\n"
                             "SUBJECT=crime\n"
                             "PUBLISHER=Tern Books\n"
                             "YEAR=2007\n"
                             "BUY_DATE=2018-12-31\n"
                             "KEY1=0881122335\n"
                             "NOTE1=Short.\n",
                         });
}

// The subject is expected as "nature,guides", with no blank after the comma, so a change that
// tidied the separators in this layout would show here. The second row has neither cost nor notes
// and must not inherit them from the first.
TEST(ConvertTest, Libib) {
  Converted converted = ConvertFixture("libib.csv");
  EXPECT_EQ(converted.layout, Layout::kLibib);
  ExpectBooks(converted, {
                             "AUTHOR=Ostrova, Hanna\n"
                             "COAUTHOR=Kramer, Piet\n"
                             "TITLE=Field Guide to Small Rivers\n"
                             "SUBJECT=nature,guides\n"
                             "PUBLISHER=Reedbank\n"
                             "YEAR=2015\n"
                             "COST=24.95\n"
                             "BUY_DATE=2022-01-15\n"
                             "LOCATION=Study shelf\n"
                             "KEY1=9781847190024\n"
                             "NOTE1=Gift from Ada.\n"
                             "NOTE2=Maps, keys and plates.\n",
                             // No name columns: the creators; the ISBN-10 column alone.
                             "AUTHOR=Taft, Juno\n"
                             "TITLE=Copper Bell\n"
                             "YEAR=1972\n"
                             "BUY_DATE=not understood\n"
                             "LOCATION=Attic\n"
                             "KEY1=3715098716\n",
                         });
}

TEST(ConvertTest, SpreadsheetInWindows1252WithDecimalCommas) {
  Options german;
  // The day comes before the month, so a date such as 05.03.2019 means 5 March and is written as
  // 2019-03-05.
  german.country = {DateOrder::kDmy, '.', 2000};
  // Affects how numbers are read, not how they are shown: the costs below are still described with
  // a decimal point and two places, as 12.50 and 1234.56.
  german.decimal_sign = ',';
  // ConvertFixture hands the options to the Converter alone. The header is recognised and mapped
  // without them, so column names do not depend on the country settings.
  Converted converted = ConvertFixture("spreadsheet_1252.csv", german);
  EXPECT_EQ(converted.layout, Layout::kGeneric);
  ExpectBooks(converted, {
                             "AUTHOR=Brandt, Émile\n"
                             "TITLE=Café der Zeiten\n"
                             "PUBLISHER=Verlag Nord\n"
                             "YEAR=1998\n"
                             "COST=12.50\n"
                             "BUY_DATE=2019-03-05\n"
                             "KEY1=020731456X\n"
                             "NOTE1=Eine Notiz – mit Gedankenstrich\n",
                             "AUTHOR=Kramer, Jo\n"
                             "TITLE=Zwölf Brücken; Band 1\n"
                             "YEAR=2001\n"
                             "COST=1234.56\n"
                             "BUY_DATE=not understood\n",
                             "blank\n",
                             "AUTHOR=Weiss, Lotte\n"
                             "TITLE=Über „Gärten“\n"
                             "COST=not understood\n",
                         });
  // Dates and numbers are counted apart: this one is the second row's buy date, and the number
  // below is the last row's cost. The blank row between them adds to neither.
  EXPECT_EQ(converted.counts.dates_not_understood, 1u);
  EXPECT_EQ(converted.counts.numbers_not_understood, 1u);
}

// The violin sign lies outside the 16-bit range, so UTF-16 stores it as two units. They must be
// joined into one character, which gives the four UTF-8 bytes expected here; converting each unit
// alone would give something else. The ISBN keeps its hyphens as written.
TEST(ConvertTest, SpreadsheetInUtf16) {
  ExpectBooks(ConvertFixture("utf16le.csv"), {
                                                 "AUTHOR=Sommer, Greta\n"
                                                 "TITLE=Nachtfalter\n"
                                                 "BUY_DATE=2019-03-05\n"
                                                 "KEY1=978-3-16-148410-0\n"
                                                 "NOTE1=Violin \xF0\x9F\x8E\xBB case\n",
                                                 "AUTHOR=Pappa, Eleni\n"
                                                 "TITLE=Σκιές\n"
                                                 "BUY_DATE=2020-10-31\n",
                                             });
}

// Uses the two rows that the default options mark as wants, the fourth of the Goodreads fixture
// and the third of the LibraryThing one. The indexes are tied to the row order of those fixtures.
// The search covers the whole description, so no other field of these rows may contain "want".
TEST(ConvertTest, AllBooksKeepsWantsInTheCatalogue) {
  Options options;
  options.all_books = true;
  Converted converted = ConvertFixture("goodreads.csv", options);
  EXPECT_EQ(converted.books[3].find("want"), std::string::npos) << converted.books[3];
  converted = ConvertFixture("librarything.tsv", options);
  EXPECT_EQ(converted.books[2].find("want"), std::string::npos) << converted.books[2];
}

// A spreadsheet row by row, with rows shorter and longer than the header.
std::vector<std::string> ConvertRows(const std::vector<std::string>& header,
                                     const std::vector<std::vector<std::string>>& rows,
                                     const std::vector<Override>& overrides = {}) {
  // The layout is fixed as generic and Recognise is not called, so a header here cannot be taken
  // for one of the services. The header comes separately, which is why the loop below takes every
  // row.
  Mapping mapping = MapColumns(header, Layout::kGeneric, overrides);
  EXPECT_EQ(mapping.error, "");
  Converter converter(mapping, Options());
  Book book;
  std::vector<std::string> books;
  for (const std::vector<std::string>& row : rows) {
    converter.Convert(row, book);
    books.push_back(Describe(book));
  }
  return books;
}

// Cells that a short row lacks count as empty, and a cell beyond the header, like "extra", is
// dropped. The form ="..." is how spreadsheets keep digits as text: it is unwrapped and the
// leading zero of the ISBN stays. An empty ="" counts as no value, and "no" leaves the mark unset,
// so the third row is blank.
TEST(ConvertTest, SpreadsheetValues) {
  // In the second row "$1,250.00" loses its sign and thousands comma, and 30 February is not
  // understood. Co-authors are split at the semicolon; "Jo Kramer" is turned, while "Lind, Emil"
  // already has its comma and stays. In the last row the tab becomes a blank, and so does the
  // carriage return with its line feed, as one.
  EXPECT_EQ(ConvertRows({"Title", "Author", "Mark", "ISBN", "Co-Author", "Value", "Value_Date"},
                        {
                            {"Short", "Ada Quint"},
                            {"T", "", "Y", "=\"0306406152\"", "Jo Kramer; Lind, Emil", "$1,250.00",
                             "2020-02-30", "extra"},
                            {"", "", "no", "=\"\""},
                            {"Tabs\tand\r\nbreaks"},
                        }),
            (std::vector<std::string>{
                "AUTHOR=Quint, Ada\nTITLE=Short\n",
                "COAUTHOR=Kramer, Jo; Lind, Emil\nTITLE=T\nVALUE=1250.00\n"
                "VALUE_DATE=not understood\nKEY1=0306406152\nMARK=T\n",
                "blank\n",
                "TITLE=Tabs and breaks\n",
            }));
}

// The override sends Review to the notes, since the test treats it as a further source of note
// text beside the Notes column.
TEST(ConvertTest, NotesFillTheLinesTheirOwnColumnsLeave) {
  std::vector<std::string> books =
      ConvertRows({"Title", "NOTE2", "Notes", "Review"},
                  {{"T", "Line two as given", "First note.\nSecond paragraph.", "A review."}},
                  {{"Review", Field::kNotes}});
  EXPECT_EQ(books[0],
            "TITLE=T\nNOTE1=First note.\nNOTE2=Line two as given\nNOTE3=Second paragraph.\n"
            "NOTE4=A review.\n");
}

}  // namespace
}  // namespace layouts
