// The terminal through its headless backend: the cell buffer with clipping, the key script and
// idle callback, the counters and the text kept for the normal screen.
#include "platform/terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/headless.h"

namespace platform {
namespace {

// Drives the public terminal functions and inspects the result through the headless backend, which
// keeps the screen, key script and counters in memory. That state is global, so each fixture test
// starts with a reset before opening and ends with a close and another reset. Keys come from a
// script fed in advance or by the idle callback; reading past its end throws ScriptEnded instead
// of blocking.
class HeadlessTerminal : public testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    OpenTerminal(Backend::kHeadless);
  }
  void TearDown() override {
    CloseTerminal();
    headless::Reset();
  }

  std::string ReadAll() {
    // KeyWaiting guards each read, because ReadKeyByte on an empty script would throw.
    std::string out;
    while (KeyWaiting()) out += static_cast<char>(ReadKeyByte());
    return out;
  }
};

TEST_F(HeadlessTerminal, WritesAreClippedToTheBuffer) {
  Cell cells[5] = {{'a', 1}, {'b', 2}, {'c', 3}, {'d', 4}, {'e', 5}};
  // The start is a linear cell index. At -2 the cells 'a' and 'b' fall before the buffer and 'c'
  // lands at index 0; the write near the end below keeps only 'a' and 'b'.
  WriteCells(-2, cells, 5);
  EXPECT_EQ(headless::RowText(0).substr(0, 4), "cde ");
  WriteCells(kScreenCells - 2, cells, 5);
  EXPECT_EQ(headless::RowText(kScreenRows - 1).substr(kScreenCols - 3), " ab");
  EXPECT_EQ(headless::RowAttrs(kScreenRows - 1).substr(kScreenCols - 2), "\x01\x02");
  PutCell(kScreenCols, 0, {'x', 0x70});  // off the right edge: not the next row
  PutCell(0, kScreenRows, {'x', 0x70});
  EXPECT_EQ(headless::RowText(1), std::string(kScreenCols, ' '));
  EXPECT_EQ(GetCell(-1, 0), Cell{});
}

TEST_F(HeadlessTerminal, ReadCellsClipsAndLeavesTheRestAlone) {
  PutCell(0, 0, {'q', 0x1E});
  Cell out[3] = {{'1', 9}, {'2', 9}, {'3', 9}};
  // Entry 0 stands for index -1 and keeps its old value, entry 1 gets cell 0, and entry 2 the
  // blank cell 1.
  ReadCells(-1, out, 3);
  EXPECT_EQ(out[0], (Cell{'1', 9}));
  EXPECT_EQ(out[1], (Cell{'q', 0x1E}));
  EXPECT_EQ(out[2], Cell{});
}

TEST_F(HeadlessTerminal, RowUtf8ShowsTheGlyphs) {
  Cell box[3] = {{201, 7}, {205, 7}, {187, 7}};
  WriteCells(kScreenCols, box, 3);
  // Each of these glyphs takes three bytes in UTF-8, so three cells make nine bytes.
  EXPECT_EQ(headless::RowUtf8(1).substr(0, 9), "\u2554\u2550\u2557");
}

TEST_F(HeadlessTerminal, CellsCanBeWrittenWhileTheScreenMutexIsHeld) {
  // This thread already owns the mutex when PutCell and GetCell run, so they must not deadlock on
  // it.
  std::scoped_lock lock(ScreenMutex());
  PutCell(1, 1, {'m', 0x07});
  EXPECT_EQ(GetCell(1, 1).ch, 'm');
}

TEST_F(HeadlessTerminal, KeysAndInputKeepTheirOrder) {
  // The explicit length keeps the leading zero byte, which would otherwise end the string.
  // FeedKeys takes finished key bytes, while FeedInput takes terminal input to be decoded: Up
  // becomes 0 and 'H', and UTF-8 C3 A4 becomes 0x84.
  headless::FeedKeys(std::string("\0;", 2));
  headless::FeedInput("\x1b[A\xc3\xa4");
  headless::FeedKeys("x");
  headless::FeedInput("\x1b");  // a trailing Esc is the Esc key
  EXPECT_EQ(ReadAll(), std::string("\0;\0H\x84x\x1b", 7));
}

TEST_F(HeadlessTerminal, IdleCallbackFeedsMoreKeysThenTheScriptEnds) {
  int calls = 0;
  headless::SetIdle([&] {
    // Only the first call adds a key. The second leaves the script empty, which makes the next
    // read throw.
    if (++calls == 1) headless::FeedKeys("k");
  });
  EXPECT_FALSE(KeyWaiting());  // polling does not run the idle callback
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ReadKeyByte(), 'k');
  EXPECT_THROW(ReadKeyByte(), headless::ScriptEnded);
  EXPECT_EQ(calls, 2);
}

TEST_F(HeadlessTerminal, EmptyScriptWithoutIdleEnds) {
  EXPECT_THROW(ReadKeyByte(), headless::ScriptEnded);
}

TEST_F(HeadlessTerminal, SimulatedSignalEndsTheKeyWaitOnce) {
  headless::FeedKeys("a");
  headless::SimulateSignal(SIGTERM);
  try {
    KeyWaiting();
    FAIL() << "no Terminated";
  } catch (const Terminated& t) {
    EXPECT_EQ(t.signal, SIGTERM);
  }
  // The signal was used up by the throw and the waiting key was not lost.
  EXPECT_EQ(ReadKeyByte(), 'a');
}

TEST_F(HeadlessTerminal, DiscardKeysEmptiesTheScript) {
  headless::FeedKeys("abc");
  DiscardKeys();
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(HeadlessTerminal, CountsTonesAndFlushes) {
  Tone(1000, 25);
  Tone(1000, 25);
  Flush();
  Delay(1000);  // flushes; the headless backend does not sleep
  headless::FeedKeys("a");
  ReadKeyByte();  // flushes before it reads
  EXPECT_EQ(headless::ToneCount(), 2);
  // One flush each from Flush, Delay and ReadKeyByte; the tones add none.
  EXPECT_EQ(headless::FlushCount(), 3);
}

TEST_F(HeadlessTerminal, TextForTheNormalScreenIsKept) {
  WriteAfterClose("Program halted.\r\n");
  CloseTerminal();
  WriteAfterClose("\xcd");
  EXPECT_EQ(headless::AfterCloseText(), "Program halted.\r\n\xcd");
}

TEST_F(HeadlessTerminal, ResetClearsScreenScriptAndCounters) {
  PutCell(0, 0, {'z', 0x4F});
  headless::FeedKeys("a");
  Tone(1, 1);
  headless::Reset();
  EXPECT_EQ(GetCell(0, 0), Cell{});
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(headless::ToneCount(), 0);
  // Reset empties the state but does not close the terminal.
  EXPECT_TRUE(TerminalIsOpen());
}

TEST(HeadlessMonochrome, ChosenAtOpen) {
  headless::Reset();
  // The display kind is taken at open, so this must come after Reset, which clears it, and before
  // OpenTerminal.
  headless::SetMonochrome(true);
  OpenTerminal(Backend::kHeadless);
  EXPECT_TRUE(MonochromeDisplay());
  CloseTerminal();
  headless::Reset();
  OpenTerminal(Backend::kHeadless);
  EXPECT_FALSE(MonochromeDisplay());
  CloseTerminal();
}

}  // namespace
}  // namespace platform
