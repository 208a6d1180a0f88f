// The viewer on a headless screen: its layout and colours, the line texts, paging and scrolling
// at both ends of files of every length, topic letters, and the failures to open.
#include "viewer/viewer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "screen/screen.h"
#include "support/fifo.h"
#include "viewer_fixture.h"

namespace {

using viewer_test::Ext;
using viewer_test::ViewerTest;
namespace scan = platform::scan;

// Drives the whole viewer with keys and compares the screen it draws with expected rows. Most
// tests write a text file, pass its path and a key list to Run, and then read screens_, where
// index 0 is the screen before the first key and index i the one after key i. The layout test
// installs its own idle callback instead, because it also needs attributes and the cursor while
// the viewer is waiting. An extended key is two bytes, a zero and then the scan code, so it is fed
// as one string.
const std::string kHome = Ext(scan::kHome), kEnd = Ext(scan::kEnd), kPgDn = Ext(scan::kPgDn),
                  kPgUp = Ext(scan::kPgUp), kDown = Ext(scan::kDown), kUp = Ext(scan::kUp),
                  kLeft = Ext(scan::kLeft), kRight = Ext(scan::kRight);

// The parts add up to the full 80 columns, 20 + 52 + 8; 1E and 1F are the CP437 up and down
// triangles.
const std::string kKeysRow = std::string(20, ' ') + "Movement Keys: PgUp PgDn Home End \x1E \x1F" +
                             "   Esc to Exit." + std::string(8, ' ');
// The typed letter goes to index 36, the middle of the three blanks between the arrows.
const std::string kTopicRow =
    "   To search, enter topic letter >>   << (A, B, C...)                           ";

TEST_F(ViewerTest, LayoutAndColoursOnColourAndMonochromeDisplays) {
  // The attribute's high digit is the background and the low digit the foreground: 0x1F is bright
  // white on blue, 0x71 blue on light grey.
  struct {
    bool monochrome;
    uint8_t text, header;
    uint16_t cursor;
  } cases[] = {{false, 0x1F, 0x71, 0x0607}, {true, 0x0F, 0x70, 0x0C0D}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.monochrome ? "monochrome" : "colour");
    Open(c.monochrome);
    std::string path = Numbered(3);
    // The checks run inside the idle callback; without this flag the test would pass if the
    // callback were not called at all.
    bool looked = false;
    platform::headless::SetIdle([&] {
      looked = true;
      EXPECT_EQ(Text(1), kKeysRow);
      EXPECT_EQ(Text(2), kTopicRow);
      EXPECT_EQ(Text(3), Same(80, 0xCD));
      EXPECT_EQ(Text(4), "  Line 1" + std::string(72, ' '));
      // Three lines fill rows 4 to 6, so row 7 is the first blank one.
      EXPECT_EQ(Text(7), std::string(80, ' '));
      EXPECT_EQ(Attrs(1), Same(80, c.header));
      EXPECT_EQ(Attrs(2), Same(80, c.header));
      for (int row = 3; row <= 25; ++row) EXPECT_EQ(Attrs(row), Same(80, c.text)) << row;
      // Cursor positions count from 0 while Text counts rows from 1: 36 and 1 mean column 37 of
      // row 2, the topic letter's place.
      EXPECT_EQ(platform::CursorCol(), 36);
      EXPECT_EQ(platform::CursorRow(), 1);
      EXPECT_EQ(screen::CursorShape(), c.cursor);
      // Esc ends ViewFile, which otherwise would go on waiting for keys.
      platform::headless::FeedKeys("\x1B");
    });
    EXPECT_TRUE(viewer::ViewFile(path, true));
    EXPECT_TRUE(looked);
    // After the return the corners are expected to sum to 107, as for the full 80 by 25 screen,
    // with attribute 0x0F on both displays.
    auto window = platform::console::WindowRect();
    EXPECT_EQ(window.x1 + window.y1 + window.x2 + window.y2, 1 + 1 + 80 + 25);
    EXPECT_EQ(platform::console::TextAttr(), 0x0F);
  }
}

