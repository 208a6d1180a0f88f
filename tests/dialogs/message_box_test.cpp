// The message box on a headless screen: buttons and their hot letters, the layout of questions
// and notices, the key wait, timeouts, in-line colour codes, the monochrome look and the no-wait
// boxes.
#include "dialogs/message_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/ticker.h"
#include "screen/screen.h"
#include "screen/screen_fixture.h"
#include "screen/window.h"

namespace {

using screen_test::HeadlessScreen;

constexpr char kQuit[] = "Are you sure you want to quit?";
const std::string kOrderButtons =
    "BUTTONS=Author Title Subject Date\xFF"
    "Bought Loaned\xFF"
    "To";

std::string Ext(uint8_t scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}

class MessageBoxTest : public HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    Reopen(false);
  }
  void TearDown() override {
    platform::SetClockSource({});
    HeadlessScreen::TearDown();
  }
  // The application's settings: row 12, double frame with shadow, white on red.
  void Reopen(bool monochrome) {
    Open(monochrome);
    dialogs::SetMessageBox(12, 130, "");
    if (!monochrome) dialogs::SetMessageColors(15, 4, 15, 4);
  }
  uint8_t Ask(std::string_view text, std::string_view options, const std::string& keys) {
    platform::headless::FeedKeys(keys);
    return dialogs::MessageBox(text, options);
  }
  // Runs the box, lets the check look at the screen at the first key wait, then feeds keys.
  uint8_t AskAndLook(std::string_view text, std::string_view options, const std::string& keys,
                     const std::function<void()>& check) {
    bool looked = false;
    platform::headless::SetIdle([&] {
      if (!looked) check();
      looked = true;
      platform::headless::FeedKeys(keys);
    });
    uint8_t answer = dialogs::MessageBox(text, options);
    EXPECT_TRUE(looked);
    return answer;
  }
  static void ExpectNothingLeft() {
    EXPECT_EQ(screen::WindowStackDepth(), 0);
    EXPECT_EQ(screen::ColorStackDepth(), 0);
  }
};

TEST_F(MessageBoxTest, YesNoAnswers) {
  struct {
    std::string options;
    std::string keys;
    uint8_t answer;
  } cases[] = {
      {"BUTTONS=Yes No", "\r", 'Y'},
      {"BUTTONS=Yes No", "n", 'N'},
      {"BUTTONS=Yes No", "Y", 'Y'},
      {"BUTTONS=Yes No", "\x1B", 27},
      {"BUTTONS=Yes No", " \r", 'N'},
      {"BUTTONS=Yes No", Ext(platform::scan::kRight) + Ext(platform::scan::kRight) + "\r", 'Y'},
      {"BUTTONS=Yes No", Ext(platform::scan::kLeft) + "\r", 'N'},
      {"BUTTONS=Yes No", "q" + Ext(77 + 0) + "\r", 'N'},  // scan code 77 is no letter M
      {"Buttons=Yes No", "n", 'N'},
      {"bUTTONS=  Yes    No  ", "\r", 'Y'},
  };
  Pattern();
  std::string before = Snapshot();
  for (const auto& c : cases) {
    EXPECT_EQ(Ask(kQuit, c.options, c.keys), c.answer) << c.options << " " << c.keys.size();
    EXPECT_EQ(Snapshot(), before);
    ExpectNothingLeft();
  }
}

TEST_F(MessageBoxTest, YesNoQuestionLook) {
  screen::SetCursorShape(0x0607);
  screen::GotoXY(3, 4);
  AskAndLook(kQuit, "BUTTONS=Yes No", "\r", [] {
    // Width 30, first text column 26, rows 12 to 17, frame columns 24 to 57.
    EXPECT_EQ(CharAt(24, 12), 201);
    EXPECT_EQ(CharAt(57, 12), 187);
    EXPECT_EQ(CharAt(24, 17), 200);
    EXPECT_EQ(CharAt(57, 17), 188);
    EXPECT_EQ(AttrAt(24, 12), 0x4F);
    EXPECT_EQ(Text(13, 26, 55), kQuit);
    EXPECT_EQ(Attrs(13, 26, 55), Same(30, 0x4F));
    // The bar (13 cells) is centred: column 26 + 8. " Yes " highlighted with its shadow.
    EXPECT_EQ(Text(15, 34, 44), " Yes \xDC  No ");
    EXPECT_EQ(Attrs(15, 34, 38), Same(5, 0x0F));
    EXPECT_EQ(AttrAt(39, 15), 0x40);
    EXPECT_EQ(Attrs(15, 41, 44), Same(4, 0x70));
    EXPECT_EQ(Text(16, 35, 38), Same(4, 223));
    EXPECT_EQ(Attrs(16, 35, 38), Same(4, 0x40));
    EXPECT_EQ(CharAt(34, 16), ' ');
    // The shadow of the box.
    EXPECT_EQ(Attrs(13, 58, 59), Same(2, 0x08));
    EXPECT_EQ(Attrs(18, 26, 59), Same(34, 0x08));
    EXPECT_EQ(screen::CursorShape(), screen::kHiddenCursor);
  });
  EXPECT_EQ(screen::CursorShape(), 0x0607);
  EXPECT_EQ(screen::WhereX(), 3);
  EXPECT_EQ(screen::WhereY(), 4);
}

