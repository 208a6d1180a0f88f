// The command-line options, and the refusal to run without an interactive terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tmux_session.h"

namespace e2e {
namespace {

// Runs the program with stdin from /dev/null and stdout into a pipe, so neither is a terminal. The
// options tested through Folianta must therefore be answered before a terminal is needed.
class OptionsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
  }
  // Runs the program with the arguments; stdout captured, stderr into the output after it.
  RunResult Folianta(const std::string& args) {
    return RunShell(Quote(ProgramPath()) + " " + args + " </dev/null 2>&1");
  }
};

TEST_F(OptionsTest, Version) {
  RunResult r = Folianta("--version");
  EXPECT_EQ(r.status, 0);
  // Compares the whole output, stderr included, so a stray message fails the test too.
  EXPECT_EQ(r.output, "Folianta II 2.1\n");
}

TEST_F(OptionsTest, HelpNamesTheOptionsAndTheEnvironment) {
  RunResult r = Folianta("--help");
  EXPECT_EQ(r.status, 0);
  for (const char* word :
       {"--help", "--version", "--keys", "COUNTRY", "FOLIANTA_PRINTER", "NO_COLOR"}) {
    EXPECT_NE(r.output.find(word), std::string::npos) << word;
  }
}

TEST_F(OptionsTest, WrongArgumentsExitWithStatus2) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--bogus", "folianta: unknown option '--bogus'"},
      {"books", "folianta: unknown option 'books'"},
      {"--version --help", "folianta: too many arguments"},
  };
  for (const Case& c : cases) {
    RunResult r = Folianta(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    // Searching backwards from position 0 can match only at the start, so the message must come
    // first but more text may follow it.
    EXPECT_EQ(r.output.rfind(c.message, 0), 0u) << r.output;
  }
}

TEST_F(OptionsTest, WithoutATerminalItRefusesAndTouchesNoFile) {
  test_support::Sandbox sandbox("e2e", test_support::Sandbox::Cd::kStay);
  std::filesystem::path dir = sandbox.dir();
  for (const char* args : {"", "--keys"}) {
    // Piping through cat hides the program's exit status behind that of cat, so a second run
    // without the pipe checks the status.
    RunResult r = RunShell("cd " + Quote(dir.string()) + " && " + Quote(ProgramPath()) + " " +
                           args + " </dev/null 2>&1 | cat");
    EXPECT_EQ(r.output, "folianta: needs an interactive terminal\n") << args;
    RunResult status = RunShell("cd " + Quote(dir.string()) + " && " + Quote(ProgramPath()) + " " +
                                args + " </dev/null >/dev/null 2>&1");
    EXPECT_EQ(status.status, 1) << args;
  }
  // All four runs had this as their working directory, so an empty one shows that no catalogue
  // file was created before the refusal.
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace
}  // namespace e2e
