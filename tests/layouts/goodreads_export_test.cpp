// Books written as a Goodreads library export, and read back as the same books.
#include "layouts/goodreads_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schema/csv.h"
#include "fixture.h"
#include "layouts/convert.h"
#include "layouts/layout.h"

namespace layouts {
namespace {

// Builds books in memory, turns them into Goodreads rows and checks the result in two ways. One
// test compares each record with exact CSV text, so column order, quoting and line end are all
// pinned. The other writes a header and rows into one string, then takes it through the reader,
// Recognise, MapColumns and a Converter, and compares the books as Describe prints them. MakeBook
// clears the blank flag by hand, since Describe prints a line for it and a book filled here holds
// values.
Book MakeBook(std::vector<std::pair<Field, std::string>> texts, Date bought = {},
              bool want = false) {
  Book book;
  for (auto& [field, text] : texts) book.Text(field) = text;
  book.buy_date = bought;
  book.to_want = want;
  book.blank = false;
  return book;
}

TEST(GoodreadsExportTest, HeaderAsTheServiceWritesIt) {
  EXPECT_EQ(schema::csv::Record(GoodreadsHeader()),
            "Book Id,Title,Author,Author l-f,Additional Authors,ISBN,ISBN13,My Rating,"
            "Average Rating,Publisher,Binding,Number of Pages,Year Published,"
            "Original Publication Year,Date Read,Date Added,Bookshelves,"
            "Bookshelves with positions,Exclusive Shelf,My Review,Spoiler,Private Notes,"
            "Read Count,Owned Copies\r\n");
}

// An ISBN cell is written as ="1904123457", and as ="" when the book has no such number; the
// quotes in it then make the CSV writer quote the cell and double them. An owned book gets the
// shelf "read" and the counts 1,1, a wanted one "to-read" in both shelf columns and 0,0. The ISBN
// of the last case fails its check digit, so both its cells come out as ="".
TEST(GoodreadsExportTest, Rows) {
  struct Case {
    const char* name;
    Book book;
    const char* record;
  } cases[] = {
      {"a book with an ISBN-10",
       MakeBook({{Field::kAuthor, "Quillfeather, Mara"},
                 {Field::kCoauthor, "Ashgrove, Tobin; Marrow, Lise"},
                 {Field::kTitle, "THE SALT ORCHARD"},
                 {Field::kSubject, "nature, essays"},
                 {Field::kPublisher, "Harrow & Finch"},
                 {Field::kYear, "2011"},
                 {Field::kKey1, "1-904123-45-7"},
                 {Field::kKey2, "Paperback"},
                 {Field::kNote1, "Bought at the fair."},
                 {Field::kNote3, "Second \"line\" <i>&</i>."}},
                {Status::kUnderstood, 2011, 12, 30}),
       ",THE SALT ORCHARD,Mara Quillfeather,\"Quillfeather, Mara\",\"Tobin Ashgrove, Lise "
       "Marrow\",\"=\"\"1904123457\"\"\",\"=\"\"9781904123453\"\"\",0,0,Harrow & Finch,"
       "Paperback,,2011,,,2011/12/30,\"nature, essays\",,read,,,\"Bought at the fair.<br/>Second "
       "\"\"line\"\" &lt;i&gt;&amp;&lt;/i&gt;.\",1,1\r\n"},
      {"a 979 ISBN has no ISBN-10; a one-word name; a suffix",
       MakeBook({{Field::kAuthor, "Brom, Brom"},
                 {Field::kCoauthor, "King, Martin, Jr."},
                 {Field::kTitle, "T"},
                 {Field::kKey1, "9791043217654"}}),
       ",T,Brom,\"Brom, Brom\",Martin King Jr.,\"=\"\"\"\"\",\"=\"\"9791043217654\"\"\",0,0,,,,,"
       ",,,,,read,,,,1,1\r\n"},
      {"a want; no valid ISBN; a name without a comma",
       MakeBook({{Field::kAuthor, "Plato"}, {Field::kTitle, "T"}, {Field::kKey1, "0306406153"}}, {},
                true),
       ",T,Plato,Plato,,\"=\"\"\"\"\",\"=\"\"\"\"\",0,0,,,,,,,,to-read,,to-read,,,,0,0\r\n"},
  };
  // One vector serves all the cases, so the size check would fail if GoodreadsRow added to the
  // cells of the case before.
  std::vector<std::string> row;
  for (const Case& c : cases) {
    GoodreadsRow(c.book, row);
    // One cell for each of the 24 header names; a cell too few or too many would shift the columns
    // after it.
    EXPECT_EQ(row.size(), 24u) << c.name;
    EXPECT_EQ(schema::csv::Record(row), c.record) << c.name;
  }
}

// The ISBNs here are already 13 bare digits: the export writes numbers without hyphens, so a
// hyphenated one could not come back the same.
TEST(GoodreadsExportTest, ReadBackGivesTheSameBooks) {
  std::vector<Book> books = {
      MakeBook({{Field::kAuthor, "Quillfeather, Mara"},
                {Field::kCoauthor, "Ashgrove, Tobin; Marrow, Lise"},
                {Field::kTitle, "THE SALT ORCHARD, VOL. 1"},
                {Field::kSubject, "nature, essays"},
                {Field::kPublisher, "Harrow & Finch"},
                {Field::kYear, "2011"},
                {Field::kKey1, "9781904123453"},
                {Field::kKey2, "Paperback"},
                {Field::kNote1, "Bought at the fair."},
                {Field::kNote2, "Salt & light <b>."}},
               {Status::kUnderstood, 2011, 12, 30}),
      MakeBook(
          {{Field::kAuthor, "Brom, Brom"}, {Field::kTitle, "T"}, {Field::kKey1, "9791043217654"}}),
      MakeBook({{Field::kAuthor, "Holm, Pia"}, {Field::kTitle, "A LANTERN"}}, {}, true),
  };
  std::string file = schema::csv::Record(GoodreadsHeader());
  std::vector<std::string> row;
  for (const Book& book : books) {
    GoodreadsRow(book, row);
    file += schema::csv::Record(row);
  }
  schema::csv::Reader reader(file);
  std::vector<std::string> header;
  ASSERT_TRUE(reader.Next(header));
  ASSERT_EQ(Recognise(header), Layout::kGoodreads);
  Mapping mapping = MapColumns(header, Layout::kGoodreads);
  Converter converter(mapping, Options());
  // The same Book is filled three times. The first has a publisher and notes and the second has
  // neither, so values left over from an earlier row would show in the comparison.
  Book back;
  for (const Book& book : books) {
    ASSERT_TRUE(reader.Next(row));
    converter.Convert(row, back);
    EXPECT_EQ(Describe(back), Describe(book));
  }
  // Three books must give exactly three records after the header.
  EXPECT_FALSE(reader.Next(row));
}

}  // namespace
}  // namespace layouts
