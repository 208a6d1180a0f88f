// Boxes: frames, shadows at the screen's right and bottom edges, titles, styles out of range,
// and the exploding box.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "screen/screen.h"
#include "screen_fixture.h"

namespace {

using screen_test::HeadlessScreen;

// Draws boxes on the headless screen and reads back characters and attributes by row and column,
// both counted from one. The style byte carries the frame number in its low bits, 0x80 for a
// shadow and, for ExplodeBox, 0x40 for the explosion. Tests that need to see what a box leaves
// alone fill the screen with Pattern first. The exploding tests compare the final screen with a
// plain Box and use the flush counter to tell whether any animation ran.
class BoxTest : public HeadlessScreen {
 protected:
  void SetUp() override {
    // This override replaces the base version, so the base must be called here for the terminal to
    // be set up before the colours are chosen.
    HeadlessScreen::SetUp();
    screen::SetColors(15, 1, 0, 7);  // say colour 0x1F
  }
};

TEST_F(BoxTest, DoubleFrameWithShadowAndTitle) {
  Pattern();
  // Style 130 is 0x82: shadow plus frame 2. The box is 41 columns wide, 39 between the corners, so
  // a one-letter title leaves 19 line characters on either side.
  screen::Box(20, 9, 60, 20, 130, "x");

  EXPECT_EQ(Text(9, 20, 60), "\xC9" + Same(19, 205) + "x" + Same(19, 205) + "\xBB");
  EXPECT_EQ(Attrs(9, 20, 60), Same(41, 0x1F));
  for (int row = 10; row <= 19; ++row) {
    EXPECT_EQ(Text(row, 20, 60), "\xBA" + Same(39, ' ') + "\xBA") << row;
    EXPECT_EQ(Attrs(row, 20, 60), Same(41, 0x1F)) << row;
  }
  EXPECT_EQ(Text(20, 20, 60), "\xC8" + Same(39, 205) + "\xBC");

  // Right shadow: columns 61-62 of rows 10-21; the characters stay.
  std::string before = Text(9, 61, 62);
  // The shadow starts one row below the top edge, so the cells beside row 9 must keep their
  // colour.
  EXPECT_NE(Attrs(9, 61, 62), Same(2, 0x08));
  for (int row = 10; row <= 21; ++row) EXPECT_EQ(Attrs(row, 61, 62), Same(2, 0x08)) << row;
  EXPECT_NE(AttrAt(61, 22), 0x08);
  // Bottom shadow: row 21 from column 22 for 41 cells.
  EXPECT_NE(AttrAt(21, 21), 0x08);
  EXPECT_EQ(Attrs(21, 22, 62), Same(41, 0x08));
  EXPECT_NE(AttrAt(63, 21), 0x08);
  // The shadow changes only the attribute. The pattern letter at column 30, row 21 is 'A' + 49 %
  // 26, which is 'X', and must still be there.
  EXPECT_EQ(CharAt(30, 21), static_cast<uint8_t>('A' + (29 + 20) % 26));
}

struct ShadowCase {
  int x1, y1, x2, y2;
  int right_width;   // shadow cells right of the box
  int bottom_count;  // shadow cells on the row below, from x1 + 2; -1: no row below
};

// WithParamInterface adds the parameter to an existing fixture; TestWithParam would bring in a
// second testing::Test base.
class ShadowEdges : public BoxTest, public testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowEdges, ShadowStaysOnTheScreen) {
  const ShadowCase& c = GetParam();
  screen::Box(c.x1, c.y1, c.x2, c.y2, 0x81, "");
  for (int row = c.y1 + 1; row <= std::min(c.y2 + 1, 25); ++row) {
    for (int i = 1; i <= 2 && c.x2 + i <= 80; ++i) {
      // Checks both columns right of the box where they exist; those beyond the expected width
      // must still have the default 0x07.
      EXPECT_EQ(AttrAt(c.x2 + i, row), i <= c.right_width ? 0x08 : 0x07) << row << " " << i;
    }
  }
  // A box ending on row 25 has no row below it to examine.
  if (c.bottom_count < 0) return;
  int row = c.y2 + 1;
  EXPECT_EQ(AttrAt(c.x1 + 1, row), 0x07);
  EXPECT_EQ(Attrs(row, c.x1 + 2, c.x1 + 1 + c.bottom_count), Same(c.bottom_count, 0x08));
  if (c.x1 + 2 + c.bottom_count <= 80) {
    EXPECT_EQ(AttrAt(c.x1 + 2 + c.bottom_count, row), 0x07);
  }
}

