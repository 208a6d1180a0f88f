// The on-screen clock: up to eight small time displays that a handler on the timer-tick chain
// (runtime::AddISRVector) redraws every sixth tick, about three times a second, by writing
// straight into the terminal's cell buffer from the ticker thread, whatever the main thread is
// doing.
//
// Slots are numbered 1 to 8; each has a row and column (from 1), an attribute, an active flag,
// a 24-hour flag, a start tick (0 for the time of day, else the tick an elapsed-time display
// counts from) and a format (0 "HH:MM:SS", 1 "HH:MM" with a colon that blinks once a second,
// 2 "MM:SS"; bit 7 is a stored blink flag). Defaults: row 1, column 70, attribute 0x70, off,
// 24-hour, time of day, format 0; after InitClock slot 1 is active. The setting operations act
// on the current slot, which is always 1.
//
// Invariants: the slot table is read by the tick handler without a lock (a redraw may see half
// of a change; the next one is whole). The handler never runs twice at once, and StopClock
// returns only when no redraw is under way, so no redraw runs after it. An elapsed-time display
// keeps counting up across midnight.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/runtime.h"

namespace screen {

constexpr int kClockSlots = 8;

// Starts the clock service: installs its exit procedure (removes the tick handler if the clock
// still runs), every slot to its defaults, slot 1 active, current slot 1, not running.
void InitClock();

// Sets the current slot from a text of keywords (any case): "HH:MM:SS", "HH:MM", "MM:SS",
// "ELAPSED TIME", "TOD", "MILITARY", "AMPM", "BLINK"; other words are ignored. An empty text
// switches the slot off.
void SetClockFormat(std::string_view keywords);
// Under coordinate convention 0: a is the column and b the row, from 1. Under convention 1: a is
// the row and b the column, from 0.
void SetClockPos(int a, int b);
void SetClockColor(int foreground, int background);

// Installs the tick handler; nothing when the clock already runs.
void StartClock();
// Waits for a redraw in progress, then removes the tick handler; nothing when not running.
// A redraw locks the screen mutex, so the caller must not hold it.
void StopClock();
bool ClockRunning();

// The display text of a slot (1-8) at the given tick count, at most 14 characters.
std::string ClockText(int slot, uint32_t ticks);

}  // namespace screen
