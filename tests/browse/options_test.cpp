// The option text: which lines the window shows, the key line's entries, the status line, the
// data definition with computed columns, and memo columns.
#include <gtest/gtest.h>

#include "browse_fixture.h"

namespace browse_test {
namespace {

// Checks how the option text and the data definition shape the whole-screen browser, with the same
// scripts of checks and keys as the grid tests. Options decide which of the key, status and prompt
// lines exist, and the data rows take up the space that is freed. A data definition is a callback
// that fills in a shared record for the column number it finds there. It is registered before the
// browse starts, and the browser then calls it for the columns and their values.
class BrowseOptionsTest : public BrowseTest {};

// Dropping the key line moves the headings and first record up a row, while dropping the status or
// prompt line adds a row at the bottom. With all three gone, rows 2 to 25 hold 24 records.
TEST_F(BrowseOptionsTest, LinesShownFollowTheOptions) {
  struct {
    const char* options;
    int heading_row;
    int first_data_row;
    int last_data_row;
    int status_row;  // 0: none
  } cases[] = {
      {"", 2, 3, 23, 24},
      {"NOMENU", 1, 2, 23, 24},
      {"NOSTATUS", 2, 3, 24, 0},
      {"NOPROMPT", 2, 3, 24, 25},
      {"NOMENU NOSTATUS NOPROMPT", 1, 2, 25, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    Restart();
    MakeBooks(40);
    EXPECT_TRUE(Browse(c.options, {{[&] {
                                      EXPECT_EQ(Text(c.heading_row, 1, 6), "AUTHOR") << Screen();
                                      EXPECT_TRUE(RowShows(c.first_data_row, 1));
                                      // By default rows 3 to 23 give 21 records, so Author 21 is
                                      // on the last row and Author 22 must not show. The 40 books
                                      // outnumber the rows in every case, so that next record does
                                      // exist.
                                      int last = c.last_data_row - c.first_data_row + 1;
                                      EXPECT_TRUE(RowShows(c.last_data_row, last));
                                      EXPECT_FALSE(OnScreen("Author " + Two(last + 1)));
                                      if (c.status_row != 0) {
                                        EXPECT_EQ(Text(c.status_row, 1, 6), "BROWSE");
                                      } else {
                                        EXPECT_FALSE(OnScreen("BROWSE"));
                                      }
                                    },
                                    kEsc}}));
  }
}

// Find is offered only once an index is open, and F7 only with COMMAND. NOMODIFY takes away the
// entries that delete, edit, append and pack.
TEST_F(BrowseOptionsTest, KeyLineLeavesOutTheForbiddenCommands) {
  MakeBooks(3);
  EXPECT_TRUE(Browse("", {{[] {
                             EXPECT_EQ(base::RTrim(Text(1)),
                                       "^U=Delete Enter/ESC=Quit F2=Edit F3=Append F4=Pack "
                                       "F5=GoTo F8=Search");
                             // The trimmed text ends well before column 80, but the reverse bar
                             // must run to the edge.
                             EXPECT_EQ(AttrAt(80, 1), 0x70);
                           },
                           kEsc}}));
  IndexByAuthor();
  EXPECT_TRUE(Browse("NOMODIFY COMMAND",
                     {{[] {
                         EXPECT_EQ(base::RTrim(Text(1)),
                                   "Enter/ESC=Quit F5=GoTo F6=Find F7=Command F8=Search");
                       },
                       kEsc}}));
}

// Offsets into the string count from 0, so offset 75 is screen column 76 and the three blanks
// after the bar are columns 77 to 79, where a deleted record shows its mark. The key length of 12
// is the width of AUTHOR.
TEST_F(BrowseOptionsTest, StatusLineShowsAliasIndexKeyAndRecord) {
  MakeBooks(3);
  IndexByAuthor();
  EXPECT_TRUE(Browse("", {{[] {
                             std::string status = Text(24);
                             EXPECT_EQ(status.substr(13, 12), "BOOKS       ") << Screen();
                             EXPECT_EQ(status.substr(26, 7), "AUTHORS");
                             EXPECT_EQ(status.substr(38, 8), "\xBAKL: 12\xBA");
                             EXPECT_EQ(status.substr(46, 9), "Author 01");
                             EXPECT_EQ(status.substr(55, 18), "\xBARec:1/3          ");
                             EXPECT_EQ(status.substr(75, 4), "\xBA   ");
                           },
                           kEsc}}));
}

// Column 1 is computed from the year of whichever record is current, so its value differs from row
// to row. Column 2 names a real field but forbids editing. For other numbers the record is left as
// it was found.
void Definition() {
  browse::DataDefinition& r = browse::DataDefinitionRecord();
  switch (r.column) {
    case 1:
      r.heading = "Born";
      r.value = "~" + base::RTrim(table::FieldText(kYear));
      return;
    case 2:
      r.field_name = "TITLE";
      r.heading = "Book title";
      r.read_only = true;
      return;
    default:
      return;
  }
}

void BadDefinition() {
  browse::DataDefinition& r = browse::DataDefinitionRecord();
  if (r.column == 1) r.field_name = "NOSUCH";
}

// A letter typed on the computed column is dropped silently, while the read-only field answers
// with a message. Neither counts as an error, so the code stays 0.
TEST_F(BrowseOptionsTest, DataDefinitionGivesComputedAndReadOnlyColumns) {
  MakeBooks(3);
  browse::SetDataDefinition(1, &Definition);
  EXPECT_TRUE(Browse("", {{[] {
                             // The literal is split because a hex escape takes in all hex digits
                             // that follow, and the B of Book would be read as part of it. The
                             // value ~1901 is 5 wide, so the heading is ruled through column 6 and
                             // the next starts at 7.
                             EXPECT_EQ(Text(2, 1, 16),
                                       "Born\xC4\xC4"
                                       "Book title")
                                 << Screen();
                             EXPECT_EQ(Text(3, 1, 6), "~1901\xB3");
                             EXPECT_EQ(Text(4, 1, 15), "~1902\xB3Title 02 ");
                           },
                           "x"},
                          {[] { EXPECT_FALSE(OnScreen("not permitted")); }, kRight + "x"},
                          {[] { EXPECT_TRUE(OnScreen("Editing this field not permitted.")); }, "k"},
                          {nullptr, kEsc}}));
  EXPECT_EQ(errors::ErrorCode(), 0);
}

// The script is empty because the browser gives up before reading a key. It still returns true, so
// the failure shows only in the error code and the message, which names the column.
TEST_F(BrowseOptionsTest, DataDefinitionNamingNoFieldIsError220) {
  MakeBooks(3);
  browse::SetDataDefinition(1, &BadDefinition);
  EXPECT_TRUE(Browse("", {}));
  EXPECT_EQ(errors::ErrorCode(), 220);
  EXPECT_EQ(errors::ErrorMessage(), "Invalid field name specified in DataDefinition, column #1");
}

// Ctrl+Home, a letter and F2 must neither open a form nor move the cursor. The mark is 5 wide with
// its separator at 6, so Tab goes to TITLE at 7 and Shift+Tab back to 1.
TEST_F(BrowseOptionsTest, MemoColumnsShowTheirMarkAndAreNotEdited) {
  MakeBooks(3);
  EXPECT_TRUE(
      Browse("FIELDS[NOTES TITLE]",
             {{[] { EXPECT_EQ(Text(3, 1, 6), "memo \xB3"); }, Ext(119) + "x" + F(2)},  // Ctrl+Home
              {[] {
                 EXPECT_FALSE(forms::InForm());
                 EXPECT_EQ(screen::WhereX(), 1);
               },
               "\t"},
              {[] { EXPECT_EQ(screen::WhereX(), 7); }, Ext(15)},  // Shift+Tab
              {[] { EXPECT_EQ(screen::WhereX(), 1); }, kEsc}}));
  // The keys sent on the memo column must not have added a record either.
  EXPECT_EQ(table::RecCount(), 3);
}

}  // namespace
}  // namespace browse_test
