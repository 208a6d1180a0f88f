// A private tmux server with one 80 x 25 pane, for running the program as in a user's terminal.
// Each session keeps its socket, settings and files in its own temporary directory and kills its
// server at the end.
// Screens are polled with a deadline, never waited for with fixed sleeps.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "support/sandbox.h"

namespace e2e {

// The program under test, from the environment ctest provides; empty when unset.
inline std::string ProgramPath() {
  const char* bin = std::getenv("FOLIANTA_BIN");
  return bin != nullptr ? bin : "";
}

// Single-quotes a word for sh.
inline std::string Quote(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command; its stdout and its exit status.
struct RunResult {
  std::string output;
  int status = -1;
};

inline RunResult RunShell(const std::string& command) {
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) result.output.append(buf, n);
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool TmuxAvailable() {
  return RunShell("command -v tmux >/dev/null 2>&1").status == 0;
}

class TmuxSession {
 public:
  TmuxSession() {
    std::ofstream(dir_ / "tmux.conf") << "set -g status off\n"
                                         "set -g default-terminal screen\n";
  }

  ~TmuxSession() { Tmux("kill-server"); }

  const std::filesystem::path& dir() const { return dir_; }

  // Starts the pane running a sh script (written to the session's directory) in that directory.
  // The pane stays open after the script, so its screen can still be read.
  bool Start(const std::string& script) {
    std::ofstream(dir_ / "run.sh") << "cd " << Quote(dir_.string()) << "\n"
                                   << script << "exec sleep 600\n";
    return Tmux("new-session -d -s main -x 80 -y 25 " + Quote("sh " + (dir_ / "run.sh").string()))
               .status == 0;
  }

  // A shell line for a script that waits until the test calls Go(name), so a test can act
  // between two runs of the program in one pane.
  std::string WaitForGo(const std::string& name) const {
    return "while [ ! -f " + Quote((dir_ / name).string()) + " ]; do sleep 0.05; done\n";
  }
  void Go(const std::string& name) const { std::ofstream(dir_ / name) << ""; }

  RunResult Tmux(const std::string& args) const {
    return RunShell("env -u TMUX LC_ALL=C.UTF-8 tmux -S " + Quote((dir_ / "tmux.sock").string()) +
                    " -f " + Quote((dir_ / "tmux.conf").string()) + " " + args + " 2>&1");
  }

  void SendKeys(const std::string& keys) const { Tmux("send-keys -t main " + keys); }
  void SendText(const std::string& text) const { Tmux("send-keys -t main -l " + Quote(text)); }

  // The pane's text; with escapes, its attributes as SGR sequences.
  std::string Capture(bool escapes = false) const {
    return Tmux(std::string("capture-pane -p -t main") + (escapes ? " -e" : "")).output;
  }

  // Polls the pane until it holds the text or the deadline passes.
  bool WaitFor(const std::string& text,
               std::chrono::seconds deadline = std::chrono::seconds(10)) const {
    return WaitUntil([&] { return Capture().find(text) != std::string::npos; }, deadline);
  }

  static bool WaitUntil(const std::function<bool()>& done,
                        std::chrono::seconds deadline = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

 private:
  test_support::Sandbox sandbox_{"e2e", test_support::Sandbox::Cd::kStay};
  std::filesystem::path dir_ = sandbox_.dir();
};

}  // namespace e2e
