// The headless terminal backend used by tests: the same cell buffer as the real terminal, keys
// fed from a script, and an idle callback that runs when the script is empty and a key is wanted.
//
// KeyWaiting() reports whether the script holds a key and never runs the idle callback;
// ReadKeyByte() flushes (counted), runs the idle callback while the script is empty, and throws
// ScriptEnded when the callback fed nothing. Delay() flushes but does not sleep.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::headless {

// Appends DOS key codes to the script (a character, or "\0" followed by the scan code).
void FeedKeys(std::string_view key_codes);
// Appends raw terminal bytes to the script; they pass through the key decoder. The end of the
// bytes counts as the Esc timeout, so a trailing lone ESC is the Esc key.
void FeedInput(std::string_view terminal_bytes);

// Called when a key is wanted and the script is empty. The callback may inspect the screen and
// feed more keys; if it feeds none, ReadKeyByte throws ScriptEnded.
void SetIdle(std::function<void()> idle);
struct ScriptEnded {};

// The next KeyWaiting() or ReadKeyByte() throws Terminated{sig}, as after a terminating signal.
void SimulateSignal(int sig);

// Makes MonochromeDisplay() true from the next OpenTerminal(kHeadless) on.
void SetMonochrome(bool on);

// Number of Tone() calls since the last reset.
int ToneCount();
// Number of Flush() calls since the last reset.
int FlushCount();

// One row of the screen as text (CP437 bytes, 80 characters) and as attributes.
std::string RowText(int row0);
std::string RowAttrs(int row0);
// The row as UTF-8 text, for readable test failures.
std::string RowUtf8(int row0);

// The CP437 text given to WriteAfterClose while the headless terminal was in use.
std::string AfterCloseText();

// Clears the screen, the cursor, the script, the counters, the idle callback and the text kept
// for after close. An open terminal stays open.
void Reset();

}  // namespace platform::headless
