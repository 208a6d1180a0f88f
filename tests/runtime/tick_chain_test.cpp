// The timer-tick handler chain: table bookkeeping, failures and the handler the ticker calls.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/country.h"
#include "errors/errors.h"
#include "platform/headless.h"
#include "platform/reset.h"
#include "platform/terminal.h"
#include "runtime/runtime.h"

namespace runtime {
namespace {

using errors::ClearError;
using errors::ErrorCode;
using errors::ErrorMessage;
using errors::Halt;
using errors::RunExitProcs;
using errors::SetReportAtOnce;

std::atomic<int> calls[10];

template <int N>
void Handler() {
  ++calls[N];
}

constexpr TickHandler kHandlers[] = {Handler<0>, Handler<1>, Handler<2>, Handler<3>, Handler<4>,
                                     Handler<5>, Handler<6>, Handler<7>, Handler<8>, Handler<9>};

class TickChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetAll();
    platform::OpenTerminal(platform::Backend::kHeadless);  // a halt draws here, not on stdout
    Start();
    SetReportAtOnce(false);
    for (auto& c : calls) c = 0;
  }
  void TearDown() override {
    platform::CloseTerminal();
    platform::ResetAll();
  }

  // Waits (up to a generous limit, never asserting a speed) until handler n has run `more` times.
  static bool WaitForCalls(int n, int more) {
    int target = calls[n] + more;
    for (int i = 0; i < 1000 && calls[n] < target; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return calls[n] >= target;
  }
};

TEST_F(TickChainTest, NineHandlersFitTheTenthFails) {
  for (int i = 0; i < 9; ++i) EXPECT_EQ(AddISRVector(kHandlers[i]), i + 2);
  EXPECT_EQ(ErrorCode(), 0);
  EXPECT_EQ(AddISRVector(kHandlers[9]), 0);
  EXPECT_EQ(ErrorCode(), 212);
  EXPECT_EQ(ErrorMessage(), "Vector table full [AddISRVector]");
}

TEST_F(TickChainTest, EachHandlerChainsToTheOneAddedBefore) {
  TickHandler startup = nullptr;
  for (int i = 0; i < 3; ++i) AddISRVector(kHandlers[i]);
  startup = ChainISRAddress(2);
  EXPECT_NE(startup, nullptr);
  for (TickHandler h : kHandlers) EXPECT_NE(startup, h);
  EXPECT_EQ(ChainISRAddress(3), kHandlers[0]);
  EXPECT_EQ(ChainISRAddress(4), kHandlers[1]);
  startup();  // the startup handler does nothing, and may be called
}

TEST_F(TickChainTest, RemovingAMiddleHandlerKeepsTheOthersHandles) {
  for (int i = 0; i < 4; ++i) AddISRVector(kHandlers[i]);  // handles 2, 3, 4, 5
  TickHandler startup = ChainISRAddress(2);
  RemoveISRVector(3);
  EXPECT_EQ(ErrorCode(), 0);
  EXPECT_EQ(ChainISRAddress(2), startup);
  EXPECT_EQ(ChainISRAddress(4), kHandlers[0]);  // now right after handle 2's handler
  EXPECT_EQ(ChainISRAddress(5), kHandlers[2]);
  EXPECT_EQ(ErrorCode(), 0);
  EXPECT_EQ(AddISRVector(kHandlers[4]), 6);  // the last handle + 1
  EXPECT_EQ(ChainISRAddress(6), kHandlers[3]);
  // The installed handler is still the last one added.
  EXPECT_TRUE(WaitForCalls(4, 2));
  EXPECT_EQ(calls[0] + calls[2] + calls[3], 0);
}

TEST_F(TickChainTest, HandlesStayUsableWhenTheCountPassesTwoHundredFiftyFive) {
  // Each round adds a handler after the oldest and removes the oldest: the handles keep growing
  // past what eight bits hold, while only two entries are ever in use.
  TickHandler oldest_handler = kHandlers[0];
  uint8_t oldest = AddISRVector(oldest_handler);
  for (int round = 0; round < 300; ++round) {
    TickHandler newest_handler = kHandlers[1 + round % 2];
    uint8_t newest = AddISRVector(newest_handler);
    ASSERT_GE(newest, 2) << round;
    ASSERT_NE(newest, oldest) << round;
    ASSERT_EQ(ChainISRAddress(newest), oldest_handler) << round;
    RemoveISRVector(oldest);
    ASSERT_EQ(ErrorCode(), 0) << round;
    oldest = newest;
    oldest_handler = newest_handler;
  }
  for (int i = 0; i < 8; ++i) EXPECT_NE(AddISRVector(kHandlers[3]), 0) << i;
  EXPECT_EQ(ErrorCode(), 0);  // nothing left behind: the other eight entries were free
}

TEST_F(TickChainTest, UnknownHandlesFail) {
  EXPECT_EQ(ChainISRAddress(2), nullptr);
  EXPECT_EQ(ErrorMessage(), "Handle not found [ChainISRAddress]");
  ClearError();
  EXPECT_EQ(ChainISRAddress(0), nullptr);  // an empty entry's handle is no handle
  EXPECT_EQ(ErrorCode(), 212);
  ClearError();
  RemoveISRVector(1);  // the startup entry cannot be removed
  EXPECT_EQ(ErrorMessage(), "Handle not found [RemoveISRVector]");
  ClearError();
  AddISRVector(kHandlers[0]);
  RemoveISRVector(2);
  RemoveISRVector(2);
  EXPECT_EQ(ErrorCode(), 212);
}

TEST_F(TickChainTest, UnknownHandleHaltsWithReportAtOnce) {
  SetReportAtOnce(true);
  EXPECT_THROW(RemoveISRVector(7), Halt);
}

TEST_F(TickChainTest, RemovingTheLastInstallsTheOneBefore) {
  AddISRVector(kHandlers[0]);
  AddISRVector(kHandlers[1]);
  ASSERT_TRUE(WaitForCalls(1, 1));
  RemoveISRVector(3);
  ASSERT_TRUE(WaitForCalls(0, 1));
  calls[1] = 0;  // the removed handler may have been running when it was removed
  ASSERT_TRUE(WaitForCalls(0, 2));
  EXPECT_EQ(calls[1], 0);
}

TEST_F(TickChainTest, ExitProcedureStopsTheTicksAndRestoresTheStartupHandler) {
  AddISRVector(kHandlers[0]);
  ASSERT_TRUE(WaitForCalls(0, 1));
  RunExitProcs();
  int after = calls[0];
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(calls[0], after);
}

}  // namespace
}  // namespace runtime
