// The timer tick: a thread that fires 18.2 times a second and calls one handler, and the
// date and time source that everything reads (tests replace it with a fixed one).
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

constexpr double kTicksPerSecond = 18.20648193;
// The tick count wraps to 0 at midnight after this many ticks (1573040).
constexpr uint32_t kTicksPerDay = static_cast<uint32_t>(86400 * kTicksPerSecond);

// Starts the tick thread; it calls handler on every tick until StopTicker. Ticks fall on a fixed
// grid of the steady clock (no drift); ticks missed while a handler ran long are skipped. When
// the thread runs already, only the handler is replaced. After each call the real terminal is
// flushed, so whatever changed on the screen shows within a tick.
void StartTicker(void (*handler)());
// Stops the thread and waits until no handler runs: none runs after it returns. Idempotent.
// Called from within the handler it does not wait for itself.
void StopTicker();

// Local date and time of day.
struct LocalTime {
  int year = 2000;
  int month = 1;        // 1-12
  int day = 1;          // 1-31
  int day_of_week = 6;  // 0 = Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

LocalTime Now();
// Replaces the clock source; an empty function restores the system clock.
void SetClockSource(std::function<LocalTime()> source);

// Ticks since local midnight: seconds since midnight (of Now(), with its hundredths) times
// kTicksPerSecond, truncated.
uint32_t TickCount();

}  // namespace platform