TEST_F(ViewerTest, EchoesTheTypedTopicLetterOnlyInTopicMode) {
  std::string path = Numbered(3);
  // The file has no topic lines, so the echo does not depend on a match. "x" appears as "X", Home
  // blanks it again, and "7" is shown as typed.
  ASSERT_TRUE(Run(path, true, {"x", kHome, "7"}));
  EXPECT_EQ(screens_[1][1], kTopicRow.substr(0, 36) + "X" + kTopicRow.substr(37));
  EXPECT_EQ(screens_[2][1], kTopicRow);
  EXPECT_EQ(screens_[3][1][36], '7');

  ASSERT_TRUE(Run(path, false, {"x"}));
  EXPECT_EQ(screens_[0][1], std::string(80, ' '));
  EXPECT_EQ(screens_[1][1], std::string(80, ' '));
}

TEST_F(ViewerTest, LineTextsAreCutAt74AndLoseTheirLineEnds) {
  // Lengths around the limit: 73 stays whole, 74 just fits, 80 loses six characters. A row is 2
  // blanks, up to 74 characters of text and at least 4 blanks.
  const std::string x80(80, 'x'), y73(73, 'y'), z74(74, 'z');
  std::string path = Write("texts.txt", "abc\r\n" + x80 + "\r\n" + y73 + "\r\n" + z74 + "\r\n" +
                                            "mid\rcr\n\n" + "\tTab\n" + "last without LF");
  ASSERT_TRUE(Run(path, false, {}));
  const auto& rows = screens_[0];
  EXPECT_EQ(rows[3], "  abc" + std::string(75, ' '));
  EXPECT_EQ(rows[4], "  " + std::string(74, 'x') + "    ");
  EXPECT_EQ(rows[5], "  " + y73 + std::string(5, ' '));
  EXPECT_EQ(rows[6], "  " + z74 + "    ");
  // A CR inside a line and a tab each stay as one character on the screen.
  EXPECT_EQ(rows[7].substr(0, 11), "  mid\rcr   ");
  EXPECT_EQ(rows[8], std::string(80, ' '));
  EXPECT_EQ(rows[9].substr(0, 7), "  \tTab ");
  EXPECT_EQ(rows[10].substr(0, 18), "  last without LF ");
  EXPECT_EQ(rows[11], std::string(80, ' '));
}

