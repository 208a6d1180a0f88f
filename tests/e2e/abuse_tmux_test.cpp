// The real terminal path under abuse, in tmux: a paste of 10,000 characters into a form field,
// characters without a CP437 form typed and pasted, the terminal made too small inside a form
// and enlarged again, a stop and a continue; and a pane closed under a running form, which ends
// the program by SIGHUP the orderly way.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "crash/dbf_reader.h"
#include "tmux_session.h"

namespace e2e {
namespace {

constexpr const char* kJob = R"(import os, signal, sys
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    os.tcsetpgrp(0, os.getpgrp())
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    open("pid", "w").write(str(os.getpid()))
    os.execv(sys.argv[1], sys.argv[1:])
_, status = os.waitpid(pid, 0)
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
os.tcsetpgrp(0, os.getpgrp())
sys.exit(os.waitstatus_to_exitcode(status))
)";

class AbuseTmuxTest : public testing::Test {
 protected:
  void SetUp() override {
    if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
  }

  // Runs the catalogue between two `stty -a` as a shell with job control runs a job: in a
  // process group of its own in the foreground, so that a stop signal stops it (one sent to
  // the group of a shell without job control is discarded). Its pid goes to the file "pid".
  void StartCatalogue() {
    std::ofstream(tmux.dir() / "job.py") << kJob;
    std::string script = "stty -a > before\n"
                         "/usr/bin/python3 job.py " +
                         Quote(ProgramPath()) +
                         "\n"
                         "echo \"rc=$?\"\n"
                         "stty -a > after\n"
                         "echo END\n";
    ASSERT_TRUE(tmux.Start(script));
    ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();
    pid = std::stoi(ReadFile(tmux.dir() / "pid"));
    ASSERT_GT(pid, 0);
  }

  // Pastes text as a terminal does with bracketed paste on.
  void Paste(const std::string& text) {
    std::ofstream(tmux.dir() / "paste", std::ios::binary) << text;
    tmux.Tmux("load-buffer -b p " + Quote((tmux.dir() / "paste").string()));
    tmux.Tmux("paste-buffer -p -d -b p -t main");
  }

  char ProcessState() const {
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : '?';
  }

  crash::DbfTable Books() const { return crash::ReadDbf((tmux.dir() / "FO.DBF").string()); }

  TmuxSession tmux;
  int pid = 0;
};

TEST_F(AbuseTmuxTest, AFormKeepsWhatFitsThroughPastesForeignTextAResizeAndAStop) {
  StartCatalogue();
  tmux.SendKeys("A");
  ASSERT_TRUE(tmux.WaitFor("Add new book to file")) << tmux.Capture();
  std::string tenfold;
  for (int i = 0; i < 1000; ++i) tenfold += "abcdefghij";
  Paste(tenfold);
  std::string fifty = tenfold.substr(0, 50);
  ASSERT_TRUE(tmux.WaitFor("AUTHOR: " + fifty + " ")) << tmux.Capture();

  // Emoji and CJK have no CP437 form and are refused; o with a double acute folds to o.
  tmux.SendKeys("Enter Enter");
  tmux.SendText("ab\U0001F600\u6F22cd\u0151");
  ASSERT_TRUE(tmux.WaitFor("TITLE: ABCDO ")) << tmux.Capture();
  tmux.SendKeys("Enter");
  Paste("xy\U0001F600\u6F22z");
  ASSERT_TRUE(tmux.WaitFor("SUBJECT: xyz ")) << tmux.Capture();

  tmux.Tmux("resize-window -t main -x 60 -y 20");
  ASSERT_TRUE(tmux.WaitFor("Please enlarge the terminal")) << tmux.Capture();
  tmux.SendKeys("q");  // behind the notice: dropped
  tmux.Tmux("resize-window -t main -x 80 -y 25");
  ASSERT_TRUE(tmux.WaitFor("SUBJECT: xyz ")) << tmux.Capture();
  std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("AUTHOR: " + fifty), std::string::npos) << screen;
  EXPECT_NE(screen.find("TITLE: ABCDO "), std::string::npos) << screen;
  EXPECT_EQ(screen.find("xyzq"), std::string::npos) << screen;

  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return ProcessState() == 'T'; }));
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return ProcessState() != 'T'; }));
  ASSERT_TRUE(tmux.WaitFor("TITLE: ABCDO ")) << tmux.Capture();
  tmux.SendText("!");  // the form still takes keys: SUBJECT goes on where it was
  ASSERT_TRUE(tmux.WaitFor("SUBJECT: xyz! ")) << tmux.Capture();

  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("[ Item # 1 of 1 ]")) << tmux.Capture();
  tmux.SendKeys("Q");
  ASSERT_TRUE(tmux.WaitFor("Are you sure you want to quit?")) << tmux.Capture();
  tmux.SendKeys("Y");
  ASSERT_TRUE(tmux.WaitFor("END")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("rc=0"), std::string::npos) << tmux.Capture();
  EXPECT_EQ(ReadFile(tmux.dir() / "before"), ReadFile(tmux.dir() / "after"));

  crash::DbfTable books = Books();
  ASSERT_EQ(books.records.size(), 1u) << books.fault;
  EXPECT_EQ(crash::RTrim(books.records[0]["AUTHOR"]), fifty);
  EXPECT_EQ(crash::RTrim(books.records[0]["TITLE"]), "ABCDO");
  EXPECT_EQ(crash::RTrim(books.records[0]["SUBJECT"]), "xyz!");
}

TEST_F(AbuseTmuxTest, AClosedPaneEndsTheRunWithTheTablesWhole) {
  StartCatalogue();
  tmux.SendKeys("A");
  tmux.SendText("Kept");
  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("[ Item # 1 of 1 ]")) << tmux.Capture();
  tmux.SendKeys("A");
  tmux.SendText("Half typed");
  ASSERT_TRUE(tmux.WaitFor("AUTHOR: Half typed")) << tmux.Capture();

  tmux.Tmux("kill-pane -t main");
  ASSERT_TRUE(TmuxSession::WaitUntil(
      [&] { return !std::filesystem::exists("/proc/" + std::to_string(pid)) || ProcessState() == 'Z'; }))
      << "the program outlived its terminal";
  crash::DbfTable books = Books();
  ASSERT_TRUE(books.fault.empty()) << books.fault;
  EXPECT_EQ(books.header_count, 1u);
  EXPECT_EQ(books.records_in_file, 1u);
  EXPECT_TRUE(books.end_mark);
  ASSERT_EQ(books.records.size(), 1u);
  EXPECT_EQ(crash::RTrim(books.records[0]["AUTHOR"]), "Kept");
}

}  // namespace
}  // namespace e2e
