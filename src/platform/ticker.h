// The timer tick: a thread that fires 18.2 times a second and calls one handler, and the
// date and time source that everything reads (tests replace it with a fixed one).
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

constexpr double kTicksPerSecond = 18.20648193;

// Starts the tick thread; it calls handler on every tick until StopTicker. Idempotent.
void StartTicker(void (*handler)());
// Stops the thread and waits until no handler runs. Idempotent.
void StopTicker();

// Local date and time of day.
struct LocalTime {
  int year = 2000;
  int month = 1;       // 1-12
  int day = 1;         // 1-31
  int day_of_week = 6; // 0 = Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

LocalTime Now();
// Replaces the clock source; an empty function restores the system clock.
void SetClockSource(std::function<LocalTime()> source);

// Ticks since local midnight: seconds since midnight times kTicksPerSecond.
uint32_t TickCount();

}  // namespace platform
