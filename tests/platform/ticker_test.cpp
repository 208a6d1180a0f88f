// The tick thread and the clock source.
#include "platform/ticker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

std::atomic<int> ticks{0};
std::atomic<bool> in_handler{false};

void CountTick() {
  ++ticks;
}

void SlowTick() {
  in_handler = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  ++ticks;
  in_handler = false;
}

// Tick n comes no earlier than n / kTicksPerSecond after the start, so the count can never run
// ahead of the elapsed time, however loaded the machine; a load only delays ticks, and the
// deadline for a second's worth of them is ten seconds.
TEST(Ticker, FiresEighteenTimesASecondAtMost) {
  using Clock = std::chrono::steady_clock;
  ticks = 0;
  const Clock::time_point start = Clock::now();
  StartTicker(CountTick);
  StartTicker(CountTick);  // a second start keeps the one thread
  while (ticks.load() < 18 && Clock::now() - start < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  StopTicker();
  std::chrono::duration<double> elapsed = Clock::now() - start;
  EXPECT_GE(ticks.load(), 18);
  EXPECT_LE(ticks.load(), elapsed.count() * kTicksPerSecond);
}

TEST(Ticker, NoHandlerRunsAfterStopReturns) {
  for (int round = 0; round < 5; ++round) {
    ticks = 0;
    StartTicker(SlowTick);
    while (ticks.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    StopTicker();
    EXPECT_FALSE(in_handler.load());
    int after_stop = ticks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(ticks.load(), after_stop);
  }
  StopTicker();  // stopping twice is harmless
}

LocalTime At(int hour, int minute, int second, int hundredths) {
  LocalTime t;
  t.year = 1994;
  t.month = 5;
  t.day = 3;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.hundredths = hundredths;
  return t;
}

TEST(Clock, TickCountFollowsTheClockSource) {
  struct Case {
    LocalTime time;
    uint32_t ticks;
  } cases[] = {
      {At(0, 0, 0, 0), 0},     {At(0, 0, 1, 0), 18},          {At(0, 0, 0, 50), 9},
      {At(1, 0, 0, 0), 65543}, {At(23, 59, 59, 99), 1573039},
  };
  for (const Case& c : cases) {
    SetClockSource([&c] { return c.time; });
    EXPECT_EQ(TickCount(), c.ticks) << c.time.hour << ":" << c.time.minute;
    EXPECT_EQ(Now().year, 1994);
  }
  SetClockSource({});
  LocalTime now = Now();
  EXPECT_GE(now.year, 2020);
  EXPECT_LT(now.hundredths, 100);
}

}  // namespace
}  // namespace platform
