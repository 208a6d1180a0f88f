#include "screen/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "datetime/fixed_clock.h"
#include "platform/headless.h"
#include "platform/reset.h"
#include "platform/terminal.h"
#include "runtime/runtime.h"
#include "screen/screen.h"

namespace screen {
namespace {

using datetime::testing::At;
using datetime::testing::FixClock;
using datetime::testing::TicksAt;
using std::chrono::milliseconds;

void NoTick() {}

// The text of a row from a 1-based column.
std::string ScreenText(int row, int col, int count) {
  return platform::headless::RowText(row - 1).substr(col - 1, count);
}
std::string ScreenAttrs(int row, int col, int count) {
  return platform::headless::RowAttrs(row - 1).substr(col - 1, count);
}
void ClearRow(int row) {
  platform::Cell blanks[platform::kScreenCols];
  platform::WriteCells((row - 1) * platform::kScreenCols, blanks, platform::kScreenCols);
}

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    datetime::testing::StartErrors();
    platform::OpenTerminal(platform::Backend::kHeadless);
    FixClock(At(1994, 12, 19, 21, 5, 7));
    InitClock();
  }
  void TearDown() override {
    platform::ResetAll();
    platform::SetClockSource({});
    platform::CloseTerminal();
  }

  // Starts the clock, then stops the ticker so that the test delivers the ticks itself. The
  // clock's handler is the one before a handler added after it.
  runtime::TickHandler StartClockByHand() {
    StartClock();
    platform::StopTicker();
    uint8_t spy = runtime::AddISRVector(NoTick);
    platform::StopTicker();
    runtime::TickHandler handler = runtime::ChainISRAddress(spy);
    runtime::RemoveISRVector(spy);
    return handler;
  }
};

TEST_F(ClockTest, ApplicationClockText) {
  SetClockFormat("HH:MM AMPM");
  struct Case {
    int h, m, s;
    const char* text;
  } cases[] = {
      {0, 15, 1, "  0:15 am "}, {12, 0, 0, " 12 00 pm "},   {12, 0, 1, " 12:00 pm "},
      {21, 5, 7, "  9:05 pm "}, {21, 5, 8, "  9 05 pm "},   {11, 59, 59, " 11:59 am "},
      {13, 0, 1, "  1:00 pm "}, {23, 59, 59, " 11:59 pm "}, {0, 0, 1, "  0:00 am "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClockText(1, TicksAt(c.h, c.m, c.s)), c.text) << c.h << ":" << c.m << ":" << c.s;
  }
}

TEST_F(ClockTest, FormatsAndFlags) {
  struct Case {
    const char* keywords;  // nullptr: the slot as InitClock left it
    int h, m, s;
    const char* text;
  } cases[] = {
      {nullptr, 21, 5, 7, " 21:05:07 "},
      {nullptr, 9, 5, 7, "  9:05:07 "},
      {"hh:mm:ss ampm", 21, 5, 7, "  9:05:07 pm "},
      {"MM:SS", 21, 5, 7, " 05:07 "},
      {"MM:SS AMPM", 21, 5, 7, " 05:07 pm "},
      // MM:SS is passed over while HH:MM:SS is there, and taken in the next pass.
      {"HH:MM:SS MM:SS", 21, 5, 7, " 05:07 "},
      {"HH:MM MILITARY", 21, 5, 7, " 21:05 "},
      {"HH:MM BLINK", 21, 5, 8, " 21 05 "},  // the colon blinks with or without the flag
      {"NONSENSE HH:MM tod", 21, 5, 7, " 21:05 "},
  };
  for (const Case& c : cases) {
    InitClock();
    if (c.keywords != nullptr) SetClockFormat(c.keywords);
    EXPECT_EQ(ClockText(1, TicksAt(c.h, c.m, c.s)), c.text) << (c.keywords ? c.keywords : "");
  }
}

