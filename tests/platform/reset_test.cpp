// The one reset of every module: the registered resets run from the top layer down, only after the
// ticker has stopped, and the platform's own reset is the last of them.
#include "platform/reset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/terminal.h"
#include "platform/ticker.h"

namespace platform {
namespace {

std::atomic<int> ticks{0};
std::vector<int> order;
int ticks_during_reset = -1;
uint8_t cell_seen_by_lower = 0;

void Tick() {
  ++ticks;
}

// Stand-ins for two modules above the platform, registered against their layer order.
void LowerReset() {
  order.push_back(1);
  cell_seen_by_lower = GetCell(0, 0).ch;
}
void UpperReset() {
  order.push_back(2);
  int before = ticks;
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // eight ticks' time
  ticks_during_reset = ticks - before;
}
[[maybe_unused]] const bool kLower = RegisterReset(1, &LowerReset);
[[maybe_unused]] const bool kUpper = RegisterReset(2, &UpperReset);

TEST(ResetAll, StopsTheTickerThenResetsTheTopLayerFirstAndThePlatformLast) {
  StartTicker(Tick);
  for (int i = 0; i < 2000 && ticks < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GE(ticks, 2);
  PutCell(0, 0, Cell{'z', 0x4F});
  order.clear();
  ResetAll();
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
  EXPECT_EQ(ticks_during_reset, 0);
  EXPECT_EQ(cell_seen_by_lower, 'z');  // the platform's reset had not run yet
  EXPECT_EQ(GetCell(0, 0), Cell{});    // and ran after the others: the screen is blank
}

}  // namespace
}  // namespace platform
