// The first start in an empty directory, the screen it shows, and the way out through Quit.
#include <filesystem>

#include "app/book_screen.h"
#include "base/text.h"
#include "catalogue_fixture.h"
#include "errors/guard.h"
#include "runtime/runtime.h"
#include "schema/buffers.h"
#include "schema/tables.h"

namespace app_test {
namespace {

using StartupTest = CatalogueTest;

// Positions on the 80 by 25 text screen, counted from 1. At and AttrAt take the column first, as
// here, while Text takes the row first.
struct Label {
  int col, row;
  const char* text;
};

// Every label of the book screen with the empty value that follows it.
const Label kEmptyScreen[] = {
    {4, 3, "AUTHOR: "},
    {4, 4, "EDITOR OR CO-AUTHOR: "},
    {4, 5, "TITLE: "},
    {4, 6, "SUBJECT: "},
    {4, 7, "EDITION: "},
    {4, 8, "PUBLISHER: "},
    {46, 8, "YEAR: "},
    {58, 8, "CITY: "},
    {4, 9, "SOURCE: "},
    {4, 10, "CONDITION: "},
    {4, 11, "COST:      0.00"},
    {20, 11, "DATE:   /  /    "},
    {38, 11, "VALUE:      0.00"},
    {55, 11, "VALUE DATE:   /  /    "},
    {4, 12, "REFERENCE: "},
    {4, 13, "LOCATION: "},
    {38, 13, "LOANED TO: "},
    {4, 14, "ISBN: "},
    {37, 14, "MEDIA TYPE: "},
    {4, 16, "NOTES:"},
};

// The step feeds no keys, so its check looks at the screen as the start leaves it, and the script
// then runs out inside the menu. That gives kScriptEnded rather than kQuit.
TEST_F(StartupTest, FirstStartShowsTheEmptyBookScreenWithTheMenu) {
  End end = Run({{"", [] {
                    for (const Label& label : kEmptyScreen) {
                      EXPECT_TRUE(At(label.col, label.row, label.text)) << label.text << "\n"
                                                                        << Screen();
                    }
                    // The \xCD bytes are the double line of code page 437. The title sits in the
                    // top edge of a frame whose corners are at column 2, row 2 and column 79, row
                    // 23; row 15 joins both sides as a divider.
                    EXPECT_TRUE(At(30, 2, "[ Item # 0 of 0 ]\xCD\xCD\xCD\xCD")) << Screen();
                    EXPECT_TRUE(At(2, 2, "\xC9\xCD")) << Screen();
                    EXPECT_TRUE(At(78, 23, "\xCD\xBC"));
                    EXPECT_TRUE(At(28, 1, "Folianta II - ORVA v2.1"));
                    EXPECT_TRUE(At(65, 1, kToday));
                    // The deletion mark starts at column 13, so these cells must be blank while
                    // there is no book.
                    EXPECT_TRUE(At(13, 1, "       "));
                    EXPECT_TRUE(At(2, 15, "\xCC\xCD\xCD"));
                    EXPECT_TRUE(At(78, 15, "\xCD\xB9"));
                    // Text gives the whole row with its trailing blanks, so the menu text must be
                    // 78 characters long for the two blanks to fill the 80 columns.
                    EXPECT_EQ(Text(24), std::string(app::kMenuText) + "  ");
                    EXPECT_TRUE(At(2, 25, "Display next book"));
                    EXPECT_TRUE(At(70, 25, "F1 = Help"));
                    // The highlight covers Next and one cell each side; the bar is white on
                    // blue, the description black on light grey.
                    EXPECT_EQ(AttrAt(1, 24), 0x70);
                    // An attribute holds the background in its high digit and the text colour in
                    // its low one. Next takes four cells, so its highlight runs from column 1 to
                    // 6, and column 7 is the first with the bar's own 0x1F.
                    EXPECT_EQ(AttrAt(6, 24), 0x70);
                    EXPECT_EQ(AttrAt(7, 24), 0x1F);
                    EXPECT_EQ(AttrAt(2, 25), 0x70);
                    EXPECT_EQ(AttrAt(1, 1), 0x70);
                    EXPECT_EQ(AttrAt(28, 1), 0x70);
                  }}});
  EXPECT_EQ(end, End::kScriptEnded);
  for (const char* file : {"FO.DBF", "WANT.DBF", "CONTACT.DBF", "FOA.IND", "FOS.IND", "FOT.IND",
                           "FOD.IND", "FOL.IND", "WANT.IND", "CONTACT.IND"}) {
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  }
}

// A run without keys creates the tables. The table is then opened directly, without the catalogue,
// so the count and fields come from the file the first start wrote.
TEST_F(StartupTest, TheContactTableHoldsTheSeedContact) {
  Run({});
  platform::ResetAll();
  runtime::Start();
  table::Start();
  table::USE("CONTACT", schema::Records().contact);
  ASSERT_EQ(table::RecCount(), 1);
  EXPECT_EQ(base::RTrim(schema::Records().contact.last.view()), schema::kSeedContact.last);
  EXPECT_EQ(base::RTrim(schema::Records().contact.company.view()), schema::kSeedContact.company);
  EXPECT_EQ(base::RTrim(schema::Records().contact.phone.view()), "");
}

// Calls the table creation without Run, so nothing draws over the console lines. Each message ends
// with a blank, which the widths 21 and 24 include, and with a line break: after two tables the
// cursor is at column 1 of row 3.
TEST_F(StartupTest, CreatingATableWritesItsLineAtTheConsoleCursor) {
  runtime::Start();
  table::Start();
  app::InstallInterface();
  schema::CreateCatalogueTable("WANT.DBF");
  schema::CreateCatalogueTable("CONTACT.DBF");
  EXPECT_EQ(Text(1, 1, 21), "Creating WANT.DBF... ");
  EXPECT_EQ(Text(2, 1, 24), "Creating CONTACT.DBF... ");
  EXPECT_EQ(platform::console::WhereY(), 3);
  EXPECT_EQ(platform::console::WhereX(), 1);
}

struct QuitCase {
  // Becomes the end of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::string answer;
  bool quits;
};

class QuitTest : public CatalogueTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitTest, TheQuitQuestionDecides) {
  const QuitCase& c = GetParam();
  // Stays false if the run ends before the question's step, so a Q that quit at once would fail
  // the test even where the answer is to quit.
  bool asked = false;
  End end = Run({{"Q", nullptr},
                 {c.answer, [&] { asked = OnScreen("Are you sure you want to quit?"); }},
                 {"", [] {
                    // Back in the menu, the last choice still highlighted.
                    EXPECT_TRUE(At(2, 25, "Quit to DOS")) << Screen();
                    EXPECT_TRUE(At(30, 2, "[ Item # 0 of 0 ]"));
                  }}});
  EXPECT_TRUE(asked);
  EXPECT_EQ(end, c.quits ? End::kQuit : End::kScriptEnded);
}

// Esc at the question counts as Yes, unlike N, which returns to the menu.
INSTANTIATE_TEST_SUITE_P(Answers, QuitTest,
                         ::testing::Values(QuitCase{"No", "N", false}, QuitCase{"Yes", "Y", true},
                                           QuitCase{"Esc", kEsc, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, EscInTheMenuAsksToQuit) {
  bool asked = false;
  End end =
      Run({{kEsc, nullptr}, {"Y", [&] { asked = OnScreen("Are you sure you want to quit?"); }}});
  EXPECT_TRUE(asked);
  EXPECT_EQ(end, End::kQuit);
}

// Run is bypassed because the exit status comes from RunGuarded. Both keys are queued beforehand:
// Q chooses Quit and Y answers its question.
TEST_F(StartupTest, QuitWritesTheBannerAfterTheScreenIsClearedAndExitsWithZero) {
  platform::headless::FeedKeys("QY");
  int status = errors::RunGuarded([] { app::RunCatalogue(); });
  EXPECT_EQ(status, 0);
  std::string expected;
  for (std::string_view line : app::kBannerLines) {
    EXPECT_EQ(line.size(), 27u);
    expected.append(line).append("\n");
  }
  EXPECT_EQ(platform::headless::AfterCloseText(), expected);
  EXPECT_EQ(Text(1), std::string(80, ' '));
  EXPECT_EQ(AttrAt(1, 1), 0x07);
  // The run ended with the terminal closed, so a headless one is opened again before the test
  // ends.
  platform::OpenTerminal(platform::Backend::kHeadless);
}

struct BackgroundCase {
  const char* setting;
  // The high digit is the colour code, which differs from the setting's number: setting 2 is red,
  // code 4, giving 0x4F, and setting 3 is green, code 2, giving 0x2F. Settings 8 and empty fall
  // back to blue, 0x1F.
  uint8_t bar_attr;  // white on the background colour
};

class BackgroundTest : public CatalogueTest,
                       public ::testing::WithParamInterface<BackgroundCase> {};

// The setting goes straight into the program's state before the start, with no FO.CFG written. The
// top line keeps black on light grey whatever the setting.
TEST_P(BackgroundTest, TheBackgroundSettingChoosesTheScreenColour) {
  app::AppState().settings.background = GetParam().setting;
  Run({{"", [] {
          EXPECT_EQ(AttrAt(7, 24), GetParam().bar_attr);
          EXPECT_EQ(AttrAt(4, 3), GetParam().bar_attr);
          EXPECT_EQ(AttrAt(28, 1), 0x70);
        }}});
}

INSTANTIATE_TEST_SUITE_P(Settings, BackgroundTest,
                         ::testing::Values(BackgroundCase{"1", 0x1F}, BackgroundCase{"2", 0x4F},
                                           BackgroundCase{"3", 0x2F}, BackgroundCase{"4", 0x0F},
                                           BackgroundCase{"5", 0x5F}, BackgroundCase{"6", 0x6F},
                                           BackgroundCase{"7", 0x7F}, BackgroundCase{"8", 0x1F},
                                           BackgroundCase{"", 0x1F}),
                         [](const auto& info) {
                           // Tests the first character, so the setting may be empty but must not
                           // be null.
                           return "Setting" +
                                  std::string(*info.param.setting ? info.param.setting : "Empty");
                         });

// The display kind is set between closing and opening the terminal, and put back the same way at
// the end so that later tests get a colour display.
TEST_F(StartupTest, AMonochromeDisplayKeepsTheDefaultColours) {
  platform::CloseTerminal();
  platform::headless::SetMonochrome(true);
  platform::OpenTerminal(platform::Backend::kHeadless);
  Run({{"",
        [] {
          EXPECT_EQ(AttrAt(7, 24), 0x07);
          EXPECT_EQ(AttrAt(28, 1), 0x07);
          EXPECT_EQ(AttrAt(1, 24), 0x70);  // the menu highlight
          EXPECT_EQ(AttrAt(2, 25), 0x70);  // the description is black on light grey anyway
        }},
       {AddBookKeys("Austen", "Emma") + "D", nullptr},
       {"", [] {
          // The deletion mark blinks in reverse video, so it shows where blink does not.
          EXPECT_EQ(AttrAt(13, 1), 0xF0);
          // The cell just left of the mark keeps the plain attribute. The mark's 0xF0 is reverse
          // video, 0x70, plus the blink bit, 0x80.
          EXPECT_EQ(AttrAt(12, 1), 0x07);
        }}});
  platform::CloseTerminal();
  platform::headless::SetMonochrome(false);
  platform::OpenTerminal(platform::Backend::kHeadless);
}

// F1 arrives as more than one key code. Had PauseKey taken just the first, the next WaitKey would
// return the rest of F1 instead of x.
TEST_F(StartupTest, PauseKeyWaitsAtTheLastCellAndReadsAnExtendedKeyWhole) {
  runtime::Start();
  screen::Start();
  platform::headless::FeedKeys(F(1) + "x");
  app::PauseKey();
  EXPECT_EQ(screen::WhereX(), 80);
  EXPECT_EQ(screen::WhereY(), 25);
  EXPECT_EQ(runtime::WaitKey(), 'x');
}

}  // namespace
}  // namespace app_test