TEST_F(ClockTest, AbsentKeywordsKeepTheirSettings) {
  SetClockFormat("HH:MM");
  SetClockFormat("AMPM");
  EXPECT_EQ(ClockText(1, TicksAt(21, 5, 7)), "  9:05 pm ");
  SetClockFormat("MM:SS");
  EXPECT_EQ(ClockText(1, TicksAt(21, 5, 7)), " 05:07 pm ");
  // The MM:SS inside HH:MM:SS does not count.
  SetClockFormat("HH:MM:SS");
  EXPECT_EQ(ClockText(1, TicksAt(21, 5, 7)), "  9:05:07 pm ");
}

// The start of an elapsed time is the tick count brought back to a whole second; the calls
// fall in the middle of a second so that the truncated tick count lands in that second.
platform::LocalTime HalfPast(int hour, int minute, int second) {
  platform::LocalTime t = At(1994, 12, 19, hour, minute, second);
  t.hundredths = 50;
  return t;
}

TEST_F(ClockTest, ElapsedTime) {
  FixClock(HalfPast(10, 0, 0));
  SetClockFormat("elapsed time mm:ss military");
  EXPECT_EQ(ClockText(1, TicksAt(10, 2, 5)), " 02:05 ");
  SetClockFormat("ELAPSED TIME HH:MM:SS");
  EXPECT_EQ(ClockText(1, TicksAt(13, 0, 0)), "  3:00:00 ");
  // Setting the format again without ELAPSED TIME goes back to the time of day.
  SetClockFormat("HH:MM:SS");
  EXPECT_EQ(ClockText(1, TicksAt(13, 0, 0)), " 13:00:00 ");
}

TEST_F(ClockTest, ElapsedTimeCountsOnAcrossMidnight) {
  FixClock(HalfPast(23, 59, 50));
  SetClockFormat("ELAPSED TIME MM:SS");
  EXPECT_EQ(ClockText(1, TicksAt(0, 0, 10)), " 00:20 ");
  EXPECT_EQ(ClockText(1, TicksAt(0, 1, 0)), " 01:10 ");
}

TEST_F(ClockTest, FirstTickDrawsThenEverySixth) {
  SetClockFormat("HH:MM AMPM");
  SetClockPos(2, 1);
  SetClockColor(0, 7);
  runtime::TickHandler tick = StartClockByHand();
  ASSERT_NE(tick, nullptr);
  // The ticker ran for a moment; unless it drew already, the first tick draws at once.
  if (ScreenText(1, 2, 10) == std::string(10, ' ')) {
    tick();
    EXPECT_EQ(ScreenText(1, 2, 10), "  9:05 pm ");
    EXPECT_EQ(ScreenAttrs(1, 2, 10), std::string(10, '\x70'));
  }
  for (int round = 0; round < 2; ++round) {
    ClearRow(1);
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(ScreenText(1, 2, 10), std::string(10, ' ')) << round;
    tick();
    EXPECT_EQ(ScreenText(1, 2, 10), "  9:05 pm ") << round;
  }
}

TEST_F(ClockTest, DrawsWhereAndHowTheSlotSays) {
  runtime::TickHandler tick = StartClockByHand();
  auto redraw = [&] {
    ClearRow(1);
    ClearRow(5);
    for (int i = 0; i < 6; ++i) tick();
  };
  redraw();
  EXPECT_EQ(ScreenText(1, 70, 10), " 21:05:07 ");
  EXPECT_EQ(ScreenAttrs(1, 70, 10), std::string(10, '\x70'));

  // Row-and-column convention: (row, column) from 0.
  screen::SetCoordConvention(1);
  SetClockPos(4, 9);
  SetClockColor(14, 1);
  redraw();
  EXPECT_EQ(ScreenText(5, 10, 10), " 21:05:07 ");
  EXPECT_EQ(ScreenAttrs(5, 10, 10), std::string(10, '\x1e'));
  EXPECT_EQ(ScreenText(1, 70, 10), std::string(10, ' '));

  SetClockFormat("");
  redraw();
  EXPECT_EQ(ScreenText(5, 10, 10), std::string(10, ' '));
}

