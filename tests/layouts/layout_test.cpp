// Layouts told apart by their header rows, and the texts that name them.
#include "layouts/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace layouts {
namespace {

// Checks that a header row alone decides the layout, then the texts tied to each layout and the
// folding of column names. Headers come from the first record of a fixture file or from Split,
// which knows nothing of quotes and so suits only names without the separator inside. Split keeps
// empty names, and an empty line gives one empty name rather than none.
std::vector<std::string> Split(const std::string& line, char separator = ',') {
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t end; (end = line.find(separator, start)) != std::string::npos; start = end + 1) {
    names.push_back(line.substr(start, end - start));
  }
  names.push_back(line.substr(start));
  return names;
}

// Order, case and spaces around a name do not matter: the shuffled Goodreads header is known by
// three of its names, Exclusive Shelf, Author l-f and My Rating. With only Author l-f and
// Bookshelves the answer stays generic, as it does for an empty header.
TEST(LayoutTest, RecognisedByColumnNames) {
  struct Case {
    const char* name;
    std::vector<std::string> header;
    Layout layout;
  } cases[] = {
      {"the services' own files", ReadFixture("goodreads.csv").records[0], Layout::kGoodreads},
      {"", ReadFixture("goodreads_31.csv").records[0], Layout::kGoodreads},
      {"", ReadFixture("librarything.tsv").records[0], Layout::kLibraryThing},
      {"", ReadFixture("calibre.csv").records[0], Layout::kCalibre},
      {"", ReadFixture("libib.csv").records[0], Layout::kLibib},
      {"a spreadsheet", ReadFixture("utf16le.csv").records[0], Layout::kGeneric},
      {"calibre, the order of its documentation",
       Split("author_sort,authors,comments,cover,formats,id,identifiers,isbn,languages,"
             "library_name,pubdate,publisher,rating,series,series_index,size,tags,timestamp,title,"
             "title_sort,uuid"),
       Layout::kCalibre},
      {"calibre, an older order",
       Split("authors,author_sort,rating,library_name,timestamp,title,uuid,#genre"),
       Layout::kCalibre},
      {"libib without id and collection",
       Split("item_type,title,creators,first_name,last_name,ean_isbn13,upc_isbn10,description,"
             "publisher,publish_date,group,tags,notes,price,length,number_of_discs,"
             "number_of_players,age_group,ensemble,aspect_ratio,esrb,rating,review,review_date,"
             "status,began,completed,added,copies"),
       Layout::kLibib},
      {"goodreads in capitals, shuffled",
       Split("EXCLUSIVE SHELF,TITLE, AUTHOR L-F ,MY RATING,ISBN"), Layout::kGoodreads},
      {"the catalogue's fields",
       Split("AUTHOR,COAUTHOR,TITLE,SUBJECT,EDITION,PUBLISHER,YEAR,CITY,SOURCE,CONDITION,COST,"
             "VALUE,BUY_DATE,VALUE_DATE,REFERENCE,LOCATION,LOANED_TO,KEY1,KEY2,NOTE1,NOTE2,NOTE3,"
             "NOTE4,NOTE5,NOTE6,MARK"),
       Layout::kGeneric},
      {"two names of one service are not enough", Split("Title,Author l-f,Bookshelves,ISBN"),
       Layout::kGeneric},
      {"", Split("Title,Author,ISBN,Date Added,Tags,Price"), Layout::kGeneric},
      {"", {}, Layout::kGeneric},
  };
  for (const Case& c : cases) {
    // Several cases have no name, so the number of columns is printed to tell them apart.
    EXPECT_EQ(Recognise(c.header), c.layout) << c.name << " " << c.header.size();
  }
}

TEST(LayoutTest, Texts) {
  struct Case {
    Layout layout;
    const char* name;
    const char* read_as;
    const char* want_note;
  } cases[] = {
      {Layout::kGoodreads, "goodreads", "Read as a Goodreads library export", "Goodreads to-read"},
      {Layout::kLibraryThing, "librarything", "Read as a LibraryThing export",
       "LibraryThing Wishlist"},
      {Layout::kCalibre, "calibre", "Read as a Calibre catalogue", ""},
      {Layout::kLibib, "libib", "Read as a Libib export", ""},
      {Layout::kGeneric, "generic", "Read as a spreadsheet (columns by name)", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LayoutName(c.layout), c.name);
    // LayoutNamed has to undo LayoutName for each layout.
    EXPECT_EQ(LayoutNamed(c.name), c.layout);
    EXPECT_EQ(ReadAsText(c.layout), c.read_as);
    // Only Goodreads and LibraryThing have a text for wanted books; the others give an empty one.
    EXPECT_EQ(WantNote(c.layout), c.want_note);
  }
  // The lookup ignores case, and an unknown name gives nullopt rather than falling back to
  // generic.
  EXPECT_EQ(LayoutNamed("GoodReads"), Layout::kGoodreads);
  EXPECT_EQ(LayoutNamed("excel"), std::nullopt);
}

// Case is folded, underscores count as spaces, runs of spaces become one and the ends are trimmed,
// so "BUY_DATE" and "Buy Date" meet as "buy date". Hyphens and # stay.
TEST(LayoutTest, ColumnKey) {
  EXPECT_EQ(ColumnKey(" Author_Sort "), "author sort");
  EXPECT_EQ(ColumnKey("ean_isbn13"), "ean isbn13");
  EXPECT_EQ(ColumnKey("Date  Added"), "date added");
  EXPECT_EQ(ColumnKey("BUY_DATE"), "buy date");
  EXPECT_EQ(ColumnKey("Author l-f"), "author l-f");
  EXPECT_EQ(ColumnKey("#genre"), "#genre");
  // The underscore becomes a space first and is then trimmed away with the others, leaving
  // nothing.
  EXPECT_EQ(ColumnKey(" _ "), "");
}

}  // namespace
}  // namespace layouts
