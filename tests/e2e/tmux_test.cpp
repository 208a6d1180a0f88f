// The real terminal path, in tmux: key codes as a user's terminal sends them, the screen's
// colours, the notice of a small terminal, and the terminal settings restored after a normal end
// and after SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "tmux_session.h"

namespace e2e {
namespace {

constexpr const char* kKeysHint = "Esc twice in a row leaves";

class TmuxTest : public testing::Test {
 protected:
  void SetUp() override {
    if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }

  // Runs `folianta --keys` between two `stty -a` in the pane; its pid goes to the file "pid".
  // The setup line prepares the environment.
  void StartKeysScreen(const std::string& setup = "unset NO_COLOR") {
    std::string script = setup +
                         "\n"
                         "stty -a > before\n"
                         "sh -c 'echo $$ > pid; exec \"$0\" --keys' " +
                         Quote(ProgramPath()) +
                         "\n"
                         "echo \"rc=$?\"\n"
                         "stty -a > after\n"
                         "echo END\n";
    ASSERT_TRUE(tmux.Start(script));
    ASSERT_TRUE(tmux.WaitFor(kKeysHint)) << tmux.Capture();
    pid = std::stoi(ReadFile(tmux.dir() / "pid"));
  }

  // The process state letter from /proc (T when stopped).
  char ProcessState() const {
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : '?';
  }

  // The run has ended with the status and the terminal is as it was before.
  void ExpectRestored(const std::string& status) {
    ASSERT_TRUE(tmux.WaitFor("END")) << tmux.Capture();
    std::string screen = tmux.Capture();
    EXPECT_NE(screen.find(status), std::string::npos) << screen;
    EXPECT_EQ(screen.find(kKeysHint), std::string::npos) << "still on the alternate screen";
    std::string before = ReadFile(tmux.dir() / "before");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(before, ReadFile(tmux.dir() / "after"));
    // Cursor shown again on the normal screen.
    EXPECT_EQ(tmux.Tmux("display -p -t main '#{cursor_flag}'").output, "1\n");
  }

  // The bytes the pane's terminal holds that the program has not read yet; -1 when unknown.
  int UnreadInput() const {
    std::string tty = tmux.Tmux("display -p -t main '#{pane_tty}'").output;
    tty.erase(tty.find_last_not_of('\n') + 1);
    int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    int pending = -1;
    if (ioctl(fd, FIONREAD, &pending) != 0) pending = -1;
    close(fd);
    return pending;
  }

