// The window stack: exact restoring, sizes, the output-window rule, nesting, clipping and the
// empty-stack error.
#include "screen/window.h"

#include <gtest/gtest.h>

#include "errors/errors.h"
#include "platform/console.h"
#include "screen/screen.h"
#include "screen_fixture.h"

namespace {

using screen_test::HeadlessScreen;

using WindowTest = HeadlessScreen;

// Changes the colours, the middle of the screen and the bottom row, so a restore that misses one
// of these areas shows up.
void Scribble() {
  screen::SetColors(15, 4, 0, 7);
  screen::Box(3, 3, 70, 20, 0x82, "Over");
  screen::Say(1, 25, "bottom row");
}

TEST_F(WindowTest, FullScreenComesBackIdentical) {
  Pattern();
  std::string before = Snapshot();
  screen::PushWindow(1, 1, 80, 25);
  Scribble();
  // Makes sure the screen really changed; otherwise the comparison after the pop would prove
  // nothing.
  ASSERT_NE(Snapshot(), before);
  screen::PopWindow();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(screen::WindowStackDepth(), 0);
}

TEST_F(WindowTest, SavedSizeIsTwoBytesACell) {
  screen::PushWindow(45, 4, 80, 20);
  // Both edges count: columns 45 to 80 are 36 and rows 4 to 20 are 17, with a character and an
  // attribute for each cell.
  EXPECT_EQ(screen::TopWindowSavedSize(), 36 * 17 * 2);
  EXPECT_EQ(screen::TopWindowSavedSize(), 1224);
}

TEST_F(WindowTest, CoordinateOf255SavesTheOutputWindow) {
  Pattern();
  std::string before = Snapshot();
  platform::console::Window(10, 5, 30, 8);
  // The 255 makes the other coordinates irrelevant; the saved area is the output window, 21
  // columns by 4 rows.
  screen::PushWindow(255, 1, 1, 1);
  EXPECT_EQ(screen::TopWindowSavedSize(), 21 * 4 * 2);
  screen::Box(10, 5, 30, 8, 2, "");
  screen::PopWindow();
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(WindowTest, OverlappingWindowsComeBackInnerFirst) {
  Pattern();
  std::string before = Snapshot();
  screen::PushWindow(5, 5, 40, 15);
  screen::Box(5, 5, 40, 15, 1, "outer");
  std::string with_outer = Snapshot();
  // The two rectangles share columns 30 to 40 of rows 10 to 15, where the inner save holds part of
  // the outer box. Popping in any other order would bring back wrong cells there.
  screen::PushWindow(30, 10, 60, 20);
  screen::Box(30, 10, 60, 20, 2, "inner");
  screen::PopWindow();
  EXPECT_EQ(Snapshot(), with_outer);
  screen::PopWindow();
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(WindowTest, PopOnAnEmptyStackFailsAndLeavesTheScreen) {
  Pattern();
  std::string before = Snapshot();
  screen::PopWindow();
  EXPECT_EQ(errors::ErrorCode(), 218);
  EXPECT_EQ(errors::ErrorMessage(), "Empty Window Stack [PopWindow]");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(WindowTest, RectangleBeyondTheScreenIsClipped) {
  Pattern();
  std::string before = Snapshot();
  // Only columns 70 to 80 and rows 20 to 25 exist, so 11 by 6 cells are saved.
  screen::PushWindow(70, 20, 90, 30);
  EXPECT_EQ(screen::TopWindowSavedSize(), 11 * 6 * 2);
  Scribble();
  screen::PopWindow();
  // A snapshot holds 160 bytes a row, 80 characters and then 80 attributes. Row 25 therefore
  // starts at 24 * 160, and column 70 is 69 bytes further.
  EXPECT_EQ(Text(25, 70, 80), before.substr(24 * 160 + 69, 11));
  EXPECT_EQ(screen::WindowStackDepth(), 0);
}

TEST_F(WindowTest, PushAndPopLeaveCursorColoursAndWindowAlone) {
  screen::SetColors(15, 4, 0, 7);
  platform::console::Window(2, 2, 40, 12);
  screen::GotoXY(12, 7);
  screen::PushWindow(1, 1, 80, 25);
  screen::PopWindow();
  EXPECT_EQ(screen::WhereX(), 12);
  EXPECT_EQ(screen::WhereY(), 7);
  EXPECT_EQ(screen::SayColor(), 0x4F);
  EXPECT_EQ(platform::console::WindowRect().x2, 40);
}

}  // namespace
