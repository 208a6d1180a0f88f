// Columns mapped to the book's fields by layout, by name in a spreadsheet, and by overrides.
#include "layouts/mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace layouts {
namespace {

// Follows a header through MapColumns and checks which field each column feeds, which columns are
// set aside as duplicates and in what order the note columns are joined. Headers come from fixture
// files, or from Split for made-up ones. Shown turns a mapping into text, so a whole header is
// compared at once. Overrides are parsed on their own first, then applied over the Goodreads
// layout.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t end; (end = line.find(',', start)) != std::string::npos; start = end + 1) {
    names.push_back(line.substr(start, end - start));
  }
  names.push_back(line.substr(start));
  return names;
}

// "Column: target" for each column that is not ignored, one a line.
std::string Shown(const std::vector<std::string>& header, const Mapping& mapping) {
  std::string out;
  // The mapping holds one target for each header column, in the same order, so one index serves
  // both.
  for (size_t c = 0; c < header.size(); ++c) {
    // Ignored columns are left out, which means a column mapped by mistake appears as an extra
    // line and fails the comparison.
    if (mapping.columns[c].field == Field::kNone) continue;
    out += header[c] + ": " + TargetText(mapping.columns[c]) + "\n";
  }
  return out;
}

// The layout is passed in rather than recognised, so a failure here points to the mapping alone.
// One column may feed two fields, as "Publication: PUBLISHER, YEAR" does, and several columns may
// feed one field.
TEST(MappingTest, EachLayoutsColumns) {
  struct Case {
    const char* fixture;
    Layout layout;
    const char* shown;
  } cases[] = {
      {"goodreads.csv", Layout::kGoodreads,
       "Title: TITLE\nAuthor: AUTHOR\nAuthor l-f: AUTHOR\nAdditional Authors: COAUTHOR\n"
       "ISBN: KEY1\nISBN13: KEY1\nPublisher: PUBLISHER\nBinding: KEY2\nYear Published: YEAR\n"
       "Original Publication Year: YEAR\nDate Added: BUY_DATE\nBookshelves: SUBJECT\n"
       "Exclusive Shelf: want list\nMy Review: NOTE1-NOTE6\nPrivate Notes: NOTE1-NOTE6\n"},
      {"goodreads_31.csv", Layout::kGoodreads,
       "Title: TITLE\nAuthor: AUTHOR\nAuthor l-f: AUTHOR\nAdditional Authors: COAUTHOR\n"
       "ISBN: KEY1\nISBN13: KEY1\nPublisher: PUBLISHER\nBinding: KEY2\nYear Published: YEAR\n"
       "Original Publication Year: YEAR\nDate Added: BUY_DATE\nBookshelves: SUBJECT\n"
       "Exclusive Shelf: want list\nMy Review: NOTE1-NOTE6\nPrivate Notes: NOTE1-NOTE6\n"
       "Original Purchase Date: BUY_DATE\nOriginal Purchase Location: SOURCE\n"
       "Condition: CONDITION\nCondition Description: NOTE1-NOTE6\n"},
      {"librarything.tsv", Layout::kLibraryThing,
       "Title: TITLE\nPrimary Author: AUTHOR\nSecondary Author: COAUTHOR\n"
       "Publication: PUBLISHER, YEAR\nDate: YEAR\nReview: NOTE1-NOTE6\nComment: NOTE1-NOTE6\n"
       "Private Comment: NOTE1-NOTE6\nMedia: KEY2\nAcquired: BUY_DATE\nTags: SUBJECT\n"
       "Collections: want list\nISBN: KEY1\nISBNs: KEY1\nFrom Where: SOURCE\n"
       "Lending Patron: LOANED_TO\n"},
      {"calibre.csv", Layout::kCalibre,
       "title: TITLE\nauthors: AUTHOR, COAUTHOR\nauthor_sort: AUTHOR, COAUTHOR\n"
       "timestamp: BUY_DATE\npubdate: YEAR\npublisher: PUBLISHER\nisbn: KEY1\n"
       "identifiers: KEY1\ntags: SUBJECT\ncomments: NOTE1-NOTE6\n"},
      {"libib.csv", Layout::kLibib,
       "title: TITLE\ncreators: AUTHOR, COAUTHOR\nfirst_name: AUTHOR\nlast_name: AUTHOR\n"
       "collection: LOCATION\nean_isbn13: KEY1\nupc_isbn10: KEY1\ndescription: NOTE1-NOTE6\n"
       "publisher: PUBLISHER\npublish_date: YEAR\ntags: SUBJECT\nnotes: NOTE1-NOTE6\n"
       "price: COST\nreview: NOTE1-NOTE6\nadded: BUY_DATE\n"},
      {"spreadsheet_1252.csv", Layout::kGeneric,
       "Author: AUTHOR\nTitle: TITLE\nPublisher: PUBLISHER\nYear: YEAR\nPrice: COST\n"
       "Purchase date: BUY_DATE\nNotes: NOTE1-NOTE6\nISBN: KEY1\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> header = ReadFixture(c.fixture).records[0];
    Mapping mapping = MapColumns(header, c.layout);
    EXPECT_EQ(mapping.error, "") << c.fixture;
    EXPECT_EQ(Shown(header, mapping), c.shown) << c.fixture;
    // ISBN and ISBN13 both go to KEY1 and both Goodreads author columns to AUTHOR, yet none is a
    // duplicate: columns a layout itself assigns to one field are all kept.
    EXPECT_TRUE(mapping.duplicates.empty()) << c.fixture;
  }
}

TEST(MappingTest, NotesJoinInTheirOrderOfPreference) {
  // Goodreads writes My Review before Private Notes; the owner's own notes come first.
  std::vector<std::string> header = ReadFixture("goodreads_31.csv").records[0];
  Mapping mapping = MapColumns(header, Layout::kGoodreads);
  // Indexes count from 0: 21 is Private Notes, 19 My Review and 29 Condition Description. The list
  // is in joining order, not in column order.
  EXPECT_EQ(mapping.note_columns, (std::vector<size_t>{21, 19, 29}));
}

TEST(MappingTest, SpreadsheetNamesAndSecondColumns) {
  // The names mix everyday wording with the catalogue's own, such as value_date and note3. Rating
  // matches no field, so it is absent both from the shown lines and from the duplicates.
  std::vector<std::string> header = Split(
      "Authors,Co-Author,Book Title,ISBN-13,EAN,Year Published,Place of Publication,"
      "Date Purchased,Comments,Genre,Purchase Price,Estimated Value,Purchased From,Shelf,"
      "Lent To,Format,Loaned To,Buy Date,value_date,mark,note3,Reference,Edition,City,"
      "ISBN,Rating");
  Mapping mapping = MapColumns(header, Layout::kGeneric);
  EXPECT_EQ(mapping.error, "");
  EXPECT_EQ(Shown(header, mapping),
            "Authors: AUTHOR\nCo-Author: COAUTHOR\nBook Title: TITLE\nISBN-13: KEY1\n"
            "Year Published: YEAR\nPlace of Publication: CITY\nDate Purchased: BUY_DATE\n"
            "Comments: NOTE1-NOTE6\nGenre: SUBJECT\nPurchase Price: COST\n"
            "Estimated Value: VALUE\nPurchased From: SOURCE\nShelf: LOCATION\n"
            "Lent To: LOANED_TO\nFormat: KEY2\nvalue_date: VALUE_DATE\nmark: MARK\n"
            "note3: NOTE3\nReference: REFERENCE\nEdition: EDITION\nISBN: KEY1\n");
  // EAN after ISBN-13, Loaned To after Lent To, Buy Date after Date Purchased, City after Place
  // of Publication; ISBN stays, as the number to take when ISBN-13 is blank.
  EXPECT_EQ(mapping.duplicates, (std::vector<size_t>{4, 16, 17, 23}));

  // When a name occurs twice the first column keeps the field; the second is set to kNone and its
  // index, 1, is reported.
  Mapping twice = MapColumns(Split("AUTHOR,AUTHOR,TITLE"), Layout::kGeneric);
  EXPECT_EQ(twice.duplicates, (std::vector<size_t>{1}));
  EXPECT_EQ(twice.columns[0].field, Field::kAuthor);
  EXPECT_EQ(twice.columns[1].field, Field::kNone);
}

TEST(MappingTest, NoColumnMatchesAField) {
  EXPECT_EQ(MapColumns(Split("Foo,Bar"), Layout::kGeneric).error, "no column matches a field");
  EXPECT_EQ(MapColumns({}, Layout::kGeneric).error, "no column matches a field");
  // Exclusive Shelf only tells wanted books from the rest and fills no field, so a header with
  // nothing else of use is still refused.
  EXPECT_EQ(MapColumns(Split("Exclusive Shelf,Book Id"), Layout::kGoodreads).error,
            "no column matches a field");
  // One override is enough to make a file usable, and "bar" finds the column Bar whatever its
  // case.
  EXPECT_EQ(MapColumns(Split("Foo,Bar"), Layout::kGeneric, {{"bar", Field::kTitle}}).error, "");
  // Ignoring the only column that matched brings the error back.
  EXPECT_EQ(MapColumns(Split("Title"), Layout::kGeneric, {{"Title", Field::kNone}}).error,
            "no column matches a field");
}

// The last equals sign divides column from field, so "a=b=KEY2" names the column "a=b". Spaces
// around both parts are dropped, field names ignore case, and an empty item after a trailing comma
// is skipped. "ignore" gives kNone, but "want list", which TargetText prints, is not accepted as a
// target.
TEST(MappingTest, ParseOverrides) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, Field>> overrides;
    const char* error;
  } cases[] = {
      {"Shelf=LOCATION,Rating=ignore", {{"Shelf", Field::kLocation}, {"Rating", Field::kNone}}, ""},
      {" Shelf = location , ", {{"Shelf", Field::kLocation}}, ""},
      {"Review=NOTES,Page=note2", {{"Review", Field::kNotes}, {"Page", Field::kNote2}}, ""},
      {"a=b=KEY2", {{"a=b", Field::kKey2}}, ""},
      {"Bought=Buy_Date", {{"Bought", Field::kBuyDate}}, ""},
      {"", {}, ""},
      {"Shelf=FOO", {}, "--map: unknown field \"FOO\""},
      {"Shelf=want list", {}, "--map: unknown field \"want list\""},
      {"Shelf=", {}, "--map: unknown field \"\""},
      {"Shelf", {}, "--map: \"Shelf\" is not Column=FIELD"},
      {"Title=TITLE,=AUTHOR", {}, "--map: \"=AUTHOR\" is not Column=FIELD"},
  };
  for (const Case& c : cases) {
    Overrides parsed = ParseOverrides(c.text);
    EXPECT_EQ(parsed.error, c.error) << c.text;
    // After an error only the message is checked, not the list: in "Title=TITLE,=AUTHOR" a good
    // item stands before the bad one.
    if (*c.error != '\0') continue;
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(parsed.list.size(), c.overrides.size()) << c.text;
    for (size_t i = 0; i < parsed.list.size(); ++i) {
      EXPECT_EQ(parsed.list[i].column, c.overrides[i].first) << c.text;
      EXPECT_EQ(parsed.list[i].field, c.overrides[i].second) << c.text;
    }
  }
}

