// The timer tick thread and the clock source.
//
// Tick n falls at start + n / kTicksPerSecond on the steady clock, so rounding never adds up to a
// drift; ticks missed while a handler ran long are skipped, never fired in a burst. After each
// handler call the real terminal is flushed (it sends only changed cells, if any).
#include "platform/ticker.h"

#include <sys/time.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/terminal.h"

namespace platform {
namespace {

struct TickerState {
  std::mutex mutex;  // guards generation and thread; the condition wakes the thread to stop
  std::condition_variable wake;
  uint64_t generation = 0;  // each stop ends the thread started in the generation before
  std::thread thread;
  std::atomic<void (*)()> handler{nullptr};

  std::mutex clock_mutex;
  std::function<LocalTime()> clock_source;
};
TickerState ticker;

using Clock = std::chrono::steady_clock;

Clock::time_point TickTime(Clock::time_point start, int64_t n) {
  auto offset = std::chrono::duration<double>(static_cast<double>(n) / kTicksPerSecond);
  return start + std::chrono::duration_cast<Clock::duration>(offset);
}

// Cells written by the handler or by long work in the main thread reach the user's screen on the
// next tick. The headless backend only counts flushes; its tests count those of the main thread.
void FlushRealTerminal() {
  if (TerminalBackend() == Backend::kReal) Flush();
}

void TickLoop(uint64_t generation) {
  const Clock::time_point start = Clock::now();
  int64_t n = 1;
  std::unique_lock lock(ticker.mutex);
  auto stopped = [generation] { return ticker.generation != generation; };
  while (true) {
    if (ticker.wake.wait_until(lock, TickTime(start, n), stopped)) return;
    lock.unlock();
    if (auto handler = ticker.handler.load()) handler();
    FlushRealTerminal();
    lock.lock();
    std::chrono::duration<double> elapsed = Clock::now() - start;
    n = std::max(n + 1, static_cast<int64_t>(elapsed.count() * kTicksPerSecond) + 1);
  }
}

LocalTime SystemNow() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm;
  localtime_r(&ts.tv_sec, &tm);
  LocalTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.day_of_week = tm.tm_wday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return t;
}

}  // namespace

void StartTicker(void (*handler)()) {
  ticker.handler.store(handler);
  std::lock_guard lock(ticker.mutex);
  if (ticker.thread.joinable()) return;
  ticker.thread = std::thread(TickLoop, ticker.generation);
}

void StopTicker() {
  std::thread thread;
  {
    std::lock_guard lock(ticker.mutex);
    ++ticker.generation;
    thread = std::move(ticker.thread);
  }
  ticker.wake.notify_all();
  if (!thread.joinable()) return;
  // A handler that stops the ticker cannot wait for itself; its thread ends after it returns.
  if (thread.get_id() == std::this_thread::get_id()) {
    thread.detach();
    return;
  }
  thread.join();
}

LocalTime Now() {
  std::lock_guard lock(ticker.clock_mutex);
  return ticker.clock_source ? ticker.clock_source() : SystemNow();
}

void SetClockSource(std::function<LocalTime()> source) {
  std::lock_guard lock(ticker.clock_mutex);
  ticker.clock_source = std::move(source);
}

uint32_t TickCount() {
  LocalTime t = Now();
  double seconds = t.hour * 3600.0 + t.minute * 60.0 + t.second + t.hundredths / 100.0;
  return static_cast<uint32_t>(seconds * kTicksPerSecond);
}

}  // namespace platform
