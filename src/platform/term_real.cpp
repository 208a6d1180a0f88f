// The real terminal backend: raw mode on the alternate screen, the renderer's output, keys
// through poll() on stdin and a self-pipe, and the restore on every way out.
//
// Signal handlers only set a flag and write a byte into the self-pipe; resizing, repainting and
// ending the run happen in ordinary code (Flush and the key wait). The output lock serialises
// everything written to the terminal, since the ticker thread flushes too.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/render.h"
#include "platform/term_state.h"

namespace platform::term::real {
namespace {

// Sent at open and after a stop: alternate screen, no autowrap (the last cell never scrolls),
// bracketed paste.
constexpr std::string_view kEnterModes = "\x1b[?1049h\x1b[?7l\x1b[?2004h";
// Sent at close: plain attributes, visible cursor in the user's own shape, paste and autowrap
// as a shell expects them, then back to the normal screen.
constexpr std::string_view kLeaveModes = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?2004l\x1b[?7h\x1b[?1049l";

constexpr int kHandledSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH, SIGCONT};
constexpr int kHandledCount = sizeof(kHandledSignals) / sizeof(kHandledSignals[0]);

struct RealState {
  std::mutex output_mutex;
  termios saved{};
  bool have_termios = false;
  int pipe_read = -1;
  struct sigaction old_actions[kHandledCount] = {};
  render::Shown shown;
  int cols = kScreenCols;
  int rows = kScreenRows;
  bool notice_shown = false;
  BellGate bell;
  bool hooks_installed = false;
  std::terminate_handler previous_terminate = nullptr;
};

RealState& R() {
  static RealState state;
  return state;
}

// Touched by the signal handler: lock-free atomics and a descriptor set before it is installed.
std::atomic<int> g_pipe_write{-1};
std::atomic<int> g_pending_signal{0};
std::atomic<bool> g_resized{false};
std::atomic<bool> g_continued{false};

void OnSignal(int sig) {
  int saved_errno = errno;
  if (sig == SIGWINCH) {
    g_resized = true;
  } else if (sig == SIGCONT) {
    g_continued = true;
  } else {
    g_pending_signal = sig;
  }
  uint8_t byte = static_cast<uint8_t>(sig);
  int fd = g_pipe_write.load();
  if (fd >= 0) (void)!write(fd, &byte, 1);
  errno = saved_errno;
}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ApplyRawMode() {
  RealState& r = R();
  if (!r.have_termios) return;
  termios raw = r.saved;
  // No signals, flow control, CR translation or echo from the keyboard; 8-bit bytes; reads
  // return at once (poll() does the waiting).
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
}

void ReadSize() {
  RealState& r = R();
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    r.cols = ws.ws_col;
    r.rows = ws.ws_row;
  } else {
    r.cols = kScreenCols;
    r.rows = kScreenRows;
  }
}

void InstallSignals() {
  RealState& r = R();
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    r.pipe_read = fds[0];
    g_pipe_write = fds[1];
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < kHandledCount; ++i) {
    int sig = kHandledSignals[i];
    sigaction(sig, nullptr, &r.old_actions[i]);
    // A signal the user started us ignoring (nohup) stays ignored.
    bool ends_run = sig != SIGWINCH && sig != SIGCONT;
    if (ends_run && r.old_actions[i].sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

void RemoveSignals() {
  RealState& r = R();
  for (int i = 0; i < kHandledCount; ++i) sigaction(kHandledSignals[i], &r.old_actions[i], nullptr);
  int write_fd = g_pipe_write.exchange(-1);
  if (write_fd >= 0) close(write_fd);
  if (r.pipe_read >= 0) close(r.pipe_read);
  r.pipe_read = -1;
}

void OnTerminate() {
  Close(true);
  std::terminate_handler previous = R().previous_terminate;
  if (previous != nullptr) previous();
  std::abort();
}

void CloseAtExit() {
  Close(false);
}

void InstallExitHooks() {
  RealState& r = R();
  if (r.hooks_installed) return;
  r.hooks_installed = true;
  std::atexit(CloseAtExit);
  r.previous_terminate = std::set_terminate(OnTerminate);
}

// The notice shown instead of the screen while the terminal is too small.
std::string SmallNotice(int cols, int rows) {
  std::string text = "Please enlarge the terminal to 80 x 25 (now " + std::to_string(cols) + " x " +
                     std::to_string(rows) + ").";
  if (static_cast<int>(text.size()) > cols) text.resize(cols);
  return "\x1b[0m\x1b[?25l\x1b[H\x1b[2J" + text;
}

// Called with the screen's group lock and the output lock held.
void FlushLocked() {
  RealState& r = R();
  if (g_continued.exchange(false)) {
    // Whoever stopped us may have reset the terminal: raw mode and our modes again.
    ApplyRawMode();
    WriteAll(STDOUT_FILENO, kEnterModes);
    g_resized = true;
  }
  if (g_resized.exchange(false)) {
    ReadSize();
    r.shown.Invalidate();
    r.notice_shown = false;
  }
  if (r.cols < kScreenCols || r.rows < kScreenRows) {
    if (!r.notice_shown) WriteAll(STDOUT_FILENO, SmallNotice(r.cols, r.rows));
    r.notice_shown = true;
    r.shown.Invalidate();
    return;
  }
  Snapshot snapshot;
  TakeSnapshot(&snapshot);
  WriteAll(STDOUT_FILENO, render::Update(r.shown, snapshot.frame, snapshot.options));
}

// Empties the self-pipe; repaints after a resize or a stop; throws for a terminating signal.
void CheckSignals() {
  RealState& r = R();
  uint8_t bytes[64];
  while (r.pipe_read >= 0 && read(r.pipe_read, bytes, sizeof bytes) > 0) {
  }
  if (g_resized || g_continued) Flush();
  int sig = g_pending_signal.exchange(0);
  if (sig == 0) return;
  Get().data.terminating_signal = sig;
  throw Terminated{sig};
}

// The terminal hung up: end the run as the hangup signal would.
[[noreturn]] void HangUp() {
  Get().data.terminating_signal = SIGHUP;
  throw Terminated{SIGHUP};
}

// Reads whatever stdin has ready into the key input, without waiting. False when the terminal
// has hung up.
bool ReadAvailable() {
  for (;;) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0) return true;
    if (!(in.revents & POLLIN)) return !(in.revents & (POLLHUP | POLLERR | POLLNVAL));
    char buf[256];
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) return false;
    Get().data.keys.Push(std::string_view(buf, static_cast<size_t>(n)), NowMs());
  }
}

// Waits until stdin or the self-pipe has something, or timeout_ms (-1: no limit) passes.
void WaitForInput(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {R().pipe_read, POLLIN, 0}};
  int count = R().pipe_read >= 0 ? 2 : 1;
  poll(fds, count, timeout_ms);
}

