// The book screen: adding and editing through the form, what reaches the file and what does not,
// paging beeps, the deletion mark and Clean.
#include "app/book_screen.h"

#include <filesystem>

#include "base/text.h"
#include "catalogue_fixture.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "schema/buffers.h"
#include "table/table.h"

namespace app_test {
namespace {

using BookScreenTest = CatalogueTest;

// Ctrl+End as the extended key itself, a zero byte and then the scan code. kEndForm ends a form
// with Ctrl+W instead, so only tests that use this constant exercise the real Ctrl+End.
const std::string kCtrlEndKey = Ext(platform::scan::kCtrlEnd);

// From AUTHOR, the number of Enters that reach a field of the form.
std::string Fields(int n) {
  // Counted from AUTHOR: 6 Enters reach YEAR, 10 reach COST and 13 reach VALUE DATE. A field added
  // to or taken out of the form before one of these shifts the counts in the tests below.
  std::string keys;
  for (int i = 0; i < n; ++i) keys += kEnter;
  return keys;
}

// The title is typed in small letters and must come back in capitals, while author and subject
// keep their case. Both dates are left untouched in the form, so the stored ones are the defaults
// of Add.
TEST_F(BookScreenTest, AddStoresTheFormWithTheTitleInCapitalsAndTodaysDates) {
  End end = Run({{AddBookKeys("Tolkien, J.R.R.", "the hobbit", "Fantasy"), nullptr},
                 {"", [] {
                    EXPECT_TRUE(At(4, 5, "TITLE: THE HOBBIT ")) << Screen();
                    EXPECT_TRUE(At(30, 2, "[ Item # 1 of 1 ]"));
                    EXPECT_TRUE(At(20, 11, "DATE: " + kToday));
                  }}});
  EXPECT_EQ(end, End::kScriptEnded);
  EXPECT_EQ(
      DbfRows("AUTHOR,TITLE,SUBJECT,BUY_DATE,VALUE_DATE,COST"),
      std::vector<std::string>{" Tolkien, J.R.R.|THE HOBBIT|Fantasy|2024-03-15|2024-03-15|0.0"});

  // The rows above were read by dbfread; this reads the same file through the program's own table
  // code. The author comes back at its full width of 50, padded with blanks, hence the RTrim
  // before comparing.
  ReopenBooks();
  ASSERT_EQ(table::RecCount(), 1);
  const schema::BookRecord& b = schema::Records().book;
  EXPECT_EQ(base::RTrim(b.author.view()), "Tolkien, J.R.R.");
  EXPECT_EQ(b.author.len, 50);
  EXPECT_EQ(base::RTrim(b.title.view()), "THE HOBBIT");
  EXPECT_EQ(b.buy_date.str(), kToday);
}

TEST_F(BookScreenTest, AddFinishedWithoutTypingStillAppendsABookBoughtToday) {
  Run({{"A" + kEndForm, nullptr},
       {"", [] { EXPECT_TRUE(At(30, 2, "[ Item # 1 of 1 ]")) << Screen(); }}});
  EXPECT_EQ(DbfRows("AUTHOR,BUY_DATE"), std::vector<std::string>{" |2024-03-15"});
}

TEST_F(BookScreenTest, YearRefusesLetters) {
  // The first step has no keys, so its check only takes the tone count before anything is typed.
  // The x in 19x68 must sound a tone and leave no gap, giving 1968.
  int tones = 0;
  Run({{"", [&] { tones = platform::headless::ToneCount(); }},
       {"ALe Guin" + Fields(6) + "19x68" + kEndForm, nullptr},
       {"", [&] {
          EXPECT_TRUE(At(46, 8, "YEAR: 1968")) << Screen();
          EXPECT_GT(platform::headless::ToneCount(), tones);
        }}});
  EXPECT_EQ(DbfRows("AUTHOR,YEAR"), std::vector<std::string>{" Le Guin|1968"});
}

TEST_F(BookScreenTest, EscInAddAppendsNothingAndShowsThePreviousBookAgain) {
  Run({{AddBookKeys("Austen", "Emma"), nullptr},
       {"AWoolf" + kEsc, nullptr},
       {"", [] {
          EXPECT_TRUE(At(4, 3, "AUTHOR: Austen ")) << Screen();
          EXPECT_TRUE(At(30, 2, "[ Item # 1 of 1 ]"));
        }}});
  EXPECT_EQ(DbfRows(), std::vector<std::string>{" Austen|EMMA"});
}

TEST_F(BookScreenTest, EscInAddOnAnEmptyTableLeavesItEmpty) {
  Run({{"AWoolf" + kEsc, nullptr}, {"", [] {
                                      // The 51 blanks are the one after the colon and the 50 of
                                      // the empty author field, so a single leftover letter of
                                      // Woolf fails the check.
                                      EXPECT_TRUE(At(4, 3, "AUTHOR:" + std::string(51, ' ')))
                                          << Screen();
                                      EXPECT_TRUE(At(20, 11, "DATE:   /  /    "));
                                      EXPECT_TRUE(At(30, 2, "[ Item # 0 of 0 ]"));
                                    }}});
  // Error output of the reading script is captured as rows too, so a script that fails does not
  // pass for an empty table.
  EXPECT_TRUE(DbfRows().empty());
}

TEST_F(BookScreenTest, EditWithAChangeRewritesTheBook) {
  // E opens the form on AUTHOR and Ctrl+Y (\x19) clears it. The literal is split because the B of
  // Bronte is a hex digit and would otherwise be taken into the escape.
  Run({{AddBookKeys("Austen", "Emma"), nullptr},
       {"E\x19"
        "Bronte" +
            kEndForm,
        nullptr},
       {"", [] { EXPECT_TRUE(At(4, 3, "AUTHOR: Bronte ")) << Screen(); }}});
  EXPECT_EQ(DbfRows(), std::vector<std::string>{" Bronte|EMMA"});
}

TEST_F(BookScreenTest, EditFinishedWithoutAChangeWritesNothing) {
  // Any write from here on fails, which would halt the program.
  End end = Run(
      {{AddBookKeys("Austen", "Emma"), nullptr},
       {"E" + Fields(3) + kEndForm, [] { platform::FailNthIo(platform::IoKind::kWrite, 1, 101); }},
       {"", [] {
          // Takes the write failure back before the script ends, because the exit procedures still
          // run after it and close the files.
          platform::FailNthIo(platform::IoKind::kWrite, 0, 0);
          EXPECT_TRUE(At(4, 3, "AUTHOR: Austen ")) << Screen();
        }}});
  // A write during the edit would have ended the run as kHalt, with its code left in halt_code_.
  EXPECT_EQ(end, End::kScriptEnded) << "halted with " << halt_code_;
}

TEST_F(BookScreenTest, EditLeftWithEscChangesNothing) {
  Run({{AddBookKeys("Austen", "Emma"), nullptr},
       {"E\x19"
        "Bronte" +
            kEsc,
        nullptr},
       {"", [] { EXPECT_TRUE(At(4, 3, "AUTHOR: Austen ")) << Screen(); }}});
  EXPECT_EQ(DbfRows(), std::vector<std::string>{" Austen|EMMA"});
}

TEST_F(BookScreenTest, EditOnAnEmptyTableAddsWithoutDefaultDates) {
  Run({{"EPoe" + kEndForm, nullptr},
       {"", [] { EXPECT_TRUE(At(30, 2, "[ Item # 1 of 1 ]")) << Screen(); }}});
  // None is how Python prints an empty date. The same form reached with A would have stored
  // 2024-03-15.
  EXPECT_EQ(DbfRows("AUTHOR,BUY_DATE"), std::vector<std::string>{" Poe|None"});
}

struct PageCase {
  const char* name;
  int books;
  std::string keys;
  const char* shown;  // the author on screen afterwards
  // Beeps expected from the keys alone; the tones sounded while the books were added are not
  // counted.
  int beeps;
};

class PagingTest : public CatalogueTest, public ::testing::WithParamInterface<PageCase> {};

// The books are Adams and Brown, shown in author order; Brown, added last, is current.
TEST_P(PagingTest, PagingPastEitherEndBeepsOnlyWithMoreThanOneBook) {
  const PageCase& c = GetParam();
  std::string setup = AddBookKeys("Adams", "One");
  if (c.books > 1) setup += AddBookKeys("Brown", "Two");
  int tones = 0;
  Run({{setup, nullptr},
       {c.keys, [&] { tones = platform::headless::ToneCount(); }},
       {"", [&] {
          EXPECT_TRUE(At(4, 3, std::string("AUTHOR: ") + c.shown + " ")) << Screen();
          // One beep counts as two tones. For UpOnFirst the first Up goes from Brown to Adams
          // silently and the second beeps, so the count rises by 2.
          EXPECT_EQ(platform::headless::ToneCount() - tones, 2 * c.beeps);
        }}});
}

INSTANTIATE_TEST_SUITE_P(Ends, PagingTest,
                         ::testing::Values(PageCase{"DownOnLast", 2, kDown, "Brown", 1},
                                           PageCase{"PgDnOnLast", 2, kPgDn, "Brown", 1},
                                           PageCase{"NextOnLast", 2, "N", "Brown", 1},
                                           PageCase{"UpToFirst", 2, kUp, "Adams", 0},
                                           PageCase{"UpOnFirst", 2, kUp + kUp, "Adams", 1},
                                           PageCase{"PgUpOnFirst", 2, kPgUp + kPgUp, "Adams", 1},
                                           PageCase{"HomeThenEnd", 2, kHome + kEnd, "Brown", 0},
                                           PageCase{"TopThenPrev", 2, "TP", "Adams", 1},
                                           PageCase{"DownWithOneBook", 1, kDown, "Adams", 0},
                                           PageCase{"UpWithOneBook", 1, kUp, "Adams", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BookScreenTest, NextAndPrevOnAnEmptyTableSayTheDatabaseIsEmpty) {
  // Noted in a flag and tested after the run, so the test also fails if the script never gets as
  // far as this check.
  bool notice = false;
  Run({{"N", nullptr}, {" ", [&] { notice = OnScreen("Database is empty."); }}});
  EXPECT_TRUE(notice);
}

TEST_F(BookScreenTest, DelMarksAndUnmarksTheBook) {
  // The book just added is current, so the first D marks it. The second D is fed only after the
  // check has seen the mark, and must take it off again.
  Run({{AddBookKeys("Austen", "Emma") + "D", nullptr},
       {"D",
        [] {
          EXPECT_TRUE(At(13, 1, "DELETED")) << Screen();
          EXPECT_EQ(AttrAt(13, 1), 0xF0);
          EXPECT_TRUE(At(2, 25, "Un-delete current book")) << Screen();
        }},
       {"", [] {
          EXPECT_TRUE(At(13, 1, "       "));
          EXPECT_TRUE(At(2, 25, "Mark current book for future deletion")) << Screen();
        }}});
  EXPECT_EQ(DbfRows(), std::vector<std::string>{" Austen|EMMA"});
}

TEST_F(BookScreenTest, DeletionMarkReachesTheFile) {
  Run({{AddBookKeys("Austen", "Emma") + "D", nullptr}});
  EXPECT_EQ(DbfRows(), std::vector<std::string>{"*Austen|EMMA"});
}

TEST_F(BookScreenTest, CleanRemovesTheMarkedBooksAfterYes) {
  bool asked = false;
  // Bronte, added last, is current and gets the mark. The last step waits for the item line
  // because the pack looks at the keyboard while it works, and the check could otherwise run too
  // early.
  Run({{AddBookKeys("Austen", "Emma") + AddBookKeys("Bronte", "Jane Eyre") + "D" + "C", nullptr},
       {"Y", [&] { asked = OnScreen("Remove all records marked as deleted?"); }},
       {"", [] { EXPECT_TRUE(At(2, 25, "Permanently remove")) << Screen(); },
        "[ Item # 1 of 1 ]"}});
  EXPECT_TRUE(asked);
  EXPECT_EQ(DbfRows(), std::vector<std::string>{" Austen|EMMA"});
}

TEST_F(BookScreenTest, CleanAnsweredNoKeepsEverything) {
  Run({{AddBookKeys("Austen", "Emma") + "D" + "C" + "N", nullptr}});
  EXPECT_EQ(DbfRows(), std::vector<std::string>{"*Austen|EMMA"});
}

// Clean leaves record 1 current in file order, whatever the order shown.
TEST_F(BookScreenTest, AfterCleanTheFirstBookOfTheFileIsCurrent) {
  bool shown = false;
  // The file order is Zulu, Echo, Aaron and the order shown is the reverse. Nothing is marked, so
  // Clean keeps all three, and Zulu on screen can only come from going to record 1.
  Run({{AddBookKeys("Zulu", "one") + AddBookKeys("Echo", "two") + AddBookKeys("Aaron", "three") +
            "C",
        nullptr},
       {"Y", [] { EXPECT_TRUE(At(4, 3, "AUTHOR: Aaron ")) << Screen(); }},
       {"T",
        [&] {
          shown = true;
          // The item number is the record's place in the file: Zulu is 1 of 3 although it sorts
          // last by author.
          EXPECT_TRUE(At(30, 2, "[ Item # 1 of 3 ]")) << Screen();
        },
        "AUTHOR: Zulu "},
       {"", [] { EXPECT_TRUE(At(4, 3, "AUTHOR: Aaron ")) << Screen(); }}});
  EXPECT_TRUE(shown) << "Zulu never shown after Clean";
}

// A large catalogue shows the progress scale while Clean packs it.
TEST_F(BookScreenTest, CleanShowsTheProgressScaleWhileItPacks) {
  constexpr int kBooks = 30000;
  // An empty script ends at the first wait for a key. This run is only there to leave a book table
  // in the fresh directory for ReopenBooks to open.
  Run({});
  ReopenBooks();
  schema::BookRecord& book = schema::Records().book;
  for (int i = 1; i <= kBooks; ++i) {
    table::ClearRecord();
    book.author = "Author " + std::to_string(i);
    table::Append();
    // DeleteRec marks the record just appended, so every tenth book goes: 3000 of 30000, which
    // leaves the 27000 awaited in the last step.
    if (i % 10 == 0) table::DeleteRec();
  }
  table::CloseAll();
  // The books were appended with only the table opened, so the index files left by the first run
  // do not cover them and must not be found by the next one.
  for (const char* index : {"FOA.IND", "FOS.IND", "FOT.IND", "FOD.IND", "FOL.IND"}) {
    std::filesystem::remove(index);
  }
  platform::ResetAll();
  bool scale = false, message = false, packed = false;
  Run({{"C", nullptr},
       {"Y", nullptr},
       {"",
        [&] {
          // This step waits for a later piece of the scale and feeds no keys, so its check sees
          // the screen in the middle of the pack without disturbing it. The literals are split so
          // that the digits are not read as part of the hex escapes.
          scale = OnScreen(
              "0\xF9\xF9\xF9\xF9"
              "10\xF9\xF9\xF9"
              "20");
          message = OnScreen("Removing deleted records.");
        },
        "\xF9\xF9\xF9"
        "20\xF9\xF9\xF9"
        "30"},
       {"", [&] { packed = true; },
        "[ Item # 1 of " + std::to_string(kBooks - kBooks / 10) + " ]"}});
  EXPECT_TRUE(scale);
  EXPECT_TRUE(message);
  EXPECT_TRUE(packed);
}

// A date the form is ended on with Ctrl+End must be valid: it is refused like a move to another
// field, and Esc still abandons the book.
TEST_F(BookScreenTest, InvalidDateRefusesCtrlEnd) {
  // Ctrl+Y clears the default date first. The seven digits fill the mask as 93/45/199 and a blank,
  // which is no date.
  Run({{"APoe" + Fields(13) +
            "\x19"
            "9345199" +
            kCtrlEndKey,
        nullptr},
       {kEsc, [] {
          EXPECT_TRUE(At(55, 11, "VALUE DATE: 93/45/199 ")) << Screen();
          EXPECT_EQ(platform::CursorRow() + 1, 11);
          // The label starts in column 55 and VALUE DATE with its colon and blank takes 12, so
          // column 67 is the first of the field. The platform counts from 0, hence the + 1.
          EXPECT_EQ(platform::CursorCol() + 1, 67);
        }}});
  EXPECT_EQ(DbfRows(), std::vector<std::string>{});
}

// A cost too large for its field says why on the message row.
TEST_F(BookScreenTest, CostTooLargeSaysItsRange) {
  // The blank answers the message and Home is there to be thrown away. Without it the Esc would be
  // discarded instead and the form would stay open.
  Run({{"APoe" + Fields(10) + "1234567." + kEnter, nullptr},
       {" ",
        [] {
          EXPECT_TRUE(OnScreen("Range = -99999.99 to 999999.99   Press any key...")) << Screen();
        }},
       {kHome, nullptr},  // fed while the message looks for more keys to discard
       {kEsc, [] {
          EXPECT_FALSE(OnScreen("Press any key")) << Screen();
          EXPECT_TRUE(At(30, 2, "[ Item # 0 of 0 ]")) << Screen();
        }}});
}

TEST(BookScreenTexts, ItemLineAndLabels) {
  // The text is 20 characters long and is followed by four of the line character, 24 in all.
  EXPECT_EQ(app::ItemLine(12, 345), "[ Item # 12 of 345 ]\xCD\xCD\xCD\xCD");
  // Blanks at both ends are dropped, the one inside is kept, and the colon and blank are added
  // after the capitals.
  EXPECT_EQ(app::ScreenLabel("      ISBN"), "ISBN: ");
  EXPECT_EQ(app::ScreenLabel(" shelf mark "), "SHELF MARK: ");
}

}  // namespace
}  // namespace app_test
