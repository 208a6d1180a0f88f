// What the tests of the real program share: the paths of the programs under test, a scratch
// directory, the book screen's menu test, and a snapshot of a directory's files to prove that
// a run changed nothing.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crash/pty_program.h"

namespace crash {

// A path or setting from the environment, else the one the build knows.
inline std::string Env(const char* name) {
  const char* v = std::getenv(name);
  if (v != nullptr) return v;
  std::string n = name;
  if (n == "FOLIANTA_BIN") return FOLIANTA_BIN_PATH;
  if (n == "FOLIANTA_IXDUMP") return FOLIANTA_IXDUMP_PATH;
  if (n == "FOLIANTA_CRASH_SHIM") return FOLIANTA_CRASH_SHIM_PATH;
  return "";
}

inline constexpr const char* kMenu =
    " Next Prev Top Bot Order Search Find Limit Edit Add Del View";

// The book screen with the main menu waiting: no form (cursor hidden), no box over the frame.
inline bool AtMenu(const Screen& s) {
  if (!s.alternate() || s.cursor_visible() || s.Row(24).rfind(kMenu, 0) != 0) return false;
  static const std::vector<std::string> kBoxParts = {"╔", "╗", "╚", "╝", "║", "═",
                                                     "┌", "┐", "└", "┘", "│", "─"};
  for (int r = 3; r <= 22; ++r) {
    if (r == 15) continue;
    for (int c = 3; c <= 78; ++c) {
      if (std::find(kBoxParts.begin(), kBoxParts.end(), s.Cell(c, r)) != kBoxParts.end()) {
        return false;
      }
    }
  }
  return true;
}

// Console text with its line ends taken out, so that a message wrapped at the 80th column
// reads as one.
inline std::string Joined(const std::string& console) {
  std::string out;
  for (char c : console) {
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

inline bool Shows(const Screen& s, const std::string& text) {
  return s.Text().find(text) != std::string::npos;
}

// A fresh directory under /tmp that everyone may enter, removed at the end.
class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/folianta-crash-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
    chmod(path_.c_str(), 0755);
  }
  ~ScratchDir() {
    if (path_.empty()) return;
    std::error_code ec;
    for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec)) {
      chmod(e.path().c_str(), 0755);
    }
    chmod(path_.c_str(), 0755);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Every entry of a directory: its kind, permissions and bytes (or link target).
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    struct stat st {};
    lstat(e.path().c_str(), &st);
    std::string what = std::to_string(st.st_mode) + ":";
    if (S_ISLNK(st.st_mode)) {
      what += std::filesystem::read_symlink(e.path()).string();
    } else if (S_ISREG(st.st_mode)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      what += bytes.str();
    }
    out[e.path().filename().string()] = what;
  }
  return out;
}

// The user tests that need permissions to hold run the program as, when the test is root.
inline uid_t Unprivileged() { return geteuid() == 0 ? 65534 : 0; }

// Whether any user may run the program: every directory on its path searchable by others and
// the file executable by them.
inline bool RunnableByOthers(const std::filesystem::path& program) {
  struct stat st {};
  if (stat(program.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
  for (auto dir = program.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (stat(dir.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
    if (dir == dir.root_path()) break;
  }
  return true;
}

}  // namespace crash
