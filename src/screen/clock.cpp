#include "screen/clock.h"

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

#include "base/text.h"
#include "datetime/digits.h"
#include "errors/errors.h"
#include "platform/terminal.h"
#include "platform/ticker.h"
#include "runtime/runtime.h"
#include "screen/screen.h"
#include "screen/state.h"

namespace screen {

namespace {

using platform::kTicksPerDay;
constexpr size_t kMaxClockText = 14;

enum Format : uint8_t { kHhMmSs = 0, kHhMm = 1, kMmSs = 2 };
constexpr uint8_t kBlinkBit = 0x80;

struct Slot {
  int row = 1;
  int column = 70;
  uint16_t attribute = 0x70;
  bool active = false;
  bool military = true;
  uint32_t start_tick = 0;
  uint8_t format = kHhMmSs;
};

struct ClockState {
  // Guards the slot table between the setting operations and a redraw's copy of it.
  std::mutex slots_mutex;
  std::array<Slot, kClockSlots> slots;
  int current = 1;

  bool running = false;
  uint8_t handle = 0;
  // enabled is cleared before StopClock waits for busy, so a handler the ticker reached just
  // before removal finds it clear and draws nothing.
  std::atomic<bool> enabled{false};
  std::atomic<bool> busy{false};
  std::atomic<int> countdown{10};
  // The handler before ours, fetched while the clock is installed, for a tick that arrives
  // after removal.
  std::atomic<runtime::TickHandler> previous{nullptr};

