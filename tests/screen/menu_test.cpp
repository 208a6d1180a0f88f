// Bar and column menus read from the screen: hot letters by colour, the key table, the highlight
// and its removal, the description and hot-key procedures, the menu stack and the errors.
#include "screen/menu.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "screen/screen.h"
#include "screen_fixture.h"

namespace {

using screen_test::HeadlessScreen;

// The leading blank puts Next in columns 2 to 5 and Quit ends at column 78, so columns 79 and 80
// keep the attribute they had before. The highlight columns expected below are counted from this
// string, so changing a word shifts them.
constexpr char kMainMenu[] =
    " Next Prev Top Bot Order Search Find Limit Edit Add Del View Report Clean Quit";
const std::vector<std::string> kWords = {"NEXT",   "PREV", "TOP",    "BOT",   "ORDER",
                                         "SEARCH", "FIND", "LIMIT",  "EDIT",  "ADD",
                                         "DEL",    "VIEW", "REPORT", "CLEAN", "QUIT"};

// An extended key is fed as a zero byte followed by its scan code. The one-character constructor
// is needed because a "\0" literal would convert to an empty string and lose the prefix.
std::string Ext(uint8_t scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}

struct Seen {
  int item;
  uint8_t letter;
  std::string text;
  // What LastKey() held while the procedure ran, which tells which key led to the call: 'r' after
  // Right, 13 after Enter.
  uint8_t last_key;
};
// Lives outside the fixture because the menu procedure is a plain function without arguments;
// SetUp empties it for each test.
std::vector<Seen> seen;

void Record() {
  seen.push_back(
      {screen::ChosenItem(), screen::ChosenLetter(), screen::ChosenText(), screen::LastKey()});
}

// The application's description procedure in small: the letter on row 25.
void Describe() {
  Record();
  // The push and pop keep this drawing from changing the say colour the test runs with.
  screen::PushColors();
  screen::SetColors(0, 7, 7, 0);
  screen::ClearEol(1, 25);
  // Column 1 stays blank from ClearEol, so the row begins " N " for Next.
  screen::Say(2, 25, std::string(1, static_cast<char>(screen::ChosenLetter())));
  screen::PopColors();
}

class MenuTest : public HeadlessScreen {
 protected:
  void SetUp() override {
    // The base call resets the screen module, so the colours have to be set after it.
    HeadlessScreen::SetUp();
    seen.clear();
    screen::SetColors(15, 1, 0, 7);  // say colour 0x1F
  }
  void MainBar() { screen::Say(1, 24, kMainMenu); }
  // The keys are queued before MenuSelect because that call reads them until one ends the menu.
  // With an empty string an idle callback has to supply them. The last two arguments give
  // highlight colour 0x70.
  void RunBar(const std::string& keys) {
    // Writing the bar again also puts the say colour back over a highlight left by an earlier
    // call.
    MainBar();
    platform::headless::FeedKeys(keys);
    screen::MenuSelect(1, 24, 80, 24, 0, 7);
  }
  // Highlight attributes of row 24 from the first to the last column, the rest the say colour.
  static std::string BarAttrs(int first, int last) {
    // The text covers 78 columns; the last two are never written and stay 0x07. An empty range
    // such as 0 to -1 skips the loop and describes a bar without a highlight.
    std::string attrs = Same(78, 0x1F) + Same(2, 0x07);
    for (int c = first; c <= last; ++c) attrs[c - 1] = 0x70;
    return attrs;
  }
};

TEST_F(MenuTest, MainMenuHotLetters) {
  // Hot letters in item order, so index i belongs to item i + 1. They are fed in lower case and
  // must be reported in upper case.
  const std::string letters = "NPTBOSFLEADVRCQ";
  for (size_t i = 0; i < letters.size(); ++i) {
    RunBar(std::string(1, static_cast<char>(std::tolower(letters[i]))));
    EXPECT_EQ(screen::ChosenItem(), static_cast<int>(i) + 1) << letters[i];
    EXPECT_EQ(screen::ChosenLetter(), letters[i]);
    EXPECT_EQ(screen::ChosenText(), kWords[i]);
    EXPECT_EQ(screen::LastKey(), letters[i]);
    // A choice also becomes the item the next call starts on.
    EXPECT_EQ(screen::InitialItem(), static_cast<int>(i) + 1);
  }
}

TEST_F(MenuTest, SearchByItsLetter) {
  RunBar("s");
  EXPECT_EQ(screen::ChosenItem(), 6);
  EXPECT_EQ(screen::ChosenLetter(), 'S');
  EXPECT_EQ(screen::ChosenText(), "SEARCH");
  // The chosen item stays highlighted: " Search " is columns 25 to 32.
  EXPECT_EQ(Attrs(24), BarAttrs(25, 32));
}

TEST_F(MenuTest, HighlightMovesAndTheDescriptionFollows) {
  screen::SetMenuProc(Describe);
  std::vector<std::string> attrs;
  std::vector<std::string> row25;
  std::vector<std::string> keys = {Ext(platform::scan::kRight), "\r"};
  size_t next = 0;
  // The callback runs when the menu has drawn and waits for a key. Feeding one key per call
  // separates the states: the first capture shows the start, the second the bar after Right, and
  // Enter then ends the menu.
  platform::headless::SetIdle([&] {
    attrs.push_back(Attrs(24));
    row25.push_back(Text(25, 1, 3));
    if (next < keys.size()) platform::headless::FeedKeys(keys[next++]);
  });
  RunBar("");
  ASSERT_EQ(attrs.size(), 2u);
  EXPECT_EQ(attrs[0], BarAttrs(1, 6));    // " Next " clipped at column 1
  EXPECT_EQ(attrs[1], BarAttrs(6, 11));   // " Prev "
  EXPECT_EQ(Attrs(24), BarAttrs(6, 11));  // the choice stays highlighted
  EXPECT_EQ(row25[0], " N ");
  EXPECT_EQ(row25[1], " P ");
  EXPECT_EQ(Attrs(25, 1, 3), Same(3, 0x70));
  ASSERT_EQ(seen.size(), 4u);  // start, after Right, after Enter, the final call
  // While the procedure runs after a move, LastKey() holds the menu's own code for it, here 'r'
  // for Right, and not a scan code.
  EXPECT_EQ(seen[1].last_key, 'r');
  EXPECT_EQ(seen[2].item, 2);
  EXPECT_EQ(seen[3].last_key, 13);
  EXPECT_EQ(screen::ChosenItem(), 2);
  EXPECT_EQ(screen::LastKey(), 13);
}

TEST_F(MenuTest, MovesWrapAroundTheBar) {
  // Space and Tab both step forward, so 14 goes to 15 and then wraps to 1. An initial item outside
  // the bar is brought to the nearest end: 0 becomes 1 and 99 becomes 15.
  struct {
    int initial;
    std::string keys;
    int chosen;
  } cases[] = {
      {15, Ext(platform::scan::kRight) + "\r", 1},
      {1, Ext(platform::scan::kLeft) + "\r", 15},
      {1, Ext(platform::scan::kShiftTab) + "\r", 15},
      {14, " \t\r", 1},
      {0, "\r", 1},
      {99, "\r", 15},
  };
  for (const auto& c : cases) {
    // Needed on every pass, because Enter in the previous case stored its choice as the initial
    // item.
    screen::SetInitialItem(c.initial);
    RunBar(c.keys);
    EXPECT_EQ(screen::ChosenItem(), c.chosen) << c.initial;
    EXPECT_EQ(screen::LastKey(), 13);
  }
}

TEST_F(MenuTest, PagingKeysEndTheCallWithoutChangingTheInitialItem) {
  // Extended keys are reported as control codes, so Down and a typed 0x18 both give 24, and Up and
  // 0x05 both give 5.
  struct {
    std::string key;
    uint8_t last_key;
  } cases[] = {
      {Ext(platform::scan::kDown), 24},
      {Ext(platform::scan::kUp), 5},
      {Ext(platform::scan::kPgUp), 18},
      {Ext(platform::scan::kPgDn), 3},
      {Ext(platform::scan::kHome), 1},
      {Ext(platform::scan::kEnd), 26},
      {"\x18", 24},
      {"\x05", 5},
      {"\x01", 1},
  };
  for (const auto& c : cases) {
    screen::SetInitialItem(3);
    // Right first moves from item 3 to 4, so the chosen item and the unchanged initial item can be
    // told apart.
    RunBar(Ext(platform::scan::kRight) + c.key);
    EXPECT_EQ(screen::LastKey(), c.last_key);
    EXPECT_EQ(screen::ChosenItem(), 4);
    EXPECT_EQ(screen::ChosenLetter(), 'B');
    EXPECT_EQ(screen::ChosenText(), "BOT");
    EXPECT_EQ(screen::InitialItem(), 3);
    EXPECT_EQ(Attrs(24), BarAttrs(15, 19));  // " Bot " stays highlighted
  }
}

TEST_F(MenuTest, EscLeavesWithoutAChoice) {
  screen::SetInitialItem(5);
  RunBar("\x1B");
  EXPECT_EQ(screen::ChosenItem(), 0);
  // Without a choice the letter is a blank, not a zero byte.
  EXPECT_EQ(screen::ChosenLetter(), ' ');
  EXPECT_EQ(screen::ChosenText(), "");
  EXPECT_EQ(screen::LastKey(), 27);
  EXPECT_EQ(Attrs(24), BarAttrs(0, -1));
}

TEST_F(MenuTest, EscDoesNothingWhileTheEscFlagIsOff) {
  screen::SetMenuEscape(false);
  // If Esc still worked, the call would end with item 0 before Enter is read.
  RunBar("\x1B\r");
  EXPECT_EQ(screen::ChosenItem(), 1);
}

TEST_F(MenuTest, LetterOfNoItemDoesNothing) {
  // The z is skipped and the menu goes on to read q, which picks Quit, item 15.
  RunBar("zq");
  EXPECT_EQ(screen::ChosenItem(), 15);
}

TEST_F(MenuTest, OtherExtendedKeysAndTypedMovesOfColumnsDoNothing) {
  // 0x04 and 0x13 end a column menu with those codes as the last key; on the bar the call must go
  // on to Enter and report 13.
  RunBar(Ext(platform::scan::kF1) + "\x04\x13\r");
  EXPECT_EQ(screen::ChosenItem(), 1);
  EXPECT_EQ(screen::LastKey(), 13);
}

TEST_F(MenuTest, LetterInAnotherColourBecomesTheHotLetter) {
  screen::Say(1, 24, " Load exit Save");
  // exit starts at column 7, so column 8 is its x, which gets 0x1E among letters of 0x1F.
  screen::Shade(8, 24, 1, 14, 1);  // the x of exit
  // The e comes first to show that the coloured x replaces the first letter: had e been accepted,
  // the chosen letter would be 'E'.
  platform::headless::FeedKeys("ex");
  screen::MenuSelect(1, 24, 80, 24, 0, 7);
  EXPECT_EQ(screen::ChosenItem(), 2);
  EXPECT_EQ(screen::ChosenLetter(), 'X');
  EXPECT_EQ(screen::ChosenText(), "EXIT");
}

TEST_F(MenuTest, TwoLettersInAnotherColourKeepTheFirstLetter) {
  screen::Say(1, 24, " Load exit Save");
  // With two letters standing out neither is taken, so x is ignored and e chooses the item.
  screen::Shade(8, 24, 2, 14, 1);  // x and i
  platform::headless::FeedKeys("xe");
  screen::MenuSelect(1, 24, 80, 24, 0, 7);
  EXPECT_EQ(screen::ChosenItem(), 2);
  EXPECT_EQ(screen::ChosenLetter(), 'E');
}

TEST_F(MenuTest, ZeroColourInvertsTheAttributesUnderTheHighlight) {
  std::string attrs;
  // The attributes are captured while the menu waits, since the Esc fed next removes the
  // highlight.
  platform::headless::SetIdle([&] {
    attrs = Attrs(24, 1, 7);
    platform::headless::FeedKeys("\x1B");
  });
  MainBar();
  screen::MenuSelect(1, 24, 80, 24, 0, 0);
  // Each highlighted attribute is XORed with 0x77, so 0x1F becomes 0x68 in columns 1 to 6. Column
  // 7, the P of Prev, lies outside the highlight and keeps 0x1F.
  EXPECT_EQ(attrs, Same(6, 0x1F ^ 0x77) + "\x1F");
}

// SetUp does not reset this counter, so each test that counts calls sets it to zero first.
int hot_calls = 0;
uint8_t hot_key_seen = 0;
void HotKeyProc() {
  ++hot_calls;
  hot_key_seen = screen::LastKey();
}

TEST_F(MenuTest, HotKeyRunsItsProcedureAndTheMenuStays) {
  hot_calls = 0;
  screen::SetMenuProc(Record);
  // The key table is a string with one byte per scan code, and one procedure serves all of them.
  screen::SetMenuHotKeys(std::string{static_cast<char>(platform::scan::kF1), static_cast<char>(61)},
                         HotKeyProc);
  // F1 is in the table and runs the procedure; F10 is not and is ignored. Both leave the menu
  // open, so Enter still makes the choice.
  RunBar(Ext(platform::scan::kF1) + Ext(platform::scan::kF10) + "\r");
  EXPECT_EQ(hot_calls, 1);
  // The procedure sees the raw scan code as the last key; once the menu ends, LastKey() is 13 from
  // Enter.
  EXPECT_EQ(hot_key_seen, platform::scan::kF1);
  EXPECT_EQ(screen::ChosenItem(), 1);
  EXPECT_EQ(screen::LastKey(), 13);
  EXPECT_EQ(screen::CursorShape(), screen::StartupCursorShape());
}

// Menu codes of moves are lower-case letters and hot letters upper-case ones, and some scan codes
// equal them: Alt+F5 is 'l' (previous item), Ctrl+F7 'd' (next row), F7 'A' (Add).
TEST_F(MenuTest, HotKeysWhoseScanCodesEqualMenuCodesStayHotKeys) {
  // The flag picks the layout in which the scan code equals a menu code: 108 and 65 on the bar,
  // 100 in a column.
  struct {
    uint8_t scan;
    bool bar;
  } cases[] = {{108, true}, {100, false}, {65, true}};
  for (const auto& c : cases) {
    hot_calls = 0;
    screen::SetMenuHotKeys(std::string(1, static_cast<char>(c.scan)), HotKeyProc);
    screen::SetInitialItem(1);
    if (c.bar) {
      RunBar(Ext(c.scan) + "\r");
    } else {
      screen::Say(52, 8, "Display");
      screen::Say(52, 9, "Printer");
      platform::headless::FeedKeys(Ext(c.scan) + "\r");
      screen::MenuSelect(51, 6, 63, 12, 0, 7);
    }
    EXPECT_EQ(hot_calls, 1) << int(c.scan);
    EXPECT_EQ(hot_key_seen, c.scan);
    // Taken as menu codes, 108 would wrap from item 1 to 15, 65 would choose Add, item 10, and 100
    // would go down to item 2. Staying on 1 shows none of that happened.
    EXPECT_EQ(screen::ChosenItem(), 1) << int(c.scan);
    EXPECT_EQ(screen::LastKey(), 13);
  }
}

TEST_F(MenuTest, OnlySpacesRaiseNoMenuChoices) {
  // The two passes cover both layouts on a blank screen: row 24 alone as a bar, then rows 10 to 20
  // as a column.
  for (int y2 : {24, 20}) {
    // Clears the first pass's error so that the second has to raise its own.
    errors::ClearError();
    screen::MenuSelect(1, y2 == 24 ? 24 : 10, 80, y2, 0, 7);
    EXPECT_EQ(errors::ErrorCode(), 254);
    EXPECT_EQ(errors::ErrorMessage(), "ERROR: No menu choices found.");
    EXPECT_EQ(screen::ChosenItem(), 0);
    EXPECT_EQ(screen::ChosenLetter(), ' ');
  }
}

TEST_F(MenuTest, PopMenuWithoutPushFails) {
  screen::PopMenu();
  // PopWindow reports the same code for its own empty stack; the message tells the two apart.
  EXPECT_EQ(errors::ErrorCode(), 218);
  EXPECT_EQ(errors::ErrorMessage(), "Empty Menu Stack [PopMenu]");
}

TEST_F(MenuTest, PushMenuStartsAfreshAndPopMenuBringsTheMainMenuBack) {
  screen::SetMenuProc(Record);
  screen::SetMenuHotKeys(std::string(1, static_cast<char>(platform::scan::kF1)), HotKeyProc);
  RunBar("s");
  size_t calls = seen.size();
  screen::PushMenu();
  // The choice of Search had made the initial item 6, so 1 shows that the pushed menu does not
  // inherit it.
  EXPECT_EQ(screen::InitialItem(), 1);
  screen::Say(52, 8, "Display");
  screen::Say(52, 9, "Printer");
  platform::headless::FeedKeys("p");
  screen::MenuSelect(51, 6, 63, 12, 0, 7);
  EXPECT_EQ(screen::ChosenText(), "PRINTER");
  EXPECT_EQ(seen.size(), calls);  // no description procedure in the pushed menu
  screen::PopMenu();
  EXPECT_EQ(screen::ChosenItem(), 6);
  EXPECT_EQ(screen::InitialItem(), 6);
  EXPECT_EQ(screen::ChosenText(), "SEARCH");
  hot_calls = 0;
  // F1 and Enter in the restored menu prove that the hot-key table and the description procedure
  // came back with the results.
  RunBar(Ext(platform::scan::kF1) + "\r");
  EXPECT_GT(seen.size(), calls);
  EXPECT_EQ(hot_calls, 1);
  EXPECT_EQ(screen::ChosenItem(), 6);
}

class ColumnMenuTest : public MenuTest {
 protected:
  // Rows 6 and 7 hold nothing; the items are on rows 8 to 10.
  void Run(const std::string& keys) {
    screen::Say(52, 8, "Display");
    // The x after the gap checks that only the first word becomes the item's text.
    screen::Say(52, 9, "Printer  x");
    screen::Say(52, 10, "File");
    platform::headless::FeedKeys(keys);
    screen::MenuSelect(51, 6, 63, 12, 0, 7);
  }
  static std::string RowAttrs(int row) { return Attrs(row, 51, 63); }
};

TEST_F(ColumnMenuTest, UpOnTheFirstItemWrapsToTheLast) {
  Run(Ext(platform::scan::kUp) + "\r");
  EXPECT_EQ(screen::ChosenItem(), 3);
  EXPECT_EQ(screen::ChosenText(), "FILE");
  EXPECT_EQ(screen::ChosenLetter(), 'F');
  EXPECT_EQ(screen::LastKey(), 13);
  EXPECT_EQ(screen::InitialItem(), 3);
  // In a column the highlight spans the full width of the rectangle, columns 51 to 63, and not
  // just the word.
  EXPECT_EQ(RowAttrs(10), Same(13, 0x70));
  // Display fills columns 52 to 58, so the row reads one untouched cell, seven in the say colour
  // and five untouched. The highlight that began here has been removed without a trace.
  EXPECT_EQ(RowAttrs(8), "\x07" + Same(7, 0x1F) + Same(5, 0x07));
}

TEST_F(ColumnMenuTest, KeysOfTheColumnLayout) {
  // The arrows swap roles compared with the bar: Up and Down move, while Right and Left end the
  // call with 4 and 19. Home, PgDn and a typed 0x18 neither end the call nor leave item 1.
  struct {
    int initial;
    std::string keys;
    int chosen;
    uint8_t last_key;
  } cases[] = {
      {3, Ext(platform::scan::kDown) + "\r", 1, 13},
      {1, Ext(platform::scan::kRight), 1, 4},
      {2, Ext(platform::scan::kLeft), 2, 19},
      {2, "\x04", 2, 4},
      {3, "\x13", 3, 19},
      {1, " \t\r", 3, 13},
      {3, Ext(platform::scan::kShiftTab) + "\r", 2, 13},
      {1, Ext(platform::scan::kHome) + Ext(platform::scan::kPgDn) + "\x18\r", 1, 13},
      {1, "p", 2, 'P'},
      {9, "\r", 3, 13},
  };
  for (const auto& c : cases) {
    screen::SetInitialItem(c.initial);
    Run(c.keys);
    // The number of keys is printed instead of the keys because they hold unprintable bytes.
    EXPECT_EQ(screen::ChosenItem(), c.chosen) << c.initial << " " << c.keys.size();
    EXPECT_EQ(screen::LastKey(), c.last_key) << c.initial << " " << c.keys.size();
  }
}

TEST_F(ColumnMenuTest, ItemTextIsTheRowsFirstWord) {
  Run("p");
  EXPECT_EQ(screen::ChosenText(), "PRINTER");
}

TEST_F(ColumnMenuTest, DescriptionSeesEachRowAndEscClears) {
  screen::SetMenuProc(Record);
  Run(Ext(platform::scan::kDown) + "\x1B");
  // One call for the start and one after Down; leaving with Esc adds no final call as Enter does.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, "DISPLAY");
  EXPECT_EQ(seen[1].text, "PRINTER");
  EXPECT_EQ(screen::ChosenItem(), 0);
  EXPECT_EQ(screen::ChosenText(), "");
  // "Printer  x" covers ten cells from column 52, and they are back in the say colour after Esc.
  EXPECT_EQ(RowAttrs(9), "\x07" + Same(10, 0x1F) + Same(2, 0x07));
}

}  // namespace
