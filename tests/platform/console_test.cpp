// The console over the headless cell buffer: window, cursor, control characters, wrap, scroll.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "platform/reset.h"
#include "platform/terminal.h"

namespace platform {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenTerminal(Backend::kHeadless);
    ResetAll();
    // A full screen of '.' in attribute 0x17 shows which cells the console touched.
    for (int row = 0; row < kScreenRows; ++row) {
      for (int col = 0; col < kScreenCols; ++col) PutCell(col, row, Cell{'.', 0x17});
    }
  }
  void TearDown() override {
    ResetAll();
    CloseTerminal();
  }

  // Columns [col0, col0 + n) of a row.
  static std::string Text(int row0, int col0, int n) {
    return headless::RowText(row0).substr(col0, n);
  }
};

TEST_F(ConsoleTest, WindowRelativeCursor) {
  console::Window(11, 5, 30, 8);
  EXPECT_EQ(CursorCol(), 10);  // the window homes the cursor
  EXPECT_EQ(CursorRow(), 4);
  console::GotoXY(3, 2);
  EXPECT_EQ(console::WhereX(), 3);
  EXPECT_EQ(console::WhereY(), 2);
  EXPECT_EQ(CursorCol(), 12);
  EXPECT_EQ(CursorRow(), 5);
  console::GotoXY(21, 1);  // outside the window: ignored
  EXPECT_EQ(console::WhereX(), 3);
  console::GotoXY(1, 5);
  EXPECT_EQ(console::WhereY(), 2);

  console::Window(30, 5, 20, 8);  // reversed: unchanged
  console::Window(1, 1, 81, 25);  // off the screen: unchanged
  console::Rect r = console::WindowRect();
  EXPECT_EQ(r.x1, 11);
  EXPECT_EQ(r.y2, 8);
}

TEST_F(ConsoleTest, WriteUsesTheAttributeAndControlCharacters) {
  console::Window(11, 5, 30, 8);
  console::SetTextAttr(0x4E);
  console::Write("abc\bX\r>\n\a!");
  EXPECT_EQ(Text(4, 10, 5), ">bX..");
  EXPECT_EQ(Text(5, 10, 3), ".!.");  // line feed keeps the column
  EXPECT_EQ(headless::RowAttrs(4).substr(10, 3), std::string(3, '\x4E'));
  EXPECT_EQ(headless::ToneCount(), 1);
  EXPECT_EQ(console::WhereX(), 3);
  EXPECT_EQ(console::WhereY(), 2);
  console::GotoXY(1, 1);
  console::Write("\b");  // no further left than the window
  EXPECT_EQ(console::WhereX(), 1);
}

TEST_F(ConsoleTest, WrapsAtTheRightEdgeAndScrollsOnlyTheWindow) {
  console::Window(11, 5, 15, 7);  // 5 columns, 3 rows
  console::SetTextAttr(0x0E);
  console::Write("12345678");
  EXPECT_EQ(Text(4, 10, 5), "12345");
  EXPECT_EQ(Text(5, 10, 5), "678..");
  console::WriteLn();
  console::Write("abcde");  // fills the last row and wraps: the window scrolls once
  EXPECT_EQ(Text(4, 10, 5), "678..");
  EXPECT_EQ(Text(5, 10, 5), "abcde");
  EXPECT_EQ(Text(6, 10, 5), "     ");
  EXPECT_EQ(headless::RowAttrs(6).substr(10, 5), std::string(5, '\x0E'));
  console::WriteLn("z");  // the line end scrolls again
  EXPECT_EQ(Text(4, 10, 5), "abcde");
  EXPECT_EQ(Text(5, 10, 6), "z    .");
  EXPECT_EQ(Text(6, 10, 5), "     ");
  // Nothing outside the window moved.
  EXPECT_EQ(Text(3, 9, 7), ".......");
  EXPECT_EQ(Text(7, 9, 7), ".......");
  EXPECT_EQ(Text(5, 9, 1), ".");
  EXPECT_EQ(Text(5, 15, 1), ".");
}

TEST_F(ConsoleTest, ClearScreenAndLineEnd) {
  console::Window(3, 2, 6, 3);
  console::SetTextAttr(0x70);
  console::ClrScr();
  EXPECT_EQ(Text(1, 2, 4), "    ");
  EXPECT_EQ(Text(2, 2, 4), "    ");
  EXPECT_EQ(headless::RowAttrs(2).substr(1, 6), "\x17\x70\x70\x70\x70\x17");
  EXPECT_EQ(console::WhereX(), 1);
  console::Write("wxyz");
  console::GotoXY(3, 2);
  console::Window(1, 1, 80, 25);
  console::SetTextAttr(0x07);
  console::GotoXY(3, 2);
  console::Write("ab");
  console::GotoXY(4, 2);
  console::ClrEol();
  EXPECT_EQ(Text(1, 0, 6), "..a   ");
  EXPECT_EQ(Text(1, 79, 1), " ");
  EXPECT_EQ(console::WhereX(), 4);
}

TEST_F(ConsoleTest, WritingStartsAtACursorMovedFromOutside) {
  console::Window(11, 5, 15, 7);
  SetCursorPos(0, 0);  // placed directly, outside the window
  console::Write("q");
  EXPECT_EQ(Text(4, 10, 2), "q.");
  EXPECT_EQ(Text(0, 0, 1), ".");
}

}  // namespace
}  // namespace platform