// With x1 = 10 the bottom shadow starts at column 12. For the first three boxes it reaches column
// 80, so each count comes to 69, while the right shadow grows from 0 to 2 columns as the box moves
// off the edge.
INSTANTIATE_TEST_SUITE_P(Edges, ShadowEdges,
                         testing::Values(ShadowCase{10, 5, 80, 10, 0, 80 - 10 - 1},
                                         ShadowCase{10, 5, 79, 10, 1, 79 - 10},
                                         ShadowCase{10, 5, 78, 10, 2, 78 - 10 + 1},
                                         ShadowCase{10, 20, 40, 25, 2, -1}),
                         [](const auto& info) {
                           // Names are built from x2 and y2, so two cases may not share both.
                           return "Right" + std::to_string(info.param.x2) + "Bottom" +
                                  std::to_string(info.param.y2);
                         });

TEST_F(BoxTest, StyleZeroClearsWithoutFrame) {
  Pattern();
  screen::Box(5, 5, 10, 7, 0, "");
  for (int row = 5; row <= 7; ++row) {
    // All six columns are blank, including those where a frame would stand.
    EXPECT_EQ(Text(row, 5, 10), Same(6, ' '));
    EXPECT_EQ(Attrs(row, 5, 10), Same(6, 0x1F));
  }
}

TEST_F(BoxTest, StylesOutsideTheTableDrawASingleLine) {
  // Box does not strip the 0x40 bit, so 0x42 is not taken as frame 2 but falls back to the single
  // line.
  for (uint8_t style : {9, 0x41, 0x7F, 0x42}) {
    screen::Box(5, 5, 10, 7, style, "");
    // The cast makes a failure print the number; a uint8_t would be streamed as a character.
    EXPECT_EQ(Text(5, 5, 10), "\xDA\xC4\xC4\xC4\xC4\xBF") << int(style);
    EXPECT_EQ(Text(6, 5, 10), "\xB3    \xB3") << int(style);
    EXPECT_EQ(Text(7, 5, 10), "\xC0\xC4\xC4\xC4\xC4\xD9") << int(style);
  }
}

TEST_F(BoxTest, EveryFrameStyle) {
  struct {
    uint8_t style;
    std::string top, side, bottom;
  } cases[] = {
      {1, "\xDA\xC4\xBF", "\xB3", "\xC0\xC4\xD9"}, {2, "\xC9\xCD\xBB", "\xBA", "\xC8\xCD\xBC"},
      {3, "\xDB\xDF\xDB", "\xDB", "\xDB\xDC\xDB"}, {4, "\xD6\xC4\xB7", "\xBA", "\xD3\xC4\xBD"},
      {5, "\xD5\xCD\xB8", "\xB3", "\xD4\xCD\xBE"},
  };
  for (const auto& c : cases) {
    // A 3 by 3 box is the smallest with every corner, one cell of each edge and one inside. Each
    // style is drawn over the last, so it must replace every cell.
    screen::Box(1, 1, 3, 3, c.style, "");
    EXPECT_EQ(Text(1, 1, 3), c.top) << int(c.style);
    EXPECT_EQ(Text(2, 1, 3), c.side + " " + c.side) << int(c.style);
    EXPECT_EQ(Text(3, 1, 3), c.bottom) << int(c.style);
  }
}

TEST_F(BoxTest, LongTitleIsCutToTheBoxWidth) {
  // Reading goes on to column 21, one past the box, to show that the cut title does not spill out.
  screen::Box(10, 3, 20, 6, 1, "A title far longer than the box");
  // Cut to x2 - x1 = 10 characters from column 11, over the right corner.
  EXPECT_EQ(Text(3, 10, 21),
            "\xDA"
            "A title fa"
            " ");
}