// The first line shown after each key, on numbered files of several lengths. A page holds 21
// lines; PgDn keeps the last line of the page before (two after a PgDn), PgUp the first.
TEST_F(ViewerTest, PagingAndScrolling) {
  // A first PgDn moves 20 lines, 1 to 21, and a repeated one 19, 21 to 40; PgUp does the same
  // upwards, 59 to 39 to 20. Right acts as Down and Left as Up. The last page starts at lines -
  // 20, so 5000 lines stop at 4980 and 22 lines at 2.
  struct {
    int lines;
    std::vector<std::string> keys;
    std::vector<int> firsts;  // the first screen's, then one per key
  } cases[] = {
      {5000,
       {kPgDn, kPgDn, kPgDn, kPgUp, kPgUp, kPgUp, kDown, kDown, kUp, kPgDn, kRight, kLeft, kUp},
       {1, 21, 40, 59, 39, 20, 1, 2, 3, 2, 22, 23, 22, 21}},
      {5000,
       {kEnd, kPgDn, kDown, kRight, kUp, kEnd, kPgUp, kPgDn, kHome, kUp, kLeft, kPgUp},
       {1, 4980, 4980, 4980, 4980, 4979, 4980, 4960, 4980, 1, 1, 1, 1}},
      {5, {kPgDn, kDown, kEnd, kPgUp, kUp, kRight, kPgDn, kLeft}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {21, {kPgDn, kDown, kUp, kRight, kPgUp, kEnd, kLeft}, {1, 1, 1, 1, 1, 1, 1, 1}},
      {22, {kDown, kDown, kUp, kUp, kPgDn, kPgUp, kEnd, kHome}, {1, 2, 2, 1, 1, 2, 1, 2, 1}},
      {30, {kPgDn, kPgUp, kPgUp, kEnd, kPgDn, kPgUp}, {1, 10, 1, 1, 10, 10, 1}},
  };
  for (const auto& c : cases) {
    std::string path = Numbered(c.lines);
    ASSERT_TRUE(Run(path, false, c.keys));
    // One screen before the keys plus one per key; checked first because the loop indexes firsts
    // by screen.
    ASSERT_EQ(screens_.size(), c.firsts.size());
    for (size_t i = 0; i < screens_.size(); ++i) {
      EXPECT_EQ(Page(screens_[i]), NumberedPage(c.firsts[i], c.lines))
          << c.lines << " lines, after key " << i;
    }
  }
}

// Files of 0, 1 and 2 lines: every movement key from either end leaves the whole text on the
// page from row 4, and an empty file stays blank.
TEST_F(ViewerTest, TinyFilesStayInsideTheirLines) {
  const std::vector<std::string> keys = {
      kHome, kPgDn, kPgDn, kPgUp, kPgUp, kPgDn, kDown,  kDown, kUp,   kUp,    kPgUp, kEnd,
      kPgUp, kPgUp, kEnd,  kPgDn, kPgDn, kUp,   kRight, kLeft, kLeft, kRight, kEnd,  kDown,
      kHome, kDown, kPgUp, kEnd,  kUp,   kPgDn, "a",    "1",   kHome, "b",    kEnd};
  struct {
    std::string bytes;
    std::vector<std::string> shown;
  } cases[] = {
      {"", {}},
      {"only\r\n", {"only"}},
      {"no line end", {"no line end"}},
      {"\n", {""}},
      {"A - first\r\nB - second\r\n", {"A - first", "B - second"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    std::vector<std::string> page = c.shown;
    // Fills up with empty strings, which is what Page makes of blank rows, so the empty file and
    // the lone "\n" expect the same page.
    page.resize(21);
    std::string path = Write("tiny.txt", c.bytes);
    for (bool topic_mode : {false, true}) {
      ASSERT_TRUE(Run(path, topic_mode, keys));
      for (size_t i = 0; i < screens_.size(); ++i) EXPECT_EQ(Page(screens_[i]), page) << i;
    }
  }
}

// A letter shows its last topic line (third character "-") at the top of the page, or the last
// page when the text ends first; letters without a topic, lower-case first characters and
// extended keys whose scan code is a letter's code do nothing.
TEST_F(ViewerTest, TopicLettersJumpToTheirLastTopicLine) {
  std::string bytes;
  for (int i = 1; i <= 100; ++i) {
    std::string text = "Line " + std::to_string(i);
    if (i == 10) text = "B - Books";
    if (i == 30) text = "b - lower case";
    if (i == 40) text = "B - More books";
    if (i == 50) text = "1 - Digits";
    if (i == 60) text = "G - Gee";
    if (i == 65) text = "Q-- no blank";
    if (i == 70) text = "R -";
    if (i == 90) text = "N - Near the end";
    if (i == 100) text = "Z - Last line";
    bytes += text + "\r\n";
  }
  std::string path = Write("topics.txt", bytes);
  auto first_shown = [](const viewer_test::Rows& rows) { return rows[3].substr(2, 20); };
  auto last_shown = [](const viewer_test::Rows& rows) { return rows[23].substr(2, 20); };
  ASSERT_TRUE(Run(path, true, {"b", "1", "x", Ext('G'), "g", "q", "r", "n", "z", kHome, "Z"}));
  EXPECT_EQ(first_shown(screens_[1]), "B - More books      ");
  EXPECT_EQ(first_shown(screens_[2]), "1 - Digits          ");
  EXPECT_EQ(first_shown(screens_[3]), "1 - Digits          ");
  EXPECT_EQ(first_shown(screens_[4]), "Line 1              ");
  EXPECT_EQ(first_shown(screens_[5]), "G - Gee             ");
  EXPECT_EQ(first_shown(screens_[6]), "Q-- no blank        ");
  EXPECT_EQ(first_shown(screens_[7]), "R -                 ");
  for (int after : {8, 9, 11}) {
    EXPECT_EQ(first_shown(screens_[after]), "Line 80             ") << after;
    EXPECT_EQ(last_shown(screens_[after]), "Z - Last line       ") << after;
  }
  // Outside topic mode the letters are ordinary keys.
  ASSERT_TRUE(Run(path, false, {"b"}));
  EXPECT_EQ(first_shown(screens_[1]), "Line 1              ");
}

TEST_F(ViewerTest, TopicLettersInALongFile) {
  auto text = [](int i) -> std::string {
    if (i == 2500) return "C - Chapter";
    if (i == 4995) return "D - Appendix";
    return "Line " + std::to_string(i);
  };
  std::string bytes;
  for (int i = 1; i <= 5000; ++i) bytes += text(i) + "\r\n";
  std::string path = Write("long_topics.txt", bytes);
  ASSERT_TRUE(Run(path, true, {"c", kPgDn, "d", "c", kUp}));
  auto page = [&](size_t i) { return Page(screens_[i]); };
  EXPECT_EQ(page(1)[0], "C - Chapter");
  EXPECT_EQ(page(1)[20], "Line 2520");
  EXPECT_EQ(page(2)[0], "Line 2519");
  EXPECT_EQ(page(3)[0], "Line 4980");
  EXPECT_EQ(page(3)[15], "D - Appendix");
  EXPECT_EQ(page(3)[20], "Line 5000");
  EXPECT_EQ(page(4)[0], "C - Chapter");
  EXPECT_EQ(page(5)[0], "Line 2499");
}

TEST_F(ViewerTest, FailsWithoutAFileToRead) {
  std::string path = Numbered(3);
  EXPECT_FALSE(viewer::ViewFile("", false));
  EXPECT_FALSE(viewer::ViewFile(dir_ + "/missing.txt", true));
  // The message is still on the screen after the failed open.
  EXPECT_EQ(Text(1, 20, 34), "Reading file...");
  EXPECT_FALSE(viewer::ViewFile(dir_, false));
  // Other tests show a file like this one without trouble, so the false result comes from the read
  // fault.
  platform::FailNthIo(platform::IoKind::kRead, 1, 100);
  EXPECT_FALSE(viewer::ViewFile(path, false));
  platform::FailNthIo(platform::IoKind::kRead, 0, 0);
}

// A FIFO or a device is no file to show: refused at once, never waited on.
TEST_F(ViewerTest, ShowsOnlyRegularFiles) {
  test_support::Fifo fifo(dir_ + "/PIPE.TXT");
  EXPECT_FALSE(viewer::ViewFile(dir_ + "/pipe.txt", true));
  EXPECT_FALSE(fifo.Released());
  EXPECT_EQ(Text(1, 20, 34), "Reading file...");
  EXPECT_FALSE(viewer::ViewFile("/dev/zero", false));
}

// Lines 1 to 30, then 2 GiB of zero bytes (a hole) without a line end: the moves that reach
// the last line must read all of it. Esc stops that scan. Before the first page it gives the
// view up as a file that cannot be read; on a shown page it leaves the viewer with the page as
// it was. A terminating signal during the scan ends the view before anything more is drawn.
TEST_F(ViewerTest, EscOrASignalStopsTheScanOfAHugeLine) {
  std::string lines;
  for (int i = 1; i <= 30; ++i) lines += "Line " + std::to_string(i) + "\r\n";
  std::string tail = Write("tail.txt", lines);
  ASSERT_EQ(truncate(tail.c_str(), 2LL << 30), 0);
  std::string huge = Write("huge.txt", "");
  ASSERT_EQ(truncate(huge.c_str(), 2LL << 30), 0);

  platform::headless::FeedKeys("\x1B");
  EXPECT_FALSE(viewer::ViewFile(huge, true));
  EXPECT_EQ(Text(1, 20, 34), "Reading file...");

  platform::headless::FeedKeys(kPgDn + "\x1B");
  EXPECT_TRUE(viewer::ViewFile(tail, true));
  EXPECT_EQ(Page(Screen())[0], "Line 1");

  platform::headless::SimulateSignal(SIGTERM);
  EXPECT_THROW(viewer::ViewFile(huge, false), platform::Terminated);
  EXPECT_EQ(Text(1, 20, 34), "Reading file...");
}

// The keys typed while a long scan runs are kept for the page, in their order.
TEST_F(ViewerTest, KeysTypedDuringAScanAreKept) {
  std::string lines;
  for (int i = 2; i <= 41; ++i) lines += "Line " + std::to_string(i) + "\r\n";
  std::string path = Write("long_first.txt", std::string(3 << 20, 'x') + "\n" + lines);
  platform::headless::FeedKeys(kDown + kDown);
  ASSERT_TRUE(Run(path, false, {}));
  ASSERT_EQ(screens_.size(), 1u);
  EXPECT_EQ(Page(screens_[0]), NumberedPage(3, 41));
}

// The file is stored as Text.tmp and asked for as TEXT.TMP, which a plain open on a case-sensitive
// file system would miss.
TEST_F(ViewerTest, FindsTheFileWithoutRegardToCase) {
  Write("Text.tmp", "report line\r\n");
  ASSERT_TRUE(Run(dir_ + "/TEXT.TMP", false, {}));
  EXPECT_EQ(Page(screens_[0])[0], "report line");
}

}  // namespace
