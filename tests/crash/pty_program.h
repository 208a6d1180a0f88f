// The real program in a pseudo-terminal of 80 x 25, with a small terminal of the test's own that
// keeps the screen the program drew: the cursor movements, clears, visibility and modes the
// program sends, its text as UTF-8 cells. Everything written after the program left the
// alternate screen (the closing banner, a halt band) is kept as plain text.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace crash {

class Screen {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;

  Screen() { Clear(); }

  void Feed(const char* data, size_t n) {
    for (size_t i = 0; i < n; ++i) Byte(static_cast<unsigned char>(data[i]));
  }

  // Row r (1-based) as UTF-8 text.
  std::string Row(int r) const {
    std::string out;
    for (int c = 0; c < kCols; ++c) out += cells_[(r - 1) * kCols + c];
    return out;
  }
  // The cell at column c, row r (both 1-based).
  const std::string& Cell(int c, int r) const { return cells_[(r - 1) * kCols + (c - 1)]; }
  std::string Text() const {
    std::string out;
    for (int r = 1; r <= kRows; ++r) out += Row(r) + "\n";
    return out;
  }
  bool cursor_visible() const { return cursor_visible_; }
  bool alternate() const { return alternate_; }
  // Everything written on the normal screen (before the alternate screen and after it).
  const std::string& console() const { return console_; }

 private:
  void Clear() { cells_.fill(" "); }

  void Byte(unsigned char b) {
    if (state_ == State::kEsc) return Escape(b);
    if (state_ == State::kCsi) return Csi(b);
    if (b == 0x1b) {
      state_ = State::kEsc;
      return;
    }
    if (!alternate_) console_ += static_cast<char>(b);
    if (b == '\r') {
      col_ = 0;
    } else if (b == '\n') {
      if (row_ + 1 < kRows) ++row_;
    } else if (b == '\b') {
      if (col_ > 0) --col_;
    } else if (b >= 0x20) {
      Character(b);
    }
  }

  void Character(unsigned char b) {
    if ((b & 0xC0) == 0x80 && !pending_.empty()) {
      pending_ += static_cast<char>(b);
    } else {
      pending_.assign(1, static_cast<char>(b));
      need_ = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    }
    if (static_cast<int>(pending_.size()) < need_) return;
    if (col_ < kCols && row_ < kRows) cells_[row_ * kCols + col_] = pending_;
    if (col_ < kCols) ++col_;
    pending_.clear();
  }

  void Escape(unsigned char b) {
    state_ = b == '[' ? State::kCsi : State::kText;
    params_.clear();
  }

  void Csi(unsigned char b) {
    if (b < 0x40 || b > 0x7e) {
      params_ += static_cast<char>(b);
      return;
    }
    state_ = State::kText;
    if (b == 'H') {
      int r = 1, c = 1;
      std::sscanf(params_.c_str(), "%d;%d", &r, &c);
      row_ = r - 1;
      col_ = c - 1;
    } else if (b == 'J' && params_ == "2") {
      Clear();
    } else if (b == 'h' || b == 'l') {
      bool on = b == 'h';
      if (params_ == "?25") cursor_visible_ = on;
      if (params_ == "?1049") {
        alternate_ = on;
        Clear();
        row_ = col_ = 0;
      }
    }
  }

  enum class State { kText, kEsc, kCsi };
  State state_ = State::kText;
  std::string params_;
  std::string pending_;
  int need_ = 1;
  std::array<std::string, kCols * kRows> cells_;
  int row_ = 0, col_ = 0;
  bool cursor_visible_ = true;
  bool alternate_ = false;
  std::string console_;
};

// One run of the program in its own pseudo-terminal.
class PtyProgram {
 public:
  PtyProgram() = default;
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;
  ~PtyProgram() { Kill(); }

  // Starts program in dir with the extra environment entries ("NAME=value"); a uid above 0
  // runs it as that user (and group), so that permissions hold also for a test run as root.
  bool Start(const std::string& program, const std::string& dir,
             const std::vector<std::string>& env, uid_t uid = 0) {
    winsize size{};
    size.ws_row = Screen::kRows;
    size.ws_col = Screen::kCols;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      if (uid != 0 && (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0)) {
        _exit(125);
      }
      if (chdir(dir.c_str()) != 0) _exit(126);
      // Writes beyond a file-size limit then fail with EFBIG, as they would on a full disk.
      signal(SIGXFSZ, SIG_IGN);
      if (file_size_limit_ >= 0) {
        rlimit limit{static_cast<rlim_t>(file_size_limit_), static_cast<rlim_t>(file_size_limit_)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(124);
      }
      setenv("TERM", "xterm", 1);
      unsetenv("NO_COLOR");
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& a : args_) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  // The arguments of the next run.
  void SetArgs(std::vector<std::string> args) { args_ = std::move(args); }

  // The largest file size the next run may write (RLIMIT_FSIZE); -1 for none.
  void SetFileSizeLimit(long long bytes) { file_size_limit_ = bytes; }
  // The same for the running program, from now on.
  bool LimitFileSize(long long bytes) {
    rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return pid_ > 0 && prlimit(pid_, RLIMIT_FSIZE, &limit, nullptr) == 0;
  }

  void Send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && errno != EAGAIN) {
        return;
      } else {
        Pump(5);
      }
    }
  }

  // Reads what the program wrote for up to wait_ms; false once the program has gone.
  bool Pump(int wait_ms) {
    if (master_ < 0) return false;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, wait_ms) > 0) {
      char buf[8192];
      ssize_t n;
      while ((n = read(master_, buf, sizeof buf)) > 0) screen_.Feed(buf, static_cast<size_t>(n));
    }
    return Running();
  }

  // Pumps until done() holds, the program ends or the deadline passes.
  bool WaitFor(const std::function<bool(const Screen&)>& done, int deadline_ms = 20000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
    for (;;) {
      if (done(screen_)) return true;
      if (!Pump(10)) {
        Drain();
        return done(screen_);
      }
      if (std::chrono::steady_clock::now() > end) return false;
    }
  }

  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      status_ = status;
      return false;
    }
    return true;
  }

  // SIGKILL now, then everything the program had written before it died.
  void Kill() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      pid_ = -1;
    }
    Drain();
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  // Waits for the program to end by itself; its wait status.
  int Wait(int deadline_ms = 20000) {
    WaitFor([&](const Screen&) { return !Running(); }, deadline_ms);
    if (pid_ > 0) Kill();
    Drain();
    return status_;
  }

  void Drain() {
    if (master_ < 0) return;
    char buf[8192];
    ssize_t n;
    while ((n = read(master_, buf, sizeof buf)) > 0) screen_.Feed(buf, static_cast<size_t>(n));
  }

  pid_t pid() const { return pid_; }
  int status() const { return status_; }
  const Screen& screen() const { return screen_; }

 private:
  std::vector<std::string> args_;
  long long file_size_limit_ = -1;
  pid_t pid_ = -1;
  int master_ = -1;
  int status_ = -1;
  Screen screen_;
};

}  // namespace crash