TEST_F(MessageBoxTest, MovingTheHighlightRedrawsBothButtons) {
  int waits = 0;
  platform::headless::SetIdle([&] {
    if (++waits == 1) {
      platform::headless::FeedKeys(Ext(platform::scan::kRight));
      return;
    }
    EXPECT_EQ(Text(15, 34, 45), " Yes    No \xDC");
    EXPECT_EQ(Attrs(15, 34, 38), Same(5, 0x70));
    EXPECT_EQ(Attrs(15, 41, 44), Same(4, 0x0F));
    EXPECT_EQ(Text(16, 34, 45), Same(8, ' ') + Same(3, 223) + " ");
    platform::headless::FeedKeys("\x1B");
  });
  EXPECT_EQ(dialogs::MessageBox(kQuit, "BUTTONS=Yes No"), 27);
}

TEST_F(MessageBoxTest, OrderQuestionHasFiveButtons) {
  struct {
    std::string keys;
    uint8_t answer;
  } cases[] = {
      {"a", 'A'},
      {"t", 'T'},
      {"s", 'S'},
      {"d", 'D'},
      {"L", 'L'},
      {std::string(3, ' ') + "\r", 'D'},
      {Ext(platform::scan::kLeft) + "\r", 'L'},
      {std::string(5, ' ') + "\r", 'A'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ask("Put books in order by?", kOrderButtons, c.keys), c.answer) << c.keys;
  }
  AskAndLook("Put books in order by?", kOrderButtons, "\x1B", [] {
    // Five labels, 58 cells: the bar starts at column 12, as wide as the box.
    EXPECT_EQ(Text(15, 12, 12 + 57),
              " Author \xDC  Title    Subject    Date\xFF"
              "Bought    Loaned\xFF"
              "To   ");
  });
}

TEST_F(MessageBoxTest, DigitLabelsGiveDigitHotLetters) {
  EXPECT_EQ(Ask("Colour?", "BUTTONS=1)Blue 2)Red", "2"), '2');
  EXPECT_EQ(Ask("Colour?", "BUTTONS=1)Blue 2)Red", "\r"), '1');
}

// Seven colour buttons make a bar of 75 cells: the frame runs from column 1 to 79 and its shadow
// fills column 80, the last one on the screen. Every answer puts back exactly what was there.
TEST_F(MessageBoxTest, BoxReachingTheLastColumnRestoresTheScreen) {
  const std::string colours = "BUTTONS=1)Blue 2)Red 3)Green 4)Black 5)Magenta 6)Brown 7)Gray";
  Pattern();
  std::string before = Snapshot();
  AskAndLook("Main screen background?", colours, "3", [] {
    EXPECT_EQ(CharAt(1, 12), 201);
    EXPECT_EQ(CharAt(79, 12), 187);
    EXPECT_EQ(AttrAt(80, 13), 0x08);
    EXPECT_EQ(Text(15, 3, 12), " 1)Blue \xDC ");
    EXPECT_EQ(Text(15, 68, 75), " 7)Gray ");
  });
  EXPECT_EQ(Snapshot(), before);
  for (const std::string& keys :
       {std::string("7"), std::string("\x1B"), std::string(6, ' ') + "\r"}) {
    Ask("Main screen background?", colours, keys);
    EXPECT_EQ(Snapshot(), before) << keys;
    ExpectNothingLeft();
  }
}

TEST_F(MessageBoxTest, LinesAreLeftAlignedUnlessCentred) {
  const std::string second = "A longer second line";  // 20 cells: first column 31
  AskAndLook("Line one;" + second, "", "x", [&] {
    EXPECT_EQ(Text(13, 31, 38), "Line one");
    EXPECT_EQ(Text(14, 31, 50), second);
  });
  AskAndLook("CENTERTEXTLine one;" + second, "", "x", [&] {
    EXPECT_EQ(Text(13, 31, 36), Same(6, ' '));
    EXPECT_EQ(Text(13, 37, 44), "Line one");
  });
}

TEST_F(MessageBoxTest, OneLineIsCentredOverTheButtons) {
  AskAndLook("Hi", "BUTTONS=Yes No", "\r", [] {
    // Width 13 from column 34; "Hi" 5 cells in.
    EXPECT_EQ(Text(13, 34, 46), "     Hi      ");
    EXPECT_EQ(Text(15, 34, 38), " Yes ");
  });
}