bool TooSmall() {
  std::scoped_lock lock(R().output_mutex);
  return R().cols < kScreenCols || R().rows < kScreenRows;
}

// Decodes what has arrived; true when a key can be read. Keys pressed while the notice stands
// in for the screen would act unseen: they are dropped with the bell.
bool TakeKeys() {
  KeyInput& keys = Get().data.keys;
  keys.Decode(NowMs());
  bool waiting = !keys.Empty();
  if (waiting && TooSmall()) {
    keys.Discard();
    Tone();
    waiting = false;
  }
  RingIfAsked();
  return waiting;
}

}  // namespace

void Open() {
  RealState& r = R();
  r.have_termios = tcgetattr(STDIN_FILENO, &r.saved) == 0;
  {
    std::scoped_lock lock(Get().cells_mutex);
    Get().data.monochrome = DetectMonochrome();
  }
  g_pending_signal = 0;
  g_resized = false;
  g_continued = false;
  InstallSignals();
  InstallExitHooks();
  ApplyRawMode();
  ReadSize();
  r.shown.Invalidate();
  r.notice_shown = false;
  Get().open = true;
  std::scoped_lock lock(r.output_mutex);
  WriteAll(STDOUT_FILENO, kEnterModes);
}

void Close(bool emergency) {
  RealState& r = R();
  std::unique_lock lock(r.output_mutex, std::defer_lock);
  // The terminate handler may run while this thread holds the lock: restore regardless.
  if (emergency) {
    (void)lock.try_lock();
  } else {
    lock.lock();
  }
  if (!Get().open.exchange(false)) return;
  Data& d = Get().data;
  WriteAll(STDOUT_FILENO, kLeaveModes);
  if (r.have_termios) tcsetattr(STDIN_FILENO, TCSAFLUSH, &r.saved);
  RemoveSignals();
  WriteAll(STDOUT_FILENO, NormalScreenText(d.after_close));
  d.after_close.clear();
  d.keys.Clear();
}

void Flush() {
  std::scoped_lock lock(Get().group_mutex, R().output_mutex);
  if (!Get().open) return;
  FlushLocked();
}

bool KeyWaiting() {
  CheckSignals();
  if (!ReadAvailable()) HangUp();
  return TakeKeys();
}

uint8_t ReadKeyByte() {
  KeyInput& keys = Get().data.keys;
  Flush();
  for (;;) {
    CheckSignals();
    if (!ReadAvailable()) HangUp();
    if (TakeKeys()) return keys.Pop();
    WaitForInput(keys.TimeoutMs(NowMs()));
  }
}

void DiscardKeys() {
  (void)ReadAvailable();  // a hangup is reported by the next key wait
  Get().data.keys.Discard();
}

void Tone() {
  std::scoped_lock lock(R().output_mutex);
  if (Get().open && R().bell.Admit(NowMs())) WriteAll(STDOUT_FILENO, "\a");
}

}  // namespace platform::term::real
