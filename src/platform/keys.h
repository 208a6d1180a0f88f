// Key decoding: a pure function from terminal input bytes to DOS key codes.
//
// Knows xterm (CSI and SS3 cursor keys, modifier parameters), VT220, the Linux console, rxvt and
// tmux/screen sequences. Sequences that only a terminfo entry names are not looked up. UTF-8
// input becomes code page 437 (characters without a CP437 form are dropped). A lone Esc cannot be
// told from the start of a sequence by the bytes alone: the decoder answers kNeedMore and the
// caller decides after a short timeout by calling with at_timeout = true.
//
// Keys map as on a PC keyboard: a character, or "\0" followed by the scan code (Shift+Tab 15,
// F1-F10 59-68, the cursor pad 71-83, Shift/Ctrl/Alt+F1-F10 84-113, Ctrl+Left 115, Ctrl+Right
// 116, Ctrl+End 117, Ctrl+PgDn 118, Ctrl+Home 119, Ctrl+PgUp 132, F11/F12 133-140, Ctrl and Alt
// forms of the cursor pad 141-163). Shift on a cursor-pad key gives the plain key. An unmodified
// F11 (ESC [23~) counts as Shift+F1 and F12 (ESC [24~) as Shift+F2, and ESC [25~ .. ESC [34~
// as Shift+F3 .. Shift+F10, because that is what the Linux console and rxvt send for the
// shifted function keys. Backspace (8 or 127) gives 8, Enter (13 or 10) gives 13, Ctrl+@ (byte
// 0) gives "\0\3" as on a PC. The bracketed-paste markers decode to kKey with no codes and the
// paste field set; the caller drops line ends between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

enum class DecodeStatus { kKey, kNeedMore, kNoMatch };
enum class PasteMark { kNone, kStart, kEnd };

struct Decoded {
  DecodeStatus status = DecodeStatus::kNoMatch;
  size_t consumed = 0;  // bytes of input used (also for kNoMatch: bytes to drop)
  std::string codes;    // DOS key codes: one character, or "\0" + scan code; empty when dropped
  PasteMark paste = PasteMark::kNone;
};

Decoded DecodeKey(std::span<const uint8_t> input, bool at_timeout);

// Unicode code point to CP437 byte; -1 when there is none. And back (code 0 gives a space).
int UnicodeToCp437(char32_t cp);
char32_t Cp437ToUnicode(uint8_t ch);
// CP437 text to UTF-8, every code as its glyph.
std::string Cp437ToUtf8(std::string_view text);
// Appends the UTF-8 form of one CP437 character's glyph.
void AppendCp437AsUtf8(std::string& out, uint8_t ch);

// Scan codes of the extended keys.
namespace scan {
constexpr uint8_t kShiftTab = 15;
constexpr uint8_t kF1 = 59;
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
constexpr uint8_t kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
constexpr uint8_t kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;
constexpr uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118;
constexpr uint8_t kCtrlHome = 119, kCtrlPgUp = 132;
constexpr uint8_t kF11 = 133, kF12 = 134;
}  // namespace scan

}  // namespace platform
