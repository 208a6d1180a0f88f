// The renderer: only changed cells are sent, attributes become the right SGR, CP437 the right
// glyphs, and the cursor is shown, shaped and hidden as its shape word says.
#include "platform/render.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::render {
namespace {

// Checks the escape strings that take a terminal from the screen it last showed to a new frame. A
// test edits cells or the frame's cursor fields, calls Send, and compares the returned bytes. The
// shown member remembers between calls what was sent, so a test that wants only the difference
// first calls Send once and drops the full paint. The cursor starts hidden, which keeps cursor
// sequences out of the cell tests.
class RenderTest : public testing::Test {
 protected:
  RenderTest() { frame.cursor_shape = kHiddenCursor; }

  void SetCell(int col, int row, uint8_t ch, uint8_t attr) {
    // Column and row count from zero and are not checked: (10, 5) on 80 columns is index 5 * 80 +
    // 10 = 410.
    cells[row * kScreenCols + col] = {ch, attr};
  }

  std::string Send() {
    frame.cells = cells.data();
    return Update(shown, frame, options);
  }

  std::array<Cell, kScreenCells> cells{};
  Frame frame;
  Options options;
  Shown shown;
};

TEST_F(RenderTest, FirstUpdatePaintsEverythingThenAnUnchangedScreenSendsNothing) {
  std::string first = Send();
  // A backward search from position 0 can match only at the very start, so this tests a prefix:
  // reset and clear come before any cell.
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_NE(first.find("\x1b[1;1H\x1b[0;37;40m"), std::string::npos);
  EXPECT_EQ(first.substr(first.size() - 3), "   ");  // ends with the last blank cells
  EXPECT_EQ(Send(), "");
}

TEST_F(RenderTest, OneChangedCellSendsOnlyThatCell) {
  Send();
  SetCell(10, 5, 'X', 0x1E);
  // Terminal positions count from one, so column 10, row 5 becomes 6;11. Attribute 0x1E splits
  // into background 1, sent as 44, and foreground 14, sent as 93.
  EXPECT_EQ(Send(), "\x1b[6;11H\x1b[0;93;44mX");
  EXPECT_EQ(Send(), "");
}

TEST_F(RenderTest, ARunOfCellsNeedsOnePositionAndOneAttribute) {
  Send();
  SetCell(0, 3, 'a', 0x70);
  SetCell(1, 3, 'b', 0x70);
  SetCell(2, 3, 'c', 0x70);
  EXPECT_EQ(Send(), "\x1b[4;1H\x1b[0;30;47mabc");
}

TEST_F(RenderTest, AfterTheLastColumnThePositionIsSentAgain) {
  Send();
  SetCell(79, 0, 'x', 0x07);
  SetCell(0, 1, 'y', 0x07);
  // Both cells use 0x07, still active from the first paint, so no SGR appears. The second position
  // is needed because terminals differ on where the cursor stands after column 80 is written.
  EXPECT_EQ(Send(), "\x1b[1;80Hx\x1b[2;1Hy");
}

TEST_F(RenderTest, InvalidateRepaintsAll) {
  Send();
  shown.Invalidate();
  EXPECT_GT(Send().size(), static_cast<size_t>(kScreenCells));
}

TEST_F(RenderTest, GlyphsOfCp437) {
  Send();
  SetCell(0, 0, 201, 0x07);
  SetCell(1, 0, 205, 0x07);
  SetCell(2, 0, 1, 0x07);
  SetCell(3, 0, 0, 0x07);
  SetCell(4, 0, 132, 0x07);
  SetCell(5, 0, 219, 0x07);
  // Code 1 must arrive as a face, not as a control byte, and code 0 as a space.
  EXPECT_EQ(Send(), "\x1b[1;1H\u2554\u2550\u263a \u00e4\u2588");
}

struct AttrCase {
  uint8_t attr;
  const char* sgr;
};

// "Attr4F": the test's name shows the attribute it maps.
std::string AttrName(const testing::TestParamInfo<AttrCase>& info) {
  const char* hex = "0123456789ABCDEF";
  // GoogleTest needs unique names within a suite, so an attribute may appear only once per list.
  return std::string("Attr") + hex[info.param.attr >> 4] + hex[info.param.attr & 15];
}

class ColourSgrTest : public testing::TestWithParam<AttrCase> {};
TEST_P(ColourSgrTest, Maps) {
  EXPECT_EQ(Sgr(GetParam().attr, false), GetParam().sgr);
}
// Red and blue swap places between the two numberings: attribute colour 1 is blue and 4 is red,
// while SGR uses 4 for blue and 1 for red. So 0x94 gives blink from bit 7, background 1 as 44 and
// foreground 4 as 31.
INSTANTIATE_TEST_SUITE_P(
    Attributes, ColourSgrTest,
    testing::Values(AttrCase{0x07, "\x1b[0;37;40m"},     // grey on black
                    AttrCase{0x4F, "\x1b[0;97;41m"},     // bright white on red
                    AttrCase{0x1E, "\x1b[0;93;44m"},     // yellow on blue
                    AttrCase{0x08, "\x1b[0;90;40m"},     // dark grey: bright black
                    AttrCase{0x3B, "\x1b[0;96;46m"},     // bright cyan on cyan
                    AttrCase{0x62, "\x1b[0;32;43m"},     // green on brown
                    AttrCase{0x5D, "\x1b[0;95;45m"},     // bright magenta on magenta
                    AttrCase{0x94, "\x1b[0;31;44;5m"},   // blinking red on blue
                    AttrCase{0xF0, "\x1b[0;30;47;5m"}),  // blink bit with background 7
    AttrName);

class MonochromeSgrTest : public testing::TestWithParam<AttrCase> {};
TEST_P(MonochromeSgrTest, Maps) {
  EXPECT_EQ(Sgr(GetParam().attr, true), GetParam().sgr);
}
INSTANTIATE_TEST_SUITE_P(Attributes, MonochromeSgrTest,
                         testing::Values(AttrCase{0x07, "\x1b[0m"},      // normal
                                         AttrCase{0x0F, "\x1b[0;1m"},    // bright
                                         AttrCase{0x01, "\x1b[0;4m"},    // underline
                                         AttrCase{0x09, "\x1b[0;1;4m"},  // bright underline
                                         AttrCase{0x70, "\x1b[0;7m"},    // reverse
                                         AttrCase{0x30, "\x1b[0;7m"},  // dark on a colour: reverse
                                         AttrCase{0x1F,
                                                  "\x1b[0;1m"},  // bright white on blue: bright
                                         AttrCase{0x87, "\x1b[0;5m"},   // blinking
                                         AttrCase{0x00, "\x1b[0;8m"},   // black on black: hidden
                                         AttrCase{0x08, "\x1b[0;2m"}),  // dark grey: faint
                         AttrName);

TEST_F(RenderTest, MonochromeOptionUsesMonochromeSgr) {
  options.monochrome = true;
  Send();
  SetCell(0, 0, 'x', 0x70);
  EXPECT_EQ(Send(), "\x1b[1;1H\x1b[0;7mx");
}

TEST(CursorLook, ShapeWords) {
  Options colour;
  EXPECT_EQ(LookOf(0x0607, colour), CursorLook::kUnderline);
  EXPECT_EQ(LookOf(0x0407, colour), CursorLook::kBlock);
  EXPECT_EQ(LookOf(kHiddenCursor, colour), CursorLook::kHidden);
  EXPECT_EQ(LookOf(0x0007, colour), CursorLook::kBlock);
  EXPECT_EQ(LookOf(0x0706, colour), CursorLook::kHidden);  // start after end
  Options mono{true, 0x0C0D, 0x070D};
  EXPECT_EQ(LookOf(0x0C0D, mono), CursorLook::kUnderline);
  EXPECT_EQ(LookOf(0x070D, mono), CursorLook::kBlock);
  // The start line alone does not decide: two lines from 6 are an underline here, seven lines from
  // 7 a block.
  EXPECT_EQ(LookOf(0x0607, mono), CursorLook::kUnderline);
}

TEST_F(RenderTest, CursorIsShapedPlacedShownAndHidden) {
  Send();
  frame.cursor_shape = options.normal_shape;
  frame.cursor_col = 5;
  frame.cursor_row = 2;
  // Shape and position go out before the cursor is shown, so it never appears in the wrong place.
  // The later sends carry just the one property that changed.
  EXPECT_EQ(Send(), "\x1b[3 q\x1b[3;6H\x1b[?25h");
  EXPECT_EQ(Send(), "");
  frame.cursor_shape = options.insert_shape;
  EXPECT_EQ(Send(), "\x1b[1 q");
  frame.cursor_col = 6;
  EXPECT_EQ(Send(), "\x1b[3;7H");
  frame.cursor_shape = kHiddenCursor;
  EXPECT_EQ(Send(), "\x1b[?25l");
}

TEST_F(RenderTest, CursorOffTheScreenIsHidden) {
  frame.cursor_shape = options.normal_shape;
  Send();
  // Rows count from zero, so kScreenRows is the first row below the screen.
  frame.cursor_row = kScreenRows;
  EXPECT_EQ(Send(), "\x1b[?25l");
}

TEST_F(RenderTest, VisibleCursorIsHiddenWhileCellsAreWrittenAndPutBack) {
  frame.cursor_shape = options.normal_shape;
  Send();
  SetCell(3, 3, 'z', 0x07);
  // The cursor returns to its own cell, 1;1, since writing 'z' moved it. Its shape is unchanged
  // and is not sent again.
  EXPECT_EQ(Send(), "\x1b[?25l\x1b[4;4Hz\x1b[1;1H\x1b[?25h");
}

}  // namespace
}  // namespace platform::render