TEST_F(MessageBoxTest, NoticesAreWideEnoughForPressAnyKey) {
  // Frame white on red, text yellow on blue: the notice is written in the text colours, kind 4's
  // in the frame colours with the blink bit.
  dialogs::SetMessageColors(15, 4, 14, 1);
  struct {
    std::string kind;
    uint8_t attr;
  } cases[] = {{"2", 0x1E}, {"4", 0x4F | 0x80}};
  for (const auto& c : cases) {
    uint8_t answer = AskAndLook("Hi", c.kind, "q", [&] {
      // Width 18 from column 32: frame columns 30 to 51, rows 12 to 14.
      EXPECT_EQ(CharAt(30, 12), 201);
      EXPECT_EQ(CharAt(51, 14), 188);
      EXPECT_EQ(Text(14, 32, 49), " Press any key... ");
      EXPECT_EQ(Attrs(14, 32, 49), Same(18, c.attr));
      EXPECT_EQ(Text(13, 32, 49), "        Hi        ");
    });
    EXPECT_EQ(answer, 'Q');
    ExpectNothingLeft();
  }
  // Kind 3 reads the clock once it has written the notice.
  std::string attrs;
  platform::SetClockSource([&] {
    if (attrs.empty()) attrs = Attrs(14, 32, 49);
    return platform::LocalTime{};
  });
  EXPECT_EQ(Ask("Hi", "3", "q"), 'Q');
  EXPECT_EQ(attrs, Same(18, 0x1E));
}

TEST_F(MessageBoxTest, ScrollingNoticeRotatesEveryFewTicks) {
  // A clock that advances a tick and a bit on every reading; the clock source records what the
  // notice row shows, and the timeout ends the box.
  std::set<std::string> shown;
  int hundredths = 0;
  platform::SetClockSource([&] {
    shown.insert(Text(14, 32, 49));
    hundredths += 6;
    platform::LocalTime t;
    t.hour = 10;
    t.second = hundredths / 100;
    t.hundredths = hundredths % 100;
    return t;
  });
  EXPECT_EQ(Ask("Hi TIMEOUT=2 ", "3", ""), 0);
  EXPECT_TRUE(shown.count(" Press any key... "));
  EXPECT_TRUE(shown.count("Press any key...  "));
  EXPECT_TRUE(shown.count("ress any key...  P"));
  ExpectNothingLeft();
}

TEST_F(MessageBoxTest, ScrollingNoticeEndsOnAnyKey) {
  EXPECT_EQ(Ask("Database is empty.", "3", "k"), 'K');
  ExpectNothingLeft();
}

TEST_F(MessageBoxTest, TimeoutClosesTheBoxWithZero) {
  // The clock advances 5 hundredths on every reading, from 9:00 and from just before midnight.
  for (int start : {9 * 360000, 24 * 360000 - 150}) {
    int elapsed = 0;
    std::string text_row;
    platform::SetClockSource([&] {
      text_row = Text(13);
      int now = (start + elapsed) % (24 * 360000);
      elapsed += 5;
      platform::LocalTime t;
      t.hour = now / 360000;
      t.minute = now / 6000 % 60;
      t.second = now / 100 % 60;
      t.hundredths = now % 100;
      return t;
    });
    EXPECT_EQ(Ask("Working TIMEOUT=2 ", "Q", "x"), 0);
    // 2 seconds are 36 ticks: a little under 2 seconds of the clock.
    EXPECT_GE(elapsed, 190) << start;
    EXPECT_LT(elapsed, 220) << start;
    EXPECT_NE(text_row.find("Working"), std::string::npos);
    EXPECT_EQ(text_row.find("TIMEOUT"), std::string::npos);
    ExpectNothingLeft();
  }
}

TEST_F(MessageBoxTest, KeyListAcceptsOnlyItsKeys) {
  EXPECT_EQ(Ask("Y or N?", "YN", "xqn"), 'N');
  EXPECT_EQ(Ask("Any key", "", "a"), 'A');
  EXPECT_EQ(Ask("Any key", "", Ext(platform::scan::kF1)), platform::scan::kF1 + 128);
}

