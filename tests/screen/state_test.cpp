// Colours and the colour stack, cursor shapes, display facts, the hot-key table, the key wait
// and the beep.
#include <gtest/gtest.h>

#include <string>

#include "errors/errors.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "runtime/runtime.h"
#include "screen/screen.h"
#include "screen_fixture.h"

namespace {

using screen_test::HeadlessScreen;

using StateTest = HeadlessScreen;

// An attribute packs the foreground in the low four bits, the background in the next three and
// blink in the top bit. Foreground 20 on background 1 is 4 + 0x10 + 0x80 = 0x94; background 9
// keeps only 1, so 7 on 9 is 0x17.
TEST_F(StateTest, SetColorsComposesLikeTheConsole) {
  struct {
    int say_fg, say_bg, get_fg, get_bg;
    uint8_t say, get;
  } cases[] = {
      {15, 4, 0, 7, 0x4F, 0x70},
      {20, 1, 0, 7, 0x94, 0x70},   // a foreground above 15 blinks
      {7, 9, 31, 15, 0x17, 0xFF},  // backgrounds keep 3 bits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(screen::SetColors(c.say_fg, c.say_bg, c.get_fg, c.get_bg), c.say);
    EXPECT_EQ(screen::SayColor(), c.say);
    EXPECT_EQ(screen::GetColor(), c.get);
    // Setting the colours also moves the console's own attribute to the say colour.
    EXPECT_EQ(platform::console::TextAttr(), c.say);
  }
  int sf, sb, gf, gb;
  screen::SetColors(20, 1, 0, 7);
  // The split is by plain nibbles, so it doesn't round-trip: handing 4 and 9 back to SetColors
  // would mask 9 to 1 and give 0x14, without the blink.
  screen::GetColors(sf, sb, gf, gb);
  EXPECT_EQ(sf, 4);
  EXPECT_EQ(sb, 9);  // the blink bit shows in the background
  EXPECT_EQ(gf, 0);
  EXPECT_EQ(gb, 7);
}

TEST_F(StateTest, ActiveGetColourIsNotMasked) {
  screen::SetActiveGetColor(0, 7);
  EXPECT_EQ(screen::ActiveGetColor(), 0x70);
  screen::SetActiveGetColor(0, 0);
  EXPECT_EQ(screen::ActiveGetColor(), 0);
}

TEST_F(StateTest, PopColorsOnAnEmptyStackFails) {
  screen::SetColors(15, 4, 0, 7);
  screen::PopColors();
  EXPECT_EQ(errors::ErrorCode(), 217);
  EXPECT_EQ(errors::ErrorMessage(), "Empty Colors Stack [PopColors]");
  // The failed pop must leave the current colours as they were.
  EXPECT_EQ(screen::SayColor(), 0x4F);
}

TEST_F(StateTest, PopColorsRestoresAllFour) {
  screen::SetColors(15, 4, 0, 7);
  screen::SetActiveGetColor(1, 2);
  screen::PushColors();
  screen::SetColors(1, 2, 3, 4);
  screen::SetActiveGetColor(0, 0);
  // Puts the console attribute out of step with the say colour, so the check below shows that
  // PopColors writes the console too.
  platform::console::SetTextAttr(0x11);
  screen::PopColors();
  EXPECT_EQ(errors::ErrorCode(), 0);
  EXPECT_EQ(screen::SayColor(), 0x4F);
  EXPECT_EQ(screen::GetColor(), 0x70);
  EXPECT_EQ(screen::ActiveGetColor(), 0x21);
  EXPECT_EQ(platform::console::TextAttr(), 0x4F);
  EXPECT_EQ(screen::ColorStackDepth(), 0);
}

TEST_F(StateTest, CursorShapesFollowTheDisplay) {
  for (bool mono : {false, true}) {
    // Reopening must also switch insert mode off: the colour pass leaves it on, and the monochrome
    // pass first expects the plain shape 0x0C0D.
    Open(mono);
    EXPECT_EQ(screen::VideoMode(), mono ? 7 : 3);
    EXPECT_EQ(screen::DisplayType(), mono ? 0x0501 : 0x0500);
    EXPECT_EQ(screen::IsColorDisplay(), !mono);
    screen::ShowCursor();
    EXPECT_EQ(screen::CursorShape(), mono ? 0x0C0D : 0x0607);
    screen::SetInsertMode(true);
    screen::ShowCursor();
    EXPECT_EQ(screen::CursorShape(), mono ? 0x070D : 0x0407);
    screen::HideCursor();
    EXPECT_EQ(screen::CursorShape(), 0x2020);
  }
}

TEST_F(StateTest, CursorVisible) {
  struct {
    bool mono;
    uint16_t shape;
    int col, row;
    bool visible;
  } cases[] = {
      {false, 0x0607, 1, 1, true},   {false, 0x2020, 1, 1, false},  {false, 0x0C0D, 1, 1, false},
      {true, 0x0C0D, 1, 1, true},    {true, 0x0E0F, 1, 1, false},   {false, 0x0607, 81, 1, false},
      {false, 0x0607, 80, 25, true}, {false, 0x0607, 1, 26, false},
  };
  // Visibility needs both a shape that suits the display and a position on the 80 by 25 screen.
  // 0x0C0D shows in monochrome but not in colour, and column 81 or row 26 hides even a good shape.
  for (const auto& c : cases) {
    Open(c.mono);
    screen::SetCursorShape(c.shape);
    screen::GotoXY(c.col, c.row);
    EXPECT_EQ(screen::CursorVisible(), c.visible) << c.shape << " " << c.col << "," << c.row;
  }
}

TEST_F(StateTest, SaveAndHideCursorRestoresTheShape) {
  // This is not the shape ShowCursor gives with insert mode off, so a restore that merely showed
  // the standard cursor would fail here.
  screen::SetCursorShape(0x0407);
  screen::SaveAndHideCursor();
  EXPECT_EQ(screen::CursorShape(), 0x2020);
  screen::RestoreCursor();
  EXPECT_EQ(screen::CursorShape(), 0x0407);
}

TEST_F(StateTest, RestoreCursorOnMonochromeMapsTheColourShape) {
  Open(true);
  // A colour shape saved on a monochrome display comes back as that display's normal one, not as
  // the value saved.
  screen::SetCursorShape(0x0607);
  screen::SaveAndHideCursor();
  screen::RestoreCursor();
  EXPECT_EQ(screen::CursorShape(), 0x0C0D);
}

TEST_F(StateTest, HiddenCursorStaysHiddenAcrossMenus) {
  // Once the hidden shape is remembered it is kept, so a program that hides its cursor gets it
  // back hidden after every menu.
  screen::HideCursor();
  screen::SaveAndHideCursor();
  screen::RestoreCursor();
  EXPECT_EQ(screen::CursorShape(), 0x2020);
  // The cursor is visible again here, but the next save doesn't replace the remembered hidden
  // shape, so the restore hides it once more.
  screen::ShowCursor();
  screen::SaveAndHideCursor();
  screen::RestoreCursor();
  EXPECT_EQ(screen::CursorShape(), 0x2020);
}

void HandlerA() {}
void HandlerB() {}

TEST_F(StateTest, HotKeyTableHasSlotsFor59To113) {
  // Codes just outside either end are ignored when set and read back as null, with no handler
  // stored.
  screen::SetHotKey(58, HandlerA);
  screen::SetHotKey(114, HandlerA);
  EXPECT_EQ(screen::HotKey(58), nullptr);
  EXPECT_EQ(screen::HotKey(114), nullptr);
  screen::SetHotKey(59, HandlerA);
  screen::SetHotKey(113, HandlerB);
  EXPECT_EQ(screen::HotKey(59), HandlerA);
  EXPECT_EQ(screen::HotKey(113), HandlerB);
  // A null handler clears its own slot and leaves the others alone.
  screen::SetHotKey(59, nullptr);
  EXPECT_EQ(screen::HotKey(59), nullptr);
  EXPECT_EQ(screen::HotKey(113), HandlerB);
}

TEST_F(StateTest, WaitAnyKeyWritesTheMessageAndDrainsWaitingKeys) {
  screen::GotoXY(5, 10);
  // An extended key is two bytes, a zero and then a scan code. The explicit length of 2 keeps the
  // zero, which would otherwise end the string at once.
  platform::headless::FeedKeys(std::string("\0\x3B", 2) + "ab" + std::string("\0\x48", 2));
  screen::WaitAnyKey("Press");
  // GotoXY takes the column first, but Text takes the row first: the message starts at column 5 of
  // row 10 and fills columns 5 to 9.
  EXPECT_EQ(Text(10, 5, 9), "Press");
  EXPECT_FALSE(runtime::KeyReady());
}

TEST_F(StateTest, WaitAnyKeyReadsAnExtendedKeyWhole) {
  platform::headless::FeedKeys(std::string("\0\x3B", 2));
  screen::WaitAnyKey();
  EXPECT_FALSE(runtime::KeyReady());  // no scan code left pending
  // Without a message nothing is written, so the row stays blank.
  EXPECT_EQ(Text(1), Same(80, ' '));
}

TEST_F(StateTest, BeepSoundsCountTones) {
  screen::Beep();
  EXPECT_EQ(platform::headless::ToneCount(), 0);  // silent until set
  screen::SetBeep(1000, 2, 25);
  // Taken after SetBeep, so a difference can come only from Beep itself.
  const int flushes = platform::headless::FlushCount();
  screen::Beep();
  EXPECT_EQ(platform::headless::ToneCount(), 2);
  // The beep never waits out its tones (a wait would flush the screen first).
  EXPECT_EQ(platform::headless::FlushCount(), flushes);
}

}  // namespace
