// Exit procedures and the program's outermost frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "errors/errors.h"
#include "errors/guard.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "platform/reset.h"
#include "platform/terminal.h"

namespace errors {
namespace {

// Shared record of the tests: a procedure appends its letter when it runs, so the finished string
// shows the order and the number of runs at once. It outlives a single test, so SetUp clears it.
std::string ran;  // the exit procedures in the order they ran

void ProcA() {
  ran += "A";
}
void ProcB() {
  ran += "B";
}
void ProcC() {
  ran += "C";
}
// The capital and the small letter stand on either side of SetError. "Ww" in the record shows that
// SetError returned; had it thrown Halt, the small "w" would be absent.
void FailingWrite() {
  ran += "W";
  SetError(101, "Disk write error [CloseDbf]");
  ran += "w";  // the procedure goes on: the other tables still get closed
}
void Throwing() {
  ran += "T";
  throw std::runtime_error("broken exit procedure");
}

class ExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetAll();
    ran.clear();
    platform::OpenTerminal(platform::Backend::kHeadless);
  }
  void TearDown() override {
    platform::CloseTerminal();
    platform::ResetAll();
  }
};

// The list is emptied from its newest end. The second ProcA neither adds an entry nor moves the
// first one: a moved A would give "CAB", a second entry "CABA". The second RunExitProcs finds no
// procedure left, so the string stays as it was.
TEST_F(ExitTest, NewestFirstEachOnce) {
  AddExitProc(ProcA);
  AddExitProc(ProcB);
  AddExitProc(ProcA);  // already waiting: not added twice
  AddExitProc(ProcC);
  RunExitProcs();
  EXPECT_EQ(ran, "CBA");
  RunExitProcs();
  EXPECT_EQ(ran, "CBA");
}

TEST_F(ExitTest, AnErrorWhileHaltingIsRecordedButNotShownAgain) {
  AddExitProc(ProcA);
  AddExitProc(FailingWrite);
  AddExitProc(ProcC);
  EXPECT_THROW(SetError(215, "No database in use [GoTop]  WorkArea = 1"), Halt);
  // Taken after the first band is on the screen and before the procedures run, so a second band or
  // bell would show up as a difference below.
  std::string band_row = platform::headless::RowText(2);
  int tones = platform::headless::ToneCount();
  RunExitProcs();
  EXPECT_EQ(ran, "CWwA");
  EXPECT_EQ(ErrorCode(), 101);  // recorded
  EXPECT_EQ(HaltCode(), 215);   // the first code stays the exit status
  EXPECT_EQ(platform::headless::RowText(2), band_row);
  EXPECT_EQ(platform::headless::ToneCount(), tones);
}

// No halt came before, so the 101 raised inside FailingWrite becomes the halt code itself.
// Throwing is the newest and runs first; its exception is swallowed and the two older procedures
// still run.
TEST_F(ExitTest, AnErrorInAnExitProcedureAfterANormalRunShowsTheBand) {
  AddExitProc(ProcA);
  AddExitProc(FailingWrite);
  AddExitProc(Throwing);
  EXPECT_NO_THROW(RunExitProcs());
  EXPECT_EQ(ran, "TWwA");
  EXPECT_EQ(HaltCode(), 101);
  EXPECT_THAT(platform::headless::RowText(2), ::testing::StartsWith("Error # 101 (Disk write"));
}

bool terminal_open_in_exit_proc = false;
void NoteTerminal() {
  ran += "N";
  terminal_open_in_exit_proc = platform::TerminalIsOpen();
}

void NormalBody() {
  AddExitProc(NoteTerminal);
}
void HaltingBody() {
  AddExitProc(NoteTerminal);
  SetError(215, "No database in use [GoTop]  WorkArea = 1");
}
void BigHaltBody() {
  SetError(1300, "Unknown file [USE]");
}
void OutOfMemoryBody() {
  AddExitProc(NoteTerminal);
  throw std::bad_alloc();
}
void ThrowingBody() {
  AddExitProc(NoteTerminal);
  throw std::runtime_error("something broke");
}
void FailingExitBody() {
  AddExitProc(FailingWrite);
}

// The way out of the body decides the status: a plain return gives 0, a Halt gives its code held
// to at most 255, bad_alloc gives 217 with a band, and another exception gives 255 with its text
// on stderr and no band.
TEST_F(ExitTest, RunGuardedEndsEveryWayOutAlike) {
  struct Case {
    const char* name;
    void (*body)();
    int status;
    const char* band_error_line;  // row 3 of the band, empty for none
    const char* stderr_text;
  } cases[] = {
      {"normal", NormalBody, 0, "", ""},
      {"halt", HaltingBody, 215, "Error # 215 (No database in use)", ""},
      {"code above 255", BigHaltBody, 255, "Error # 1300 (File format not supported)", ""},
      {"out of memory", OutOfMemoryBody, 217, "Error # 217 (Insufficient memory)", ""},
      {"exception", ThrowingBody, 255, "", "folianta: something broke\n"},
      {"exit procedure fails", FailingExitBody, 101,
       "Error # 101 (Disk write error (probable cause: not enough space on disk).)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole table, so each case renews the state itself; otherwise the
    // halt code and the record of one case would leak into the next.
    platform::ResetAll();
    Start();
    ran.clear();
    terminal_open_in_exit_proc = false;
    platform::OpenTerminal(platform::Backend::kHeadless);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunGuarded(c.body), c.status);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.stderr_text);
    EXPECT_FALSE(platform::TerminalIsOpen());
    std::string after_close = platform::headless::AfterCloseText();
    if (*c.band_error_line != '\0') {
      EXPECT_THAT(after_close, ::testing::HasSubstr(std::string("Program halted.\n") +
                                                    c.band_error_line + "\n"));
    } else {
      EXPECT_EQ(after_close, "");
    }
    // These two bodies do not register NoteTerminal, so neither the letter nor the flag can be
    // expected of them.
    if (c.body != BigHaltBody && c.body != FailingExitBody) {
      EXPECT_EQ(ran, "N");
      EXPECT_TRUE(terminal_open_in_exit_proc);  // the terminal closes after the procedures
    }
  }
}

// Writes to stderr instead of the string, because the death test runs in a child process: the
// parent cannot see the child's variables but does match its stderr.
void ReportToStderr() {
  fprintf(stderr, "exit procedure ran\n");
}

void SignalledBody() {
  AddExitProc(ReportToStderr);
  platform::headless::SimulateSignal(SIGTERM);
  platform::KeyWaiting();
}

void RunSignalled() {
  Reset();
  Start();
  platform::OpenTerminal(platform::Backend::kHeadless);
  RunGuarded(SignalledBody);
}

// KilledBySignal holds when the process dies of SIGTERM itself, not when it exits with a status.
// If RunGuarded came back normally, the statement would end without dying and the expectation
// would fail.
TEST_F(ExitTest, TerminatingSignalIsRaisedAgainAfterTheExitProcedures) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunSignalled(), ::testing::KilledBySignal(SIGTERM), "exit procedure ran");
}

}  // namespace
}  // namespace errors