TEST_F(BoxTest, TitleIsCentred) {
  screen::Box(10, 3, 20, 6, 1, "abcd");
  // Column 10 + (10 - 4) / 2 + 1 = 14.
  EXPECT_EQ(Text(3, 10, 20),
            "\xDA\xC4\xC4\xC4"
            "abcd"
            "\xC4\xC4\xBF");
}

TEST_F(BoxTest, InsideStaysWhenClearingIsOff) {
  Pattern();
  // Taken before the box is drawn, and only between the side lines at columns 5 and 10.
  std::string inside = Text(6, 6, 9);
  screen::SetClearInside(false);
  screen::Box(5, 5, 10, 7, 1, "");
  EXPECT_EQ(Text(6, 6, 9), inside);
}

TEST_F(BoxTest, BoxDrawsInAbsoluteCoordinatesAndLeavesWindowAndCursor) {
  platform::console::Window(30, 10, 60, 20);
  screen::GotoXY(33, 12);
  // The box lies wholly outside the window, so drawing relative to the window or clipped to it
  // would fail the checks below.
  screen::Box(1, 1, 4, 3, 0x81, "");
  EXPECT_EQ(screen::WhereX(), 33);
  EXPECT_EQ(screen::WhereY(), 12);
  EXPECT_EQ(Text(1, 1, 4), "\xDA\xC4\xC4\xBF");
  EXPECT_EQ(Attrs(2, 5, 6), Same(2, 0x08));
  platform::console::Rect win = platform::console::WindowRect();
  EXPECT_EQ(win.x1, 30);
  EXPECT_EQ(win.y2, 20);
}

TEST_F(BoxTest, ExplodingBoxEndsAsTheBoxAndFlushesEachStep) {
  screen::Box(20, 5, 60, 15, 0x82, "Title");
  std::string plain = Snapshot();
  // Without this the plain box would still be on the screen and the comparison could pass with
  // nothing drawn. The colours are then set again for the second box.
  platform::headless::Reset();  // clears the screen and the counters
  screen::SetColors(15, 1, 0, 7);
  screen::GotoXY(7, 3);
  // 0xC2 is the 0x82 used above plus the 0x40 explode bit.
  screen::ExplodeBox(20, 5, 60, 15, 0xC2, "Title");
  EXPECT_EQ(Snapshot(), plain);
  EXPECT_GE(platform::headless::FlushCount(), 5);
  EXPECT_EQ(screen::WhereX(), 7);
  EXPECT_EQ(screen::WhereY(), 3);
}

TEST_F(BoxTest, ExplodeModes) {
  // Mode 2 lets the 0x40 bit decide, mode 0 explodes even without it, and mode 1 does not explode
  // even with it.
  struct {
    int mode;
    uint8_t style;
    bool explodes;
  } cases[] = {{2, 0x02, false}, {2, 0x42, true}, {0, 0x02, true}, {1, 0x42, false}};
  for (const auto& c : cases) {
    platform::headless::Reset();
    screen::SetExplodeMode(c.mode);
    screen::ExplodeBox(20, 5, 60, 15, c.style, "");
    // A box drawn without exploding does not flush, so any flush since the reset means it
    // exploded.
    EXPECT_EQ(platform::headless::FlushCount() > 0, c.explodes) << c.mode << " " << int(c.style);
  }
}

TEST_F(BoxTest, ExplodeBoxUnderConventionOneTakesRowAndColumnFromZero) {
  screen::Box(20, 9, 60, 20, 0x82, "t");
  std::string plain = Snapshot();
  platform::headless::Reset();
  screen::SetColors(15, 1, 0, 7);
  screen::SetCoordConvention(1);
  // The arguments are now top row, left column, bottom row, right column, from zero. Adding one
  // gives rows 9 to 20 and columns 20 to 60, the same box as above.
  screen::ExplodeBox(8, 19, 19, 59, 0x82, "t");
  EXPECT_EQ(Snapshot(), plain);
  // The caller's convention must still be in force after the call.
  EXPECT_EQ(screen::CoordMode(), 1);
}

}  // namespace