TEST_F(ClockTest, ExitProcedureRemovesTheHandler) {
  StartClock();
  EXPECT_TRUE(ClockRunning());
  errors::RunExitProcs();
  EXPECT_FALSE(ClockRunning());
  EXPECT_EQ(errors::ErrorCode(), 0);
}

TEST_F(ClockTest, FullHandlerTableLeavesTheClockOff) {
  for (int i = 2; i <= 10; ++i) runtime::AddISRVector(NoTick);
  StartClock();
  EXPECT_FALSE(ClockRunning());
  EXPECT_EQ(errors::ErrorCode(), 212);
  EXPECT_EQ(errors::ErrorMessage(), "Vector table full [AddISRVector]");
}

// A clock source that follows real time from 10:00:00, so the display changes every second.
void FollowRealTime() {
  auto start = std::chrono::steady_clock::now();
  platform::SetClockSource([start] {
    auto ms =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start).count();
    platform::LocalTime t = At(1994, 12, 19, 10, 0, 0);
    t.minute = static_cast<int>(ms / 60000);
    t.second = static_cast<int>(ms / 1000 % 60);
    t.hundredths = static_cast<int>(ms / 10 % 100);
    return t;
  });
}

// Samples the clock's cells for about 1.3 seconds; pause sleeps between samples.
std::set<std::string> Sample(bool pause) {
  std::set<std::string> seen;
  auto end = std::chrono::steady_clock::now() + milliseconds(1300);
  while (std::chrono::steady_clock::now() < end) {
    seen.insert(ScreenText(1, 2, 10));
    if (pause) std::this_thread::sleep_for(milliseconds(10));
  }
  return seen;
}

TEST_F(ClockTest, RunsWhileTheMainThreadWaitsOrWorks) {
  FollowRealTime();
  SetClockFormat("HH:MM:SS");
  SetClockPos(2, 1);
  StartClock();

  std::set<std::string> while_waiting;
  platform::headless::SetIdle([&] {
    while_waiting = Sample(true);
    platform::headless::FeedKeys("x");
  });
  EXPECT_EQ(platform::ReadKeyByte(), 'x');
  while_waiting.erase(std::string(10, ' '));
  EXPECT_GE(while_waiting.size(), 2u);
  for (const std::string& text : while_waiting) EXPECT_EQ(text.substr(0, 7), " 10:00:") << text;

  std::set<std::string> while_busy = Sample(false);
  while_busy.erase(std::string(10, ' '));
  EXPECT_GE(while_busy.size(), 2u);
  StopClock();
}

TEST_F(ClockTest, StopClockWaitsForARedrawInProgress) {
  std::mutex m;
  std::condition_variable cv;
  bool entered = false;
  bool release = false;
  std::thread::id main_thread = std::this_thread::get_id();
  // On the ticker thread the source blocks until released: a redraw stays in progress.
  platform::SetClockSource([&] {
    if (std::this_thread::get_id() != main_thread) {
      std::unique_lock lock(m);
      entered = true;
      cv.notify_all();
      cv.wait(lock, [&] { return release; });
    }
    return At(1994, 12, 19, 21, 5, 7);
  });
  SetClockPos(2, 1);
  StartClock();
  StartClock();  // a second start installs nothing more
  {
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }));
  }

  std::atomic<bool> stopped{false};
  std::string seen_at_return;
  std::thread stopper([&] {
    StopClock();
    seen_at_return = ScreenText(1, 2, 10);
    stopped = true;
  });
  std::this_thread::sleep_for(milliseconds(200));
  EXPECT_FALSE(stopped) << "StopClock returned during a redraw";
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  stopper.join();
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(ClockRunning());
  EXPECT_EQ(seen_at_return, " 21:05:07 ");

  // No handler is left to draw: the cells stay blank over a dozen ticks.
  ClearRow(1);
  std::this_thread::sleep_for(milliseconds(700));
  EXPECT_EQ(ScreenText(1, 2, 10), std::string(10, ' '));
  StopClock();
  EXPECT_EQ(errors::ErrorCode(), 0);
}

}  // namespace
}  // namespace screen