TEST_F(MessageBoxTest, EmptyTextShowsNothing) {
  Pattern();
  std::string before = Snapshot();
  for (std::string text : {"", "CENTERTEXT", "centertextTIMEOUT=5 ", "TIMEOUT=12"}) {
    EXPECT_EQ(dialogs::MessageBox(text, "BUTTONS=Yes No"), 0) << text;
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(MessageBoxTest, InLineColourCodes) {
  dialogs::SetMessageColors(0, 7, 0, 7);
  screen::SetActiveGetColor(14, 1);
  const std::string text(
      "a\x01"
      "b\x00"
      "c\x05"
      "d\x00\x04"
      "e\x03"
      "f\x02",
      13);
  AskAndLook(text, "", "x", [] {
    // Six cells shown, in a box six wide from column 38 (frame columns 36 and 45).
    EXPECT_EQ(Text(13, 37, 44), " abcdef ");
    EXPECT_EQ(Attrs(13, 38, 43), "\x70\x78\x70\x07\xF0\x1E");
    EXPECT_EQ(CharAt(45, 13), 186);
  });
}

TEST_F(MessageBoxTest, LineWithoutCodeZeroShowsItsControlCharacters) {
  AskAndLook(
      "a\x01"
      "b",
      "", "x", [] {
        EXPECT_EQ(Text(13, 40, 42),
                  "a\x01"
                  "b");
      });
}

TEST_F(MessageBoxTest, MonochromeButtonsHaveNoShadow) {
  Reopen(true);
  AskAndLook(kQuit, "BUTTONS=Yes No", "\r", [] {
    // Labels " Yes  " and " No  ": 11 cells from column 26 + 9.
    EXPECT_EQ(Text(15, 35, 44), " Yes   No ");
    EXPECT_EQ(Attrs(15, 35, 39), Same(5, 0x0F));
    EXPECT_EQ(AttrAt(40, 15), 0x70);
    EXPECT_EQ(Text(16, 35, 44), Same(10, ' '));
  });
}

TEST_F(MessageBoxTest, TwoNoWaitBoxesLeaveOnlyTheSecond) {
  Pattern();
  std::string before = Snapshot();
  EXPECT_EQ(dialogs::MessageBox("First notice", "0"), 0);
  std::string first_row = Text(13);
  EXPECT_NE(first_row.find("First notice"), std::string::npos);
  EXPECT_EQ(dialogs::MessageBox("Second", "0"), 0);
  EXPECT_EQ(Text(13).find("First notice"), std::string::npos);
  EXPECT_NE(Text(13).find("Second"), std::string::npos);
  EXPECT_EQ(dialogs::OpenMessageCount(), 1);
  EXPECT_EQ(screen::WindowStackDepth(), 1);
  dialogs::CloseMessage();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(dialogs::OpenMessageCount(), 0);
  ExpectNothingLeft();
  dialogs::CloseMessage();  // nothing open: nothing happens
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(MessageBoxTest, NoWaitKindsAndTheCursor) {
  screen::SetCursorShape(0x0607);
  screen::GotoXY(5, 6);
  dialogs::MessageBox("Indexing database...", "0");
  EXPECT_EQ(screen::CursorShape(), 0x0607);
  EXPECT_EQ(screen::WhereX(), 5);
  EXPECT_EQ(screen::WhereY(), 6);
  dialogs::CloseMessage();
  dialogs::MessageBox("Removing deleted records.", "1");
  EXPECT_EQ(screen::CursorShape(), screen::kHiddenCursor);
  EXPECT_EQ(screen::ColorStackDepth(), 0);
  dialogs::CloseMessage();
  EXPECT_EQ(screen::CursorShape(), 0x0607);
}

TEST_F(MessageBoxTest, TallBoxMovesUpToTheLastRow) {
  dialogs::SetMessageBox(20, 130, "");
  AskAndLook("a;b;c", "BUTTONS=Ok", "\r", [] {
    // Height 6 from row 20 would end on row 27: rows 18 to 25 instead; width 6 from column 38.
    EXPECT_EQ(CharAt(36, 18), 201);
    EXPECT_EQ(CharAt(36, 25), 200);
    EXPECT_EQ(Text(19, 38, 38), "a");
  });
  // The setting stays for the next box.
  AskAndLook("x", "", "\r", [] { EXPECT_EQ(CharAt(38, 20), 201); });
}

TEST_F(MessageBoxTest, PlacementSettings) {
  dialogs::SetMessageBox(255, 1, "Note");
  AskAndLook("x", "", "\r", [] {
    // One line: 3 rows centred on 25 from row 11; the title, cut to the frame's width less
    // one, covers the right corner.
    EXPECT_EQ(Text(11, 38, 42),
              "\xDA"
              "Note");
    EXPECT_EQ(CharAt(38, 13), 192);
    EXPECT_NE(AttrAt(41, 14), 0x08);  // no shadow
  });
  screen::SetCoordConvention(1);
  dialogs::SetMessageBox(9, 2, "");  // rows from 0 in the browser's convention: row 10
  screen::SetCoordConvention(0);
  AskAndLook("x", "", "\r", [] { EXPECT_EQ(CharAt(38, 10), 201); });
}

}  // namespace
