// The grid: the application's PLAIN view, rows and scrolling, colours of deleted records, column
// widths and movement, and the keys PLAIN ignores.
#include <gtest/gtest.h>

#include "browse_fixture.h"

namespace browse_test {
namespace {

// Sends scripted keys to the browser and compares the text screen, the cursor and the current
// record with what is expected. A script is a list of pairs, a check and the keys sent after it,
// so a check sees the result of the pair before it, and a null check only sends keys. Scripts that
// open the grid finish with Esc or Enter, since the browse call returns only when the user leaves.
// Text takes a row and then an inclusive range of columns, while AttrAt takes the column before
// the row, both counted from 1. Loops over cases restart first, so that one case leaves nothing
// for the next.
class BrowseGridTest : public BrowseTest {};

// The data rows of the application's window are rows 5 to 20.
constexpr int kTopRow = 5, kBottomRow = 20;

// The option word is accepted in either case. The frame takes rows 3 and 21 and the headings row
// 4, which leaves rows 5 to 20 for records 1 to 16.
TEST_F(BrowseGridTest, PlainInTheApplicationWindowShowsSixteenRowsUnderHeadings) {
  for (const char* options : {"PLAIN", "plain"}) {
    SCOPED_TRACE(options);
    Restart();
    MakeBooks(40);
    ApplicationWindow();
    // The expectations sit inside a callback, so a browse that returned without running it would
    // pass unnoticed. The flag turns that into a failure.
    bool looked = false;
    EXPECT_TRUE(Browse(options, {{[&] {
                                    looked = true;
                                    EXPECT_EQ(Text(4, 5, 10), "AUTHOR") << Screen();
                                    EXPECT_EQ(Text(4, 18, 22), "TITLE");
                                    // AUTHOR fills columns 5 to 10 of a column 12 wide, and the
                                    // rule fills the rest of the heading row. The cast is needed
                                    // because a signed char would hold 0xC4 as a negative number.
                                    EXPECT_EQ(static_cast<uint8_t>(Text(4, 11, 11)[0]), 0xC4);
                                    EXPECT_EQ(Text(3, 4, 4), "\xDA");  // the frame
                                    for (int i = 0; i < 16; ++i) {
                                      EXPECT_TRUE(RowShows(kTopRow + i, i + 1)) << i;
                                    }
                                    // AUTHOR is 12 wide from column 5, so its separator stands at
                                    // 5 + 12 = 17 and TITLE begins at 18. The separator has a
                                    // colour of its own.
                                    EXPECT_EQ(Text(kTopRow, 17, 17), "\xB3");
                                    EXPECT_EQ(AttrAt(17, kTopRow), 0x08);
                                    EXPECT_FALSE(OnScreen("BROWSE"));   // no status line
                                    EXPECT_FALSE(OnScreen("F2=Edit"));  // no key line
                                    EXPECT_EQ(Text(21, 4, 4), "\xC0");
                                  },
                                  kEsc}}));
    EXPECT_TRUE(looked);
  }
}

// The first Down puts the highlight on record 2, and the screen saved there is the yardstick for
// the ignored keys. Only the last Down counts, so Enter leaves the table on record 3.
TEST_F(BrowseGridTest, PlainIgnoresFunctionKeysDeleteAndTypingAndEndsOnTheHighlightedRecord) {
  MakeBooks(40);
  ApplicationWindow();
  std::string before;
  std::string ignored;
  for (int n = 1; n <= 10; ++n) ignored += F(n);
  // Ctrl+U is the delete key of the full view, so it belongs with the keys that must have no
  // effect here.
  ignored += kCtrlU;
  EXPECT_TRUE(Browse("PLAIN", {{nullptr, kDown},
                               {[&] { before = Screen(); }, ignored},
                               // A typed letter is dropped with everything typed after it.
                               {[&] { EXPECT_EQ(Screen(), before); }, "x" + kDown + kDown},
                               {[&] {
                                  EXPECT_EQ(Screen(), before);
                                  EXPECT_EQ(table::RecNo(), 2);
                                },
                                kDown + kEnter}}));
  EXPECT_EQ(table::RecNo(), 3);
  EXPECT_EQ(forms::LastKey(), '\r');
  EXPECT_FALSE(table::Deleted());
  // Record 2 was current while the ignored keys and the letter arrived, so this is the record that
  // a stray edit would have changed. The text comes back padded to the field's 12 characters.
  table::GO(2);
  EXPECT_EQ(table::FieldText(kAuthor), "Author 02   ");
  // Leaving the browser must take back every window and colour it pushed and restore the
  // coordinate mode, or the caller's next drawing would land in the wrong place.
  EXPECT_EQ(screen::WindowStackDepth(), 0);
  EXPECT_EQ(screen::ColorStackDepth(), 0);
  EXPECT_EQ(screen::CoordMode(), 0);
}

// With 3 records in 16 rows nothing needs to scroll. Up on record 1 and a third Down on record 3
// must move neither the record nor the cursor, which stays on row 5 + 2 = 7.
TEST_F(BrowseGridTest, UpOnTheFirstAndDownOnTheLastRecordStay) {
  MakeBooks(3);
  ApplicationWindow();
  EXPECT_TRUE(Browse("PLAIN", {{nullptr, kUp},
                               {[] {
                                  EXPECT_EQ(table::RecNo(), 1);
                                  EXPECT_TRUE(RowShows(kTopRow, 1));
                                },
                                kDown + kDown},
                               {nullptr, kDown},
                               {[] {
                                  EXPECT_EQ(table::RecNo(), 3);
                                  EXPECT_TRUE(RowShows(kTopRow + 2, 3));
                                  EXPECT_EQ(screen::WhereY(), kTopRow + 2);
                                },
                                kEsc}}));
  EXPECT_EQ(table::RecNo(), 3);
}

// End puts record 40 on the top row instead of filling the window with the records before it. Up
// then pushes it down a row to make room for record 39.
TEST_F(BrowseGridTest, EndShowsTheLastRecordAloneThenUpScrollsOneIn) {
  MakeBooks(40);
  ApplicationWindow();
  EXPECT_TRUE(Browse("PLAIN", {{nullptr, kEnd},
                               {[] {
                                  EXPECT_TRUE(RowShows(kTopRow, 40)) << Screen();
                                  EXPECT_EQ(Text(kTopRow + 1, 5, 16), std::string(12, ' '));
                                  // Rows below the last record are blank in their cells but still
                                  // carry the column separators.
                                  EXPECT_EQ(Text(kTopRow + 1, 17, 17), "\xB3");
                                },
                                kUp},
                               {[] {
                                  EXPECT_TRUE(RowShows(kTopRow, 39));
                                  EXPECT_TRUE(RowShows(kTopRow + 1, 40));
                                  EXPECT_EQ(table::RecNo(), 39);
                                },
                                kEsc}}));
}

// Pages overlap by one record. From records 1 to 16, PgDn brings the bottom record to the top,
// giving 16 to 31, and PgUp puts record 16 back on the bottom row, giving 1 to 16.
TEST_F(BrowseGridTest, PageDownAndPageUpMoveByAWindow) {
  MakeBooks(40);
  ApplicationWindow();
  EXPECT_TRUE(Browse("PLAIN", {{nullptr, kPgDn},
                               {[] {
                                  EXPECT_EQ(table::RecNo(), 16);
                                  for (int i = 0; i < 16; ++i) {
                                    EXPECT_TRUE(RowShows(kTopRow + i, 16 + i)) << i;
                                  }
                                },
                                kPgUp},
                               {[] {
                                  // The old top record on the bottom row, the first current.
                                  EXPECT_EQ(table::RecNo(), 1);
                                  EXPECT_TRUE(RowShows(kTopRow, 1));
                                  EXPECT_TRUE(RowShows(kBottomRow, 16));
                                  EXPECT_EQ(screen::WhereY(), kTopRow);
                                },
                                kEsc}}));
}

// End and two Ups leave records 38 to 40 in the window with 38 current. No further page follows,
// so PgDn must leave both the picture and the record alone.
TEST_F(BrowseGridTest, PageDownNearTheEndChangesNothing) {
  MakeBooks(40);
  ApplicationWindow();
  std::string before;
  EXPECT_TRUE(Browse("PLAIN", {{nullptr, kEnd + kUp + kUp},
                               {[&] { before = Screen(); }, kPgDn},
                               {[&] {
                                  EXPECT_EQ(Screen(), before);
                                  EXPECT_EQ(table::RecNo(), 38);
                                },
                                kEsc}}));
}

TEST_F(BrowseGridTest, DeletedRecordsInTheirColoursAndDelOnTheStatusLine) {
  struct {
    bool monochrome;
    uint8_t deleted, current_deleted;
  } cases[] = {{false, 0x40, 0x4E}, {true, 0x08, 0x70}};  // monochrome: dim, and reverse
  for (const auto& c : cases) {
    SCOPED_TRACE(c.monochrome);
    Restart(c.monochrome);
    MakeBooks(5);
    table::GO(2);
    table::DeleteRec();
    // Deleting needed record 2 to be current. Going back to the top makes the browse open on
    // record 1, so that the deleted row is first seen without the highlight.
    table::GoTop();
    // The whole screen: key line 1, headings 2, data rows 3-23, status line 24, prompt 25.
    EXPECT_TRUE(Browse("", {{[&] {
                               EXPECT_EQ(Text(24, 77, 79), "   ");
                               EXPECT_EQ(Text(24, 1, 13), "BROWSE \xBA<C:>\xBA");
                               EXPECT_EQ(AttrAt(2, 4), c.deleted);  // deleted, not current
                               EXPECT_EQ(AttrAt(20, 4), c.deleted);  // the title cell
                               EXPECT_EQ(AttrAt(14, 3), 0x07);
                               EXPECT_EQ(AttrAt(1, 3), 0x70);  // the current cell
                             },
                             kDown},
                            {[&] {
                               EXPECT_EQ(Text(24, 77, 79), "Del");
                               EXPECT_EQ(AttrAt(1, 4), c.current_deleted);
                               // The highlight covers one cell, not the row: on the current record
                               // the title cell at column 14 keeps the plain deleted colour.
                               EXPECT_EQ(AttrAt(14, 4), c.deleted);
                               EXPECT_EQ(AttrAt(1, 3), 0x07);
                               EXPECT_TRUE(OnRow(24, "Rec:2/5"));
                             },
                             kEsc}}));
  }
}

// The heading has 16 characters, so the column takes columns 1 to 16, its separator 17, and TITLE
// starts at 18. A heading follows its field name directly, in quotes.
TEST_F(BrowseGridTest, HeadingWidensItsColumn) {
  MakeBooks(3);
  EXPECT_TRUE(Browse("FIELDS[CODE\"Code of the book\" TITLE]",
                     {{[] {
                         EXPECT_EQ(Text(2, 1, 16), "Code of the book");
                         EXPECT_EQ(Text(3, 17, 17), "\xB3");
                         EXPECT_EQ(Text(2, 18, 22), "TITLE");
                       },
                       kEsc}}));
}

// The scripts are empty because the browser must return before it reads a key. It still reports
// success and draws no headings.
TEST_F(BrowseGridTest, EmptyTableOrEndOfFileReturnsAtOnce) {
  MakeBooks(0);
  EXPECT_TRUE(Browse("", {}));
  EXPECT_FALSE(OnScreen("AUTHOR"));
  // The empty table is closed before a new one is made in its place.
  table::USE("");
  MakeBooks(2);
  table::GoBottom();
  // One skip past the last record puts the table at end of file, although it has records.
  table::SKIP(1);
  EXPECT_TRUE(Browse("", {}));
  EXPECT_FALSE(OnScreen("AUTHOR"));
}

// The four columns take 12 + 15 + 20 + 20 and three separators, 70 of the 72 inner columns, so a
// fifth can only come in by scrolling.
TEST_F(BrowseGridTest, ColumnsScrollOneAtATimeAndByPages) {
  MakeBooks(3);
  ApplicationWindow();
  // AUTHOR 12, TITLE 15, SUBJECT 20, PUBLISHER 20 fit in 72 columns; CITY does not.
  std::string right4 = kRight + kRight + kRight + kRight;
  EXPECT_TRUE(Browse("PLAIN", {{nullptr, right4},
                               {[] {
                                  // CITY would not fit: the columns scrolled by one.
                                  EXPECT_EQ(Text(4, 5, 9), "TITLE") << Screen();
                                  // The first shown column starts at 5; TITLE takes 15 + 1 and
                                  // SUBJECT 20 + 1, so 42 is where the third shown column starts.
                                  EXPECT_EQ(screen::WhereX(), 5 + 16 + 21);
                                },
                                kCtrlRight},
                               {[] {
                                  EXPECT_EQ(Text(4, 5, 8), "CITY") << Screen();
                                  EXPECT_EQ(screen::WhereX(), 5);
                                },
                                kCtrlLeft},
                               {[] {
                                  // AUTHOR to PUBLISHER fit before CITY again.
                                  EXPECT_EQ(Text(4, 5, 10), "AUTHOR") << Screen();
                                  // Paging left also moves the cursor to the first column shown.
                                  // The Left sent next therefore has nowhere to go, and the Right
                                  // after it reaches TITLE at 5 + 12 + 1 = 18.
                                  EXPECT_EQ(screen::WhereX(), 5);
                                },
                                kLeft + kRight},
                               {[] {
                                  EXPECT_EQ(Text(4, 5, 10), "AUTHOR");
                                  EXPECT_EQ(screen::WhereX(), 18);
                                },
                                kEsc}}));
}

// Ctrl+Right pages only the columns that are not locked. With AUTHOR locked, CITY lands beside it
// at 18; with no lock, CITY itself moves to the left edge.
TEST_F(BrowseGridTest, LockedColumnsStayAtTheLeft) {
  struct {
    const char* options;
    const char* heading_at_5;
    // The first four letters of the second heading. They stand at 18 only after AUTHOR; the other
    // cases have a first column 15 wide, which puts them at 5 + 15 + 1 = 21.
    const char* heading_at_18;
  } cases[] = {
      {"PLAIN LOCK 1", "AUTHOR", "CITY"},
      {"PLAIN LOCK 99", "CITY", "CODE"},  // more than the fields: no lock
      {"PLAIN FIELDS[TITLE AUTHOR] LOCK 5", "TITLE", "AUTH"},  // every column locked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    Restart();
    MakeBooks(3);
    ApplicationWindow();
    EXPECT_TRUE(
        Browse(c.options, {{nullptr, kCtrlRight},
                           {[&] {
                              EXPECT_EQ(Text(4, 5, 4 + strlen(c.heading_at_5)), c.heading_at_5)
                                  << Screen();
                              if (std::string(c.heading_at_5) == "AUTHOR") {
                                EXPECT_EQ(Text(4, 18, 21), c.heading_at_18);
                              } else {
                                EXPECT_EQ(Text(4, 21, 24), c.heading_at_18);
                              }
                            },
                            kEsc}}));
  }
}

// An unlocked first field is scrolled to the left edge, or next to the locked columns, even where
// it would have fitted without scrolling, as in the list of TITLE and CITY. A first field that is
// itself locked leaves the cursor on the first column.
TEST_F(BrowseGridTest, FirstFieldStartsInItsColumnUnlessLocked) {
  struct {
    const char* options;
    int cursor_x;
    const char* heading_at_5;
  } cases[] = {
      {"PLAIN FIRSTFIELD=CITY", 5, "CITY"},
      {"PLAIN LOCK 2 FIRSTFIELD=TITLE", 5, "AUTHOR"},
      {"PLAIN LOCK 1 FIRSTFIELD=CITY", 18, "AUTHOR"},
      {"PLAIN FIELDS[TITLE CITY] FIRSTFIELD=CITY", 5, "CITY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    Restart();
    MakeBooks(3);
    ApplicationWindow();
    EXPECT_TRUE(Browse(c.options, {{[&] {
                                      EXPECT_EQ(screen::WhereX(), c.cursor_x) << Screen();
                                      EXPECT_EQ(Text(4, 5, 4 + strlen(c.heading_at_5)),
                                                c.heading_at_5);
                                    },
                                    kEsc}}));
  }
}

// Commas and blanks both separate names, and case does not matter. A repeated name gives one
// column and an unknown name is dropped without an error.
TEST_F(BrowseGridTest, FieldListsChooseOrderAndHeadings) {
  const std::string rule(1, '\xC4');
  struct {
    const char* options;
    // The text spans the full row where one column is left: 5 letters and 75 rule characters make
    // 80, as do 12 and 68. That proves no second heading follows.
    std::string headings;  // the heading row from column 1
  } cases[] = {
      {"FIELDS[TITLE,AUTHOR]", "TITLE" + std::string(11, '\xC4') + "AUTHOR" + rule},
      {"FIELDS[TITLE TITLE]", "TITLE" + std::string(75, '\xC4')},
      {"fields [title\"My own title\" nosuch]", "My own title" + std::string(68, '\xC4')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    Restart();
    MakeBooks(3);
    EXPECT_TRUE(Browse(
        c.options,
        {{[&] { EXPECT_EQ(Text(2, 1, c.headings.size()), c.headings) << Screen(); }, kEsc}}));
  }
}

// A refused window leaves the one before it in force, so the bottom stays at 25 until the first
// size that is accepted. Framed from row 3 to 9 there are five inner rows, just enough for one
// data row.
TEST_F(BrowseGridTest, BrowseWindowRefusesWindowsWithoutDataRows) {
  const browse::Window start = browse::CurrentWindow();
  EXPECT_EQ(start.right, 80);
  EXPECT_EQ(start.bottom, 25);
  browse::BrowseWindow(4, 3, 77, 6, 0, "");  // bottom = top + 3
  EXPECT_EQ(browse::CurrentWindow().bottom, 25);
  browse::BrowseWindow(4, 3, 4, 20, 0, "");  // left = right
  EXPECT_EQ(browse::CurrentWindow().bottom, 25);
  // Framed, four inner rows: no data row below key line, headings, status and prompt line.
  browse::BrowseWindow(4, 3, 77, 8, 1, "");
  EXPECT_EQ(browse::CurrentWindow().bottom, 25);
  browse::BrowseWindow(4, 3, 77, 9, 1, "");
  EXPECT_EQ(browse::CurrentWindow().bottom, 9);
  // Under this convention the numbers are read as top, left, bottom, right and raised by one: 2,
  // 3, 20, 76 becomes top 3, left 4, bottom 21, right 77. It is set back at once because it
  // outlasts the call.
  screen::SetCoordConvention(1);
  browse::BrowseWindow(2, 3, 20, 76, 1, "T");  // (top, left, bottom, right) from 0
  screen::SetCoordConvention(0);
  const browse::Window& w = browse::CurrentWindow();
  EXPECT_EQ(w.left, 4);
  EXPECT_EQ(w.top, 3);
  EXPECT_EQ(w.right, 77);
  EXPECT_EQ(w.bottom, 21);
  EXPECT_EQ(w.title, "T");
}

// The argument is added to a running count and the new count returned. A step below zero sets the
// error and leaves the count at 0, which is why adding 2 afterwards gives 2 and not 1.
TEST_F(BrowseGridTest, PopBrowseCountsAndRefusesGoingBelowZero) {
  EXPECT_EQ(browse::PopBrowse(0), 0);
  EXPECT_EQ(browse::PopBrowse(-1), 0);
  EXPECT_EQ(errors::ErrorCode(), 220);
  EXPECT_EQ(errors::ErrorMessage(), "Mis-matched PopBrowse");
  EXPECT_EQ(browse::PopBrowse(2), 2);
  EXPECT_EQ(browse::PopBrowse(-1), 1);
}

}  // namespace
}  // namespace browse_test
