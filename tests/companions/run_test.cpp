// How a companion's run ends: a halt in its body or in an exit procedure becomes a message on
// standard error and exit status 2, and the exit procedures after a failing one still run.
#include <gtest/gtest.h>

#include <string>

#include "companions/companion_run.h"
#include "errors/codes.h"
#include "errors/errors.h"
#include "platform/reset.h"

namespace companions {
namespace {

bool later_ran = false;

void LaterProc() {
  later_ran = true;
}

void FailingProc() {
  errors::SetError(errors::code::kDiskWriteError, "Error writing FO.DBF");
}

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetAll();
    later_ran = false;
  }
  void TearDown() override { platform::ResetAll(); }
};

TEST_F(RunTest, AHaltInTheBodyIsSaidAndGivesStatusTwo) {
  ::testing::internal::CaptureStderr();
  int status = companions::Run([] {
    errors::SetError(errors::code::kFileNotFound, "FO.DBF");
    return 0;
  });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "folianta: Error #2 (File not found) FO.DBF\n");
  EXPECT_EQ(status, kExitCannot);
}

TEST_F(RunTest, AnErrorInAnExitProcedureIsSaidAndTheOthersStillRun) {
  ::testing::internal::CaptureStderr();
  int status = companions::Run([] {
    errors::AddExitProc(LaterProc);
    errors::AddExitProc(FailingProc);
    return 0;
  });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "folianta: Error #101 (Disk write error (probable cause: not enough space on disk).) "
            "Error writing FO.DBF\n");
  EXPECT_EQ(status, kExitCannot);
  EXPECT_TRUE(later_ran);
}

}  // namespace
}  // namespace companions
