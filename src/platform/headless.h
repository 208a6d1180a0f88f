// The headless terminal backend used by tests: the same cell buffer as the real terminal, keys
// fed from a script, and an idle callback that runs when the script is empty and a key is wanted.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::headless {

// Appends DOS key codes to the script (a character, or "\0" followed by the scan code).
void FeedKeys(std::string_view key_codes);
// Appends raw terminal bytes to the script; they pass through the key decoder.
void FeedInput(std::string_view terminal_bytes);

// Called when a key is wanted and the script is empty. The callback may inspect the screen and
// feed more keys; if it feeds none, ReadKeyByte throws ScriptEnded.
void SetIdle(std::function<void()> idle);
struct ScriptEnded {};

// Number of Tone() calls since the last reset.
int ToneCount();
// Number of Flush() calls since the last reset.
int FlushCount();

// One row of the screen as text (CP437 bytes, 80 characters) and as attributes.
std::string RowText(int row0);
std::string RowAttrs(int row0);
// The row as UTF-8 text, for readable test failures.
std::string RowUtf8(int row0);

// Clears the screen, the script, the counters and the idle callback.
void Reset();

}  // namespace platform::headless
