// The commands: refusals and their texts, edit in place with the field's own width and the
// window following the record in index order, append, pack, delete, go to, find, search and
// the change of the option text.
#include <gtest/gtest.h>

#include "browse_fixture.h"

namespace browse_test {
namespace {

// Drives the browser through its commands with scripted keys and checks the screen, the current
// record and the table. Each test fills the scratch table, sets an index, filter or deletion marks
// where it needs them, and passes Browse a list of steps. A step's check sees the result of the
// keys fed by the steps before it, then its own keys are fed. Browse returns true only if the
// browser ended by itself, so a script without a closing Esc tests that a command ends the browse.
class BrowseCommandTest : public BrowseTest {};

const std::string kClear = kHome + "\x19";  // Home, then Ctrl+Y: the field becomes blanks

// The whole screen: data rows 3-23, status line 24, prompt line 25.
constexpr int kPromptRow = 25;

// Goes back to the record it started from, because checks also call it while the browser is
// running and works on the current record. Only trailing blanks are removed, so right-aligned
// numbers keep their leading ones.
std::string Field(int record, int field) {
  int32_t at = table::RecNo();
  table::GO(record);
  std::string text = base::RTrim(table::FieldText(field));
  table::GO(at);
  return text;
}

TEST_F(BrowseCommandTest, RefusedCommandsShowTheirTextUnlessNoPrompt) {
  struct {
    const char* options;
    std::string keys;
    const char* text;
  } cases[] = {
      {"", F(6), "No Open Index. Finding records not permitted. Press any key..."},
      {"", F(7), "Altering BROWSE Command not permitted. Press any key..."},
      {"NOAPPEND", F(3), "Appending Records not permitted. Press any key..."},
      {"NOMODIFY", F(3), "Appending Records not permitted. Press any key..."},
      {"NOPACK", F(4), "Packing not permitted. Press any key..."},
      {"NODELETE", kCtrlU, "Deleting Records not permitted. Press any key..."},
      {"FIELDS[-TITLE]", "x", "Editing this field not permitted. Press any key..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options + std::string(" ") + c.text);
    // Each case needs fresh modules and a newly made table, since the loop runs inside a single
    // test and SetUp runs only once.
    Restart();
    MakeBooks(3);
    std::string before;
    // The Down is fed together with the refused command, so it is already waiting when the message
    // appears. If it were not discarded, it would answer the message or move to record 2; "k" is
    // the key that answers it.
    EXPECT_TRUE(Browse(c.options, {{[&] { before = Text(kPromptRow); }, c.keys + kDown},
                                   {[&] {
                                      EXPECT_EQ(Text(kPromptRow, 1, strlen(c.text)), c.text);
                                      EXPECT_EQ(AttrAt(1, kPromptRow), 0x0E);
                                      // Columns 1 and 80 together show that the message colour
                                      // covers the whole row, not just the text.
                                      EXPECT_EQ(AttrAt(80, kPromptRow), 0x0E);
                                    },
                                    "k"},
                                   {[&] {
                                      EXPECT_EQ(Text(kPromptRow), before);
                                      // The Down typed after the command was discarded.
                                      EXPECT_EQ(table::RecNo(), 1);
                                    },
                                    kEsc}}));
    EXPECT_EQ(table::RecCount(), 3);
    EXPECT_EQ(Field(1, kTitle), "Title 01");
  }
}

// Without a prompt there is no message to answer, so no step feeds a key for one. Ctrl+U is
// refused and the keys typed behind it, Down included, are dropped, which leaves the screen and
// the record unchanged.
TEST_F(BrowseCommandTest, RefusalsUnderNoPromptOnlyDropTheKeysTyped) {
  MakeBooks(3);
  std::string before;
  EXPECT_TRUE(Browse("NOPROMPT NODELETE NOAPPEND",
                     {{[&] { before = Screen(); }, kCtrlU + kDown + F(3) + F(6)},
                      {[&] {
                         EXPECT_EQ(Screen(), before);
                         EXPECT_EQ(table::RecNo(), 1);
                       },
                       kEsc}}));
  EXPECT_FALSE(table::Deleted());
}

TEST_F(BrowseCommandTest, DeleteAndRecallMarkTheRecord) {
  MakeBooks(3);
  EXPECT_TRUE(Browse("", {{nullptr, kDown + kCtrlU},
                          {[] {
                             EXPECT_TRUE(table::Deleted());
                             EXPECT_EQ(Text(24, 77, 79), "Del");
                             // Column 14 is the start of TITLE and screen row 4 holds record 2.
                             // The cursor is on AUTHOR, so its highlight does not hide the colour
                             // of the deleted row.
                             EXPECT_EQ(AttrAt(14, 4), 0x40);
                           },
                           kCtrlU},
                          {[] {
                             EXPECT_FALSE(table::Deleted());
                             EXPECT_EQ(AttrAt(14, 4), 0x07);
                           },
                           kEsc}}));
}

TEST_F(BrowseCommandTest, DeletingWhileDeletedRecordsAreHiddenTakesTheRecordOutOfTheGrid) {
  MakeBooks(2);
  table::SetHideDeleted(true);
  // The first Ctrl+U hides record 1 and record 2 moves up to the top row. The second one removes
  // the last visible record, so the browse ends without an Esc.
  EXPECT_TRUE(Browse("", {{nullptr, kCtrlU},
                          {[] {
                             EXPECT_EQ(table::RecNo(), 2);
                             EXPECT_TRUE(RowShows(3, 2)) << Screen();
                             EXPECT_FALSE(OnScreen("Author 01"));
                           },
                           kCtrlU}}));
  // Either position is accepted once no visible record is left.
  EXPECT_TRUE(table::dEOF() || table::Deleted());
  table::SetHideDeleted(false);
  table::GO(2);
  EXPECT_TRUE(table::Deleted());
}

TEST_F(BrowseCommandTest, EditStoresTheTypedTextAtTheFieldsOwnWidth) {
  MakeBooks(3);
  // CODE (8 characters) under a 16-character heading: the get is 8 wide, so the eighth
  // character typed ends it and the record is written.
  EXPECT_TRUE(Browse("FIELDS[CODE\"Code of the book\" YEAR]", {{nullptr, "ABCDEFGH"},
                                                               {[] {
                                                                  // No Enter was fed, so a closed form shows that the
                                                                  // eighth character ended the edit.
                                                                  EXPECT_FALSE(forms::InForm());
                                                                  EXPECT_EQ(Field(1, kCode),
                                                                            "ABCDEFGH");
                                                                },
                                                                kEsc}}));
  EXPECT_EQ(Field(1, kCode), "ABCDEFGH");
  // YEAR stands next to CODE and would change if typed characters ran on into the next column.
  EXPECT_EQ(Field(1, kYear), "1901");
}

TEST_F(BrowseCommandTest, EditInAColumnCutByTheWindowKeepsTheFieldsTail) {
  MakeBooks(3);
  // The text has 19 characters and the window shows 15, so "more" lies outside it.
  SetText(kSubject, "Subject 01 and more");
  table::Replace();
  screen::SetExplodeMode(-1);
  browse::BrowseWindow(1, 1, 15, 25, 0, "");
  // Column 16 is read as well: it is blank, though the text has its "m" there, so the column is
  // cut at the window edge. The edit then types over the first character only, and the hidden tail
  // must survive the write.
  EXPECT_TRUE(Browse("FIELDS[SUBJECT]", {{[] { EXPECT_EQ(Text(3, 1, 16), "Subject 01 and  "); },
                                          F(2) + kHome + "Z" + kEnter},
                                         {nullptr, kEsc}}));
  EXPECT_EQ(Field(1, kSubject), "Zubject 01 and more");
}

TEST_F(BrowseCommandTest, EditOfEachFieldTypeWritesTheRecord) {
  MakeBooks(3);
  // YEAR (whole number), PRICE (two decimals), READ (logical), BOUGHT (date), then Esc.
  EXPECT_TRUE(
      Browse("FIELDS[YEAR PRICE READ BOUGHT]", {{nullptr, F(2) + kClear + "2024"},
                                                {nullptr, kRight + F(2) + kClear + "12.5" + kEnter},
                                                {nullptr, kRight + "Y"},
                                                {nullptr, kRight + "03152024"},
                                                {nullptr, kEsc}}));
  EXPECT_EQ(Field(1, kYear), "2024");
  // The price is stored at its width of 7 with two decimals, hence the two leading blanks.
  EXPECT_EQ(Field(1, kPrice), "  12.50");
  EXPECT_EQ(Field(1, kRead), "Y");
  EXPECT_EQ(Field(1, kBought), "03/15/2024");
}

TEST_F(BrowseCommandTest, EditOfTheAuthorInAuthorOrderKeepsTheRecordOnItsRow) {
  MakeBooks(40);
  IndexByAuthor();
  // Record 4 on data row 4 (screen row 6) becomes "Author 30x", between 30 and 31.
  EXPECT_TRUE(Browse("", {{nullptr, kDown + kDown + kDown + F(2) + kClear + "Author 30x" + kEnter},
                          {[] {
                             EXPECT_EQ(table::RecNo(), 4);
                             // The window follows the record to its new place in the index but
                             // leaves it on screen row 6, so the three rows above now show the
                             // authors 28, 29 and 30.
                             EXPECT_TRUE(OnRow(3, "Author 28")) << Screen();
                             // The blank after 30 tells this row from "Author 30x".
                             EXPECT_TRUE(OnRow(5, "Author 30 "));
                             EXPECT_TRUE(OnRow(6, "Author 30x"));
                             EXPECT_TRUE(OnRow(7, "Author 31"));
                             EXPECT_EQ(screen::WhereY(), 6);
                           },
                           kEsc}}));
}

// The same edit as in the test before, but the window stays where it was in the index. Record 4
// has moved behind author 30, so the row it left is filled by author 05 and the cursor goes to the
// top row.
TEST_F(BrowseCommandTest, EditUnderNoFollowKeepsTheWindow) {
  MakeBooks(40);
  IndexByAuthor();
  EXPECT_TRUE(
      Browse("NOFOLLOW", {{nullptr, kDown + kDown + kDown + F(2) + kClear + "Author 30x" + kEnter},
                          {[] {
                             // The record of the top row is current; record 4 left the window.
                             EXPECT_EQ(table::RecNo(), 1);
                             EXPECT_TRUE(OnRow(3, "Author 01")) << Screen();
                             EXPECT_TRUE(OnRow(5, "Author 03"));
                             EXPECT_TRUE(OnRow(6, "Author 05"));
                             EXPECT_EQ(screen::WhereY(), 3);
                           },
                           kEsc}}));
}

// The window hangs on its top record, not on a place in the index. When that record itself gets a
// new key, it stays on row 3 and the rows below show what follows it now.
TEST_F(BrowseCommandTest, EditOfTheTopRecordUnderNoFollowKeepsThatRecordCurrent) {
  MakeBooks(40);
  IndexByAuthor();
  EXPECT_TRUE(Browse("NOFOLLOW", {{nullptr, F(2) + kClear + "Author 30x" + kEnter},
                                  {[] {
                                     EXPECT_EQ(table::RecNo(), 1);
                                     EXPECT_TRUE(OnRow(3, "Author 30x")) << Screen();
                                     EXPECT_TRUE(OnRow(4, "Author 31"));
                                   },
                                   kEsc}}));
}

TEST_F(BrowseCommandTest, AppendAndPackUnderNoPromptDoNotAsk) {
  MakeBooks(3);
  table::GO(2);
  table::DeleteRec();
  table::GoTop();
  // The name is typed right behind F3 and no answer is fed in between; a question would swallow
  // its first letter.
  EXPECT_TRUE(Browse("NOPROMPT", {{nullptr, F(3) + "Zed" + kEnter},
                                  {[] {
                                     EXPECT_EQ(table::RecNo(), 4);
                                     EXPECT_TRUE(OnRow(6, "Zed")) << Screen();
                                   },
                                   F(4)},
                                  {[] {
                                     // Packing removes record 2 and renumbers the ones behind it,
                                     // so the appended record 4 becomes record 3.
                                     EXPECT_EQ(table::RecCount(), 3);
                                     EXPECT_EQ(table::RecNo(), 1);
                                   },
                                   kEsc}}));
  EXPECT_EQ(Field(3, kAuthor), "Zed");
}

// The count is checked after "N" and before the next F3, so an append in spite of the refusal
// would show. The second round answers "Y" and types straight into the new record.
TEST_F(BrowseCommandTest, AppendAsksFirstAndNoKeepsTheTable) {
  MakeBooks(3);
  EXPECT_TRUE(
      Browse("", {{nullptr, F(3)},
                  {[] { EXPECT_EQ(Text(kPromptRow, 1, 26), "Proceed to append record? "); }, "N"},
                  {[] { EXPECT_EQ(table::RecCount(), 3); }, F(3) + "Y" + "New" + kEnter},
                  {[] { EXPECT_EQ(table::RecCount(), 4); }, kEsc}}));
  EXPECT_EQ(Field(4, kAuthor), "New");
}

TEST_F(BrowseCommandTest, AfterAppendEnterMovesFromFieldToFieldUntilAnotherRecord) {
  MakeBooks(3);
  // The columns are one blank apart: AUTHOR takes 12, so TITLE starts at 14, and 15 more put
  // SUBJECT at 30. Up moves to record 3 in the same column, and there Enter ends the edit without
  // moving on.
  EXPECT_TRUE(Browse("NOPROMPT", {{nullptr, F(3) + "Ann" + kEnter},
                                  {[] { EXPECT_EQ(screen::WhereX(), 14); }, "Tale" + kEnter},
                                  {[] { EXPECT_EQ(screen::WhereX(), 30); }, kUp},
                                  {nullptr, "Zz" + kEnter},
                                  {[] {
                                     EXPECT_EQ(screen::WhereX(), 30);
                                     EXPECT_EQ(table::RecNo(), 3);
                                   },
                                   kEsc}}));
  EXPECT_EQ(Field(4, kAuthor), "Ann");
  EXPECT_EQ(Field(4, kTitle), "Tale");
  // Typing replaces the old text from its start, one character at a time, so "Subject 03" keeps
  // all but its first two letters.
  EXPECT_EQ(Field(3, kSubject), "Zzbject 03");
}

// A filter that the appended record fails, both while it is blank and once it is named "Zed".
bool NamedAuthors() {
  return table::FieldText(kAuthor).rfind("Author", 0) == 0;
}

TEST_F(BrowseCommandTest, AppendUnderAFilterEditsTheNewRecord) {
  MakeBooks(5);
  table::Set_Filter_To(&NamedAuthors);
  table::GoTop();
  EXPECT_TRUE(Browse("NOPROMPT", {{nullptr, F(3) + "Zed" + kEnter}, {nullptr, kEsc}}));
  EXPECT_EQ(table::RecCount(), 6);
  EXPECT_EQ(Field(6, kAuthor), "Zed");
  // Had the browser skipped the new record because of the filter, the text would have gone into a
  // visible record such as this one.
  EXPECT_EQ(Field(5, kAuthor), "Author 05");
}

// The answer "Y" is the last key fed: with no record left to show, the browse has to end by
// itself.
TEST_F(BrowseCommandTest, PackingAwayEveryRecordEndsTheBrowse) {
  MakeBooks(3);
  for (int i = 1; i <= 3; ++i) {
    table::GO(i);
    table::DeleteRec();
  }
  table::GoTop();
  EXPECT_TRUE(Browse("", {{nullptr, F(4)},
                          {[] {
                             EXPECT_EQ(Text(kPromptRow, 1, 55),
                                       "Confirm remove all records marked for deletion? (Pack) ");
                           },
                           "Y"}}));
  EXPECT_EQ(table::RecCount(), 0);
  // Ending this way must still undo the colours, windows and coordinate mode that the browse set
  // up.
  EXPECT_EQ(screen::ColorStackDepth(), 0);
  EXPECT_EQ(screen::WindowStackDepth(), 0);
  EXPECT_EQ(screen::CoordMode(), 0);
}

TEST_F(BrowseCommandTest, PackLeavingNoVisibleRecordEndsTheBrowse) {
  MakeBooks(5);
  // Only the records 1 and 2 pass the filter, and both are marked deleted.
  for (int i = 1; i <= 5; ++i) {
    table::GO(i);
    SetText(kAuthor, i <= 2 ? "x" : "y");
    // SetText changes only the record buffer; Replace writes it to the table before GO moves to
    // the next record.
    table::Replace();
    if (i <= 2) table::DeleteRec();
  }
  table::Set_Filter_To([] { return table::FieldText(kAuthor)[0] == 'x'; });
  table::GoTop();
  // Three records remain, but all of them have the author "y" and fail the filter, so the browse
  // ends although the table is not empty.
  EXPECT_TRUE(Browse("NOPROMPT", {{nullptr, F(4)}}));
  EXPECT_EQ(table::RecCount(), 3);
  EXPECT_EQ(errors::ErrorCode(), 0);
}

TEST_F(BrowseCommandTest, GoToMovesToTheRecordAndIgnoresCtrlQAndNumbersOutside) {
  MakeBooks(40);
  EXPECT_TRUE(Browse(
      "", {{nullptr, F(5)},
           {[] { EXPECT_EQ(Text(kPromptRow, 1, 13), "Go to record "); }, kClear + "12" + kEnter},
           {[] {
              EXPECT_EQ(table::RecNo(), 12);
              // The chosen record becomes the top row of the window.
              EXPECT_TRUE(RowShows(3, 12));
            },
            F(5) + kCtrlQ},
           {[] { EXPECT_EQ(table::RecNo(), 12); }, F(5) + kClear + "5" + kCtrlQ},
           {[] { EXPECT_EQ(table::RecNo(), 12); }, F(5) + kClear + "0" + kCtrlQ},
           {[] { EXPECT_EQ(table::RecNo(), 12); }, F(5) + kClear + "99" + kCtrlQ},
           {[] {
              EXPECT_EQ(table::RecNo(), 12);
              EXPECT_EQ(errors::ErrorCode(), 0);
            },
            kEsc}}));
}

TEST_F(BrowseCommandTest, FindMovesToTheKeyOrReturnsToTheRecord) {
  MakeBooks(40);
  IndexByAuthor();
  EXPECT_TRUE(Browse(
      "", {{[] { EXPECT_TRUE(OnRow(1, "F6=Find ")); }, F(6)},
           {[] { EXPECT_TRUE(OnRow(kPromptRow, "Find: Author 01")); }, "Author 2" + kEnter},
           {[] {
              EXPECT_EQ(table::RecNo(), 20);
              EXPECT_TRUE(RowShows(3, 20));
            },
            kDown + kDown + F(6) + "Nobody" + kEnter},
           {[] { EXPECT_EQ(Text(kPromptRow, 1, 34), "Nobody NOT found. Press any key..."); }, "k"},
           {[] {
              // Two Downs from record 20 led to 22, and the failed search comes back there, not to
              // the top of the window.
              EXPECT_EQ(table::RecNo(), 22);
              EXPECT_FALSE(OnScreen("NOT found"));
            },
            kEsc}}));
}

TEST_F(BrowseCommandTest, SearchFindsTheTextInItsColumnOrReturnsToTheRecord) {
  MakeBooks(40);
  std::string before;
  EXPECT_TRUE(Browse(
      "", {{nullptr, F(8)},
           {[] { EXPECT_EQ(Text(kPromptRow, 1, 12), "Search for: "); }, "city 07" + kEnter},
           {[] {
              EXPECT_EQ(table::RecNo(), 7);
              EXPECT_EQ(Text(2, 1, 4), "CITY") << Screen();
              EXPECT_EQ(screen::WhereX(), 1);
              EXPECT_EQ(screen::WhereY(), 3);
            },
            kDown + F(8) + "Nowhere" + kEnter},
           {[] { EXPECT_EQ(Text(kPromptRow, 1, 35), "Nowhere NOT found. Press any key..."); }, "k"},
           {[&] {
              EXPECT_EQ(table::RecNo(), 8);
              // Taken once the message is gone, to compare with the screen after a search that is
              // left with Enter and no text typed.
              before = Screen();
            },
            F(8) + kEnter},
           {[&] {
              EXPECT_EQ(Screen(), before);
              EXPECT_EQ(table::RecNo(), 8);
            },
            kEsc}}));
}

TEST_F(BrowseCommandTest, CommandChangesTheOptionsOrLeavesThemWithEsc) {
  MakeBooks(3);
  EXPECT_TRUE(Browse("COMMAND", {{[] { EXPECT_TRUE(OnRow(1, "F7=Command ")); }, F(7)},
                                 {[] { EXPECT_TRUE(OnScreen("Browse Command")); }, kEsc},
                                 {[] { EXPECT_EQ(Text(2, 1, 6), "AUTHOR"); },
                                  F(7) + kClear + "COMMAND FIELDS[CITY] NOMENU" + kEnter},
                                 {[] {
                                    // NOMENU frees the menu row, so the headings move up from row
                                    // 2 to row 1 and the data starts on row 2.
                                    EXPECT_EQ(Text(1, 1, 4), "CITY") << Screen();
                                    EXPECT_TRUE(OnRow(2, "City 01"));
                                  },
                                  kEsc}}));
}

TEST_F(BrowseCommandTest, FreezeEditsOnlyItsFieldAndHighlightsOnlyThere) {
  MakeBooks(3);
  // The cursor starts on AUTHOR, which is neither highlighted nor open for editing here. The "x"
  // is refused without a message and the Down behind it is dropped; after Right the cursor is on
  // TITLE and typing edits it.
  EXPECT_TRUE(Browse("FREEZE TITLE", {{[] { EXPECT_EQ(AttrAt(1, 3), 0x07); }, "x" + kDown},
                                      {[] {
                                         EXPECT_EQ(table::RecNo(), 1);
                                         EXPECT_FALSE(OnScreen("not permitted"));
                                       },
                                       kRight + "New title" + kEnter},
                                      {[] { EXPECT_EQ(AttrAt(14, 3), 0x70); }, kEsc}}));
  EXPECT_EQ(Field(1, kAuthor), "Author 01");
  EXPECT_EQ(Field(1, kTitle), "New title");
}

}  // namespace
}  // namespace browse_test