  TmuxSession tmux;
  int pid = 0;
};

TEST_F(TmuxTest, KeysScreenShowsCodesThenEscEscRestoresTheTerminal) {
  StartKeysScreen();
  tmux.SendKeys("F1");
  EXPECT_TRUE(tmux.WaitFor("0 59  F1")) << tmux.Capture();
  tmux.SendKeys("S-F1");
  EXPECT_TRUE(tmux.WaitFor("0 84  Shift+F1")) << tmux.Capture();
  tmux.SendKeys("C-Right");
  EXPECT_TRUE(tmux.WaitFor("0 116  Ctrl+Right")) << tmux.Capture();
  tmux.SendText("\u00e4");
  EXPECT_TRUE(tmux.WaitFor("132 (\u00e4)")) << tmux.Capture();
  tmux.SendKeys("C-c");  // no signal from the keyboard: Ctrl+C is a key
  EXPECT_TRUE(tmux.WaitFor("3  Ctrl+C")) << tmux.Capture();
  tmux.SendKeys("Escape");
  EXPECT_TRUE(tmux.WaitFor("27  Esc")) << tmux.Capture();
  tmux.SendKeys("Escape");
  ExpectRestored("rc=0");
}

TEST_F(TmuxTest, ScreenIsInColour) {
  StartKeysScreen();
  std::string screen = tmux.Capture(true);
  std::string title = screen.substr(0, screen.find('\n'));
  EXPECT_NE(title.find("44"), std::string::npos) << title;  // blue background
  EXPECT_NE(title.find("97"), std::string::npos) << title;  // bright white
  tmux.SendKeys("Escape Escape");
  ExpectRestored("rc=0");
}

TEST_F(TmuxTest, NoColorGivesMonochrome) {
  StartKeysScreen("export NO_COLOR=1");
  std::string screen = tmux.Capture(true);
  std::string title = screen.substr(0, screen.find('\n'));
  EXPECT_EQ(title.find("44"), std::string::npos) << title;
  EXPECT_NE(title.find("\x1b[1m"), std::string::npos) << title;  // bright white: bold
  tmux.SendKeys("Escape Escape");
  ExpectRestored("rc=0");
}

TEST_F(TmuxTest, PastedTextArrivesAsTypedWithoutLineEnds) {
  StartKeysScreen();
  tmux.Tmux("set-buffer -b clip " + Quote("ab\ncd"));
  tmux.Tmux("paste-buffer -p -b clip -t main");
  EXPECT_TRUE(tmux.WaitFor("100 (d)")) << tmux.Capture();
  std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("98 (b)\n   99 (c)"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("13  Enter"), std::string::npos) << screen;
  tmux.SendKeys("Escape Escape");
  ExpectRestored("rc=0");
}

TEST_F(TmuxTest, SigtermEndsTheRunAndRestoresTheTerminal) {
  StartKeysScreen();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ExpectRestored("rc=143");
}

TEST_F(TmuxTest, HangupIgnoredByTheCallerStaysIgnored) {
  StartKeysScreen("unset NO_COLOR; trap '' HUP");
  ASSERT_EQ(kill(pid, SIGHUP), 0);
  tmux.SendKeys("F1");
  EXPECT_TRUE(tmux.WaitFor("0 59  F1")) << tmux.Capture();
  tmux.SendKeys("Escape Escape");
  ExpectRestored("rc=0");
}

TEST_F(TmuxTest, AfterAStopRawModeAndTheScreenComeBack) {
  StartKeysScreen();
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return ProcessState() == 'T'; }));
  // Meanwhile someone resets the terminal and clears the screen.
  std::string tty = tmux.Tmux("display -p -t main '#{pane_tty}'").output;
  tty.erase(tty.find_last_not_of('\n') + 1);
  ASSERT_EQ(RunShell("stty -F " + Quote(tty) + " sane && printf '\\033[H\\033[2J' > " + Quote(tty))
                .status,
            0);
  ASSERT_TRUE(
      TmuxSession::WaitUntil([&] { return tmux.Capture().find(kKeysHint) == std::string::npos; }));
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  EXPECT_TRUE(tmux.WaitFor(kKeysHint)) << tmux.Capture();
  tmux.SendKeys("C-c");  // with raw mode back this is a key, not SIGINT
  EXPECT_TRUE(tmux.WaitFor("3  Ctrl+C")) << tmux.Capture();
  tmux.SendKeys("Escape Escape");
  ExpectRestored("rc=0");
}

TEST_F(TmuxTest, SmallTerminalShowsANoticeUntilEnlarged) {
  StartKeysScreen();
  tmux.Tmux("resize-window -t main -x 60 -y 20");
  EXPECT_TRUE(tmux.WaitFor("Please enlarge the terminal to 80 x 25 (now 60 x 20)."))
      << tmux.Capture();
  tmux.Tmux("resize-window -t main -x 70 -y 20");
  EXPECT_TRUE(tmux.WaitFor("(now 70 x 20).")) << tmux.Capture();
  tmux.SendKeys("x");  // unseen behind the notice: dropped
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return UnreadInput() == 0; }));
  tmux.Tmux("resize-window -t main -x 80 -y 25");
  EXPECT_TRUE(tmux.WaitFor(kKeysHint)) << tmux.Capture();
  tmux.SendKeys("F2");
  EXPECT_TRUE(tmux.WaitFor("0 60  F2")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("120 (x)"), std::string::npos) << tmux.Capture();
  tmux.SendKeys("Escape Escape");
  ExpectRestored("rc=0");
}

TEST_F(TmuxTest, DumbTerminalIsRefused) {
  ASSERT_TRUE(tmux.Start("TERM=dumb " + Quote(ProgramPath()) + "\necho \"rc=$?\"\necho END\n"));
  ASSERT_TRUE(tmux.WaitFor("END")) << tmux.Capture();
  std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("folianta: needs an interactive terminal"), std::string::npos) << screen;
  EXPECT_NE(screen.find("rc=1"), std::string::npos) << screen;
}

}  // namespace
}  // namespace e2e