TEST(MappingTest, OverridesWinOverTheLayout) {
  std::vector<std::string> header = ReadFixture("goodreads.csv").records[0];
  Overrides overrides =
      ParseOverrides("author=AUTHOR,Exclusive Shelf=ignore,Spoiler=LOCATION,Read Count=NOTES");
  ASSERT_EQ(overrides.error, "");
  Mapping mapping = MapColumns(header, Layout::kGoodreads, overrides.list);
  EXPECT_EQ(mapping.error, "");
  // The named Author column is AUTHOR; Author l-f, which the layout prefers, gives way.
  EXPECT_EQ(mapping.columns[2].field, Field::kAuthor);
  // An override replaces the layout's rule for the column as well as its field.
  EXPECT_EQ(mapping.columns[2].rule, Rule::kName);
  EXPECT_EQ(mapping.columns[3].field, Field::kNone);
  // Author l-f, at 3, is now reported as a duplicate, although the layout alone keeps it beside
  // Author.
  EXPECT_EQ(mapping.duplicates, (std::vector<size_t>{3}));
  // Column 18 is Exclusive Shelf, so with this override no row can be marked as wanted by its
  // shelf.
  EXPECT_EQ(mapping.columns[18].field, Field::kNone);
  // The layout ignores Spoiler, so an override can also bring in a column that would otherwise be
  // dropped.
  EXPECT_EQ(mapping.columns[20].field, Field::kLocation);
  EXPECT_EQ(mapping.columns[22].rule, Rule::kHtmlNotes);  // Goodreads notes are HTML
  // Read Count, at 22, takes its place after Private Notes, at 21, and before My Review, at 19.
  EXPECT_EQ(mapping.note_columns, (std::vector<size_t>{21, 22, 19}));

  // Column names are matched whole: "Shelf" finds neither Exclusive Shelf nor Bookshelves, and a
  // name not found is an error instead of being passed over.
  Mapping missing = MapColumns(header, Layout::kGoodreads, {{"Shelf", Field::kLocation}});
  EXPECT_EQ(missing.error, "--map: the file has no column \"Shelf\"");
}

}  // namespace
}  // namespace layouts
