// KeyReady and WaitKey over the headless key script.
#include <gtest/gtest.h>

#include <string>

#include "base/country.h"
#include "errors/errors.h"
#include "platform/headless.h"
#include "platform/reset.h"
#include "platform/terminal.h"
#include "runtime/runtime.h"

namespace runtime {
namespace {

class KeyPollingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetAll();
    platform::OpenTerminal(platform::Backend::kHeadless);
  }
  void TearDown() override {
    platform::CloseTerminal();
    platform::ResetAll();
  }
};

TEST_F(KeyPollingTest, TheSecondHalfOfAnExtendedKeyIsAlwaysReady) {
  platform::headless::FeedKeys(std::string("\0;", 2));  // F1
  EXPECT_TRUE(KeyReady());
  EXPECT_EQ(WaitKey(), 0);
  platform::DiscardKeys();
  EXPECT_FALSE(platform::KeyWaiting());
  EXPECT_TRUE(KeyReady());  // the scan code is due even with nothing waiting
  platform::headless::SetIdle([] { platform::headless::FeedKeys(";"); });
  EXPECT_EQ(WaitKey(), ';');
  EXPECT_FALSE(KeyReady());
}

TEST_F(KeyPollingTest, PlainKeysAndAZeroAfterAScanCode) {
  platform::headless::FeedKeys(std::string("a\0\0", 3));  // a, then an extended key with scan 0
  EXPECT_EQ(WaitKey(), 'a');
  EXPECT_EQ(WaitKey(), 0);
  EXPECT_EQ(WaitKey(), 0);  // the second half, not a new extended key
  EXPECT_FALSE(KeyReady());
}

int idle_calls = 0;
void IdleMovingTheCursor() {
  ++idle_calls;
  platform::SetCursorPos(70, 0);
  if (idle_calls == 3) platform::headless::FeedKeys("k");
}

TEST_F(KeyPollingTest, IdleProcedureRunsWhileNoKeyWaitsAndKeepsTheCursor) {
  idle_calls = 0;
  SetIdleProc(IdleMovingTheCursor);
  platform::SetCursorPos(12, 7);
  EXPECT_FALSE(KeyReady());
  EXPECT_EQ(idle_calls, 1);
  EXPECT_EQ(platform::CursorCol(), 12);
  EXPECT_EQ(platform::CursorRow(), 7);
  EXPECT_EQ(WaitKey(), 'k');  // polls until the idle procedure's third call feeds a key
  EXPECT_EQ(idle_calls, 3);
  EXPECT_EQ(platform::CursorCol(), 12);
}

}  // namespace
}  // namespace runtime