  void Reset() {
    {
      std::lock_guard lock(slots_mutex);
      slots.fill(Slot{});
      slots[0].active = true;
      current = 1;
    }
    running = false;
    handle = 0;
    enabled = false;
    busy = false;
    countdown = 10;
    previous = nullptr;
  }
};
ClockState clock;

Slot& CurrentSlot() {
  return clock.slots[static_cast<size_t>(clock.current - 1)];
}

std::string Zeroed(std::string s, size_t from, size_t to) {
  for (size_t i = from; i < to && i < s.size(); ++i) {
    if (s[i] == ' ') s[i] = '0';
  }
  return s;
}

std::string Text(const Slot& slot, uint32_t ticks) {
  int64_t elapsed = static_cast<int64_t>(ticks) - slot.start_tick;
  // An elapsed-time display keeps counting up after the tick count restarts at midnight.
  if (elapsed < 0) elapsed += kTicksPerDay;
  long long seconds = std::llround(static_cast<double>(elapsed) / platform::kTicksPerSecond);
  long long hours = seconds / 3600;
  seconds -= hours * 3600;
  long long minutes = seconds / 60;
  seconds -= minutes * 60;

  std::string_view suffix;
  if (!slot.military) {
    suffix = hours > 11 ? " pm" : " am";
    if (hours > 12) hours -= 12;
  }
  using datetime::internal::RightAligned;
  std::string time =
      RightAligned(hours, 2) + ":" + RightAligned(minutes, 2) + ":" + RightAligned(seconds, 2);
  // The first character, the leading blank of a one-digit hour, stays a blank.
  time = Zeroed(time.substr(0, 10), 1, 8);
  switch (slot.format & ~kBlinkBit) {
    case kHhMm:
      time = time.substr(0, 5);
      if (seconds % 2 == 0 && time.size() >= 3) time[2] = ' ';
      break;
    case kMmSs:
      time = time.substr(3, 5);
      break;
    default:
      break;
  }
  std::string display = " " + time + std::string(suffix) + " ";
  return display.substr(0, kMaxClockText);
}

void Draw(const Slot& slot, uint32_t ticks) {
  std::string text = Text(slot, ticks);
  std::array<platform::Cell, kMaxClockText> cells;
  uint8_t attr = static_cast<uint8_t>(slot.attribute & 0xFF);
  for (size_t i = 0; i < text.size(); ++i) {
    cells[i] = platform::Cell{static_cast<uint8_t>(text[i]), attr};
  }
  int offset = (slot.row - 1) * platform::kScreenCols + (slot.column - 1);
  platform::WriteCells(offset, cells.data(), static_cast<int>(text.size()));
}

void Redraw() {
  std::array<Slot, kClockSlots> slots;
  {
    std::lock_guard lock(clock.slots_mutex);
    slots = clock.slots;
  }
  uint32_t ticks = platform::TickCount();
  for (const Slot& slot : slots) {
    if (slot.active) Draw(slot, ticks);
  }
}

// Runs on the ticker thread: redraws every sixth tick, then passes the tick on down the chain.
void TickHandler() {
  int count = clock.countdown.fetch_add(1) + 1;
  runtime::TickHandler previous = nullptr;
  if (!clock.busy.exchange(true)) {
    if (clock.enabled) {
      if (count > 6) {
        Redraw();
        clock.countdown = 1;
      }
      previous = runtime::ChainISRAddress(clock.handle);
      clock.previous = previous;
    }
    clock.busy = false;
    clock.busy.notify_all();
  }
  if (previous == nullptr) previous = clock.previous;
  if (previous != nullptr) previous();
}

void RemoveHandler() {
  clock.enabled = false;
  while (clock.busy) clock.busy.wait(true);
  runtime::RemoveISRVector(clock.handle);
  clock.handle = 0;
  clock.running = false;
}

void ExitProc() {
  if (clock.running) RemoveHandler();
}

}  // namespace

void InitClock() {
  errors::AddExitProc(ExitProc);
  clock.Reset();
}

namespace internal {

void ResetClock() {
  StopClock();
  clock.Reset();
}

}  // namespace internal

void SetClockFormat(std::string_view keywords) {
  std::string text = base::UpperAscii(keywords) + " ";

  std::lock_guard lock(clock.slots_mutex);
  Slot& slot = CurrentSlot();
  slot.start_tick = 0;
  slot.active = !keywords.empty();
  // Removes the first occurrence of the keyword with its blank; true when it was there.
  auto take = [&text](std::string_view keyword) {
    size_t at = text.find(std::string(keyword) + " ");
    if (at == std::string::npos) return false;
    text.erase(at, keyword.size() + 1);
    return true;
  };
  bool found = true;
  while (found) {
    found = false;
    if (take("HH:MM")) {
      slot.format = (slot.format & kBlinkBit) | kHhMm;
      found = true;
    }
    if (text.find("HH:MM:SS") == std::string::npos && take("MM:SS")) {
      slot.format = (slot.format & kBlinkBit) | kMmSs;
      found = true;
    }
    if (take("HH:MM:SS")) {
      slot.format = (slot.format & kBlinkBit) | kHhMmSs;
      found = true;
    }
    if (take("ELAPSED TIME")) {
      double whole_seconds = std::trunc(platform::TickCount() / platform::kTicksPerSecond);
      slot.start_tick = static_cast<uint32_t>(whole_seconds * platform::kTicksPerSecond);
      found = true;
    }
    if (take("TOD")) found = true;
    if (take("MILITARY")) {
      slot.military = true;
      found = true;
    }
    if (take("AMPM")) {
      slot.military = false;
      found = true;
    }
    if (take("BLINK")) {
      slot.format = static_cast<uint8_t>(slot.format + kBlinkBit);
      found = true;
    }
  }
}

void SetClockPos(int a, int b) {
  std::lock_guard lock(clock.slots_mutex);
  Slot& slot = CurrentSlot();
  if (screen::CoordMode() == 1) {
    slot.row = a + 1;
    slot.column = b + 1;
  } else {
    slot.column = a;
    slot.row = b;
  }
}

void SetClockColor(int foreground, int background) {
  std::lock_guard lock(clock.slots_mutex);
  CurrentSlot().attribute = static_cast<uint16_t>(background * 16 + foreground);
}

void StartClock() {
  if (clock.running) return;
  clock.busy = false;
  uint8_t handle = runtime::AddISRVector(TickHandler);
  if (handle == 0) return;
  // The handle is stored before the handler may use it: a tick that comes between draws
  // nothing and is passed on to the handler seen last.
  clock.handle = handle;
  clock.enabled = true;
  clock.running = true;
}

void StopClock() {
  if (!clock.running) return;
  RemoveHandler();
}

bool ClockRunning() {
  return clock.running;
}

std::string ClockText(int slot, uint32_t ticks) {
  if (slot < 1 || slot > kClockSlots) return "";
  std::lock_guard lock(clock.slots_mutex);
  return Text(clock.slots[static_cast<size_t>(slot - 1)], ticks);
}

}  // namespace screen
