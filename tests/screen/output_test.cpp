// Say, ClearEol and Shade: the output window, the linear buffer, the coordinate conventions and
// the message row.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "screen/screen.h"
#include "screen_fixture.h"
#include "table/table.h"

namespace {

using screen_test::HeadlessScreen;

using OutputTest = HeadlessScreen;

TEST_F(OutputTest, SayOnRowZeroWritesOnRowOne) {
  screen::SetColors(14, 1, 0, 7);
  screen::Say(1, 0, "abc");
  EXPECT_EQ(Text(1, 1, 4), "abc ");
  EXPECT_EQ(Attrs(1, 1, 3), Same(3, 0x1E));
  // The cursor stops just behind the text: three characters from column 1 leave it in column 4.
  EXPECT_EQ(screen::WhereX(), 4);
  EXPECT_EQ(screen::WhereY(), 1);
}

TEST_F(OutputTest, SayPastColumn80ContinuesOnTheNextRow) {
  screen::Say(79, 3, "abcd");
  EXPECT_EQ(Text(3, 79, 80), "ab");
  EXPECT_EQ(Text(4, 1, 2), "cd");
  // The z has no row to continue on and is dropped; the text staying on row 25 shows that the
  // screen did not scroll.
  screen::Say(79, 25, "xyz");  // nothing beyond the buffer
  EXPECT_EQ(Text(25, 79, 80), "xy");
}

TEST_F(OutputTest, SayClearEolAndShadeAreRelativeToTheOutputWindow) {
  Pattern();
  platform::console::Window(10, 5, 50, 20);
  screen::Say(1, 1, "hi");
  EXPECT_EQ(Text(5, 10, 11), "hi");
  std::string right_of_window = Text(6, 51, 80);
  // Column 5, row 2 of a window starting at 10,5 is screen column 14, row 6. Clearing stops at the
  // window's edge, 50, which makes 37 cells.
  screen::ClearEol(5, 2);
  EXPECT_EQ(Text(6, 14, 50), Same(37, ' '));
  EXPECT_EQ(Text(6, 51, 80), right_of_window);
  // WhereX and WhereY answer in screen coordinates even while a window is set.
  EXPECT_EQ(screen::WhereX(), 14);
  EXPECT_EQ(screen::WhereY(), 6);
  std::string chars = Text(7, 11, 13);
  screen::Shade(2, 3, 3, 14, 1);
  EXPECT_EQ(Attrs(7, 11, 13), Same(3, 0x1E));
  EXPECT_EQ(Text(7, 11, 13), chars);
}

TEST_F(OutputTest, ConventionOneTakesRowAndColumnFromZeroAndClamps) {
  screen::SetCoordConvention(1);
  // This convention passes the row first and counts from 0, so the x lands in column 10 of row 3.
  screen::Say(2, 9, "x");  // row 2, column 9 counted from 0
  EXPECT_EQ(CharAt(10, 3), 'x');
  // Values beyond the screen go to its last column and row, negative ones to the first.
  screen::Say(30, 90, "y");
  EXPECT_EQ(CharAt(80, 25), 'y');
  screen::Say(-4, -4, "z");
  EXPECT_EQ(CharAt(1, 1), 'z');
  int col = 0, row = 0;
  screen::ConvertCoords(col, row);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 1);
}

TEST_F(OutputTest, SetCoordModeMovesTheMessageRow) {
  EXPECT_EQ(screen::MessageRow(), 1);
  screen::SetCoordMode(0);
  EXPECT_EQ(screen::MessageRow(), 2);
  EXPECT_EQ(table::MessageRow(), 2);
  screen::SetCoordMode(1);
  EXPECT_EQ(screen::CoordMode(), 1);
  EXPECT_EQ(screen::MessageRow(), 1);
  // Each of these calls moves the row up even though the mode is already 1, but not below 0: from
  // 1 to 0, then still 0.
  screen::SetCoordMode(1);
  screen::SetCoordMode(1);
  EXPECT_EQ(screen::MessageRow(), 0);
  screen::SetCoordMode(7);  // anything but 1 is convention 0
  EXPECT_EQ(screen::CoordMode(), 0);
  EXPECT_EQ(screen::MessageRow(), 1);
  // Changing the convention directly leaves the message row where it was.
  screen::SetCoordConvention(1);
  EXPECT_EQ(screen::MessageRow(), 1);
}

}  // namespace
