// Key decoding: a pure function from terminal input bytes to DOS key codes.
//
// Knows xterm (CSI and SS3 cursor keys, modifier parameters), VT220, the Linux console, rxvt and
// tmux/screen sequences. Sequences that only a terminfo entry names are not looked up. UTF-8
// input becomes code page 437: a Latin letter with a mark that CP437 lacks becomes its base
// letter (O with stroke gives O, l with stroke l), any other character without a CP437 form is
// refused (kNoMatch with refused set, for the caller to sound the beep); bytes that are no UTF-8
// are dropped. A lone Esc cannot be told from the start of a sequence by the bytes alone: the
// decoder answers kNeedMore and the caller decides after a short timeout by calling with at_timeout
// = true. An Esc followed by a letter in the same input is Alt+letter (as terminals send it), "\0"
// and the letter's scan code.
//
// Keys map as on a PC keyboard: a character, or "\0" followed by the scan code (Shift+Tab 15,
// Alt+letter 16-50, F1-F10 59-68, the cursor pad 71-83, Shift/Ctrl/Alt+F1-F10 84-113, Ctrl+Left
// 115, Ctrl+Right 116, Ctrl+End 117, Ctrl+PgDn 118, Ctrl+Home 119, Ctrl+PgUp 132, F11/F12 133-140,
// Ctrl and Alt forms of the cursor pad 141-163). Shift on a cursor-pad key gives the plain key. An
// unmodified F11 (ESC [23~) counts as Shift+F1 and F12 (ESC [24~) as Shift+F2, and ESC [25~ .. ESC
// [34~ as Shift+F3 .. Shift+F10, because that is what the Linux console and rxvt send for the
// shifted function keys. Backspace (8 or 127) gives 8, Enter (13 or 10) gives 13, Ctrl+@ (byte
// 0) gives "\0\3" as on a PC. The bracketed-paste markers decode to kKey with no codes and the
// paste field set; the caller keeps only the characters between them.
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
  bool refused = false;  // a character without a CP437 form (kNoMatch)
};

Decoded DecodeKey(std::span<const uint8_t> input, bool at_timeout);

// Unicode code point to CP437 byte; -1 when there is none. And back (code 0 gives a space).
int UnicodeToCp437(char32_t cp);
char32_t Cp437ToUnicode(uint8_t ch);
// The ASCII base letter of a Latin letter with a mark that CP437 lacks; -1 for anything else.
int BaseLetter(char32_t cp);
// CP437 text to UTF-8, every code as its glyph.
std::string Cp437ToUtf8(std::string_view text);
// Appends the UTF-8 form of one CP437 character's glyph.
void AppendCp437AsUtf8(std::string& out, uint8_t ch);
// Appends the UTF-8 form of a code point (one to four bytes).
void AppendUtf8(std::string& out, char32_t cp);

// Scan codes of the extended keys: the one table of their names. An extended key arrives as a 0
// followed by one of these.
namespace scan {
constexpr uint8_t kCtrlAt = 3;  // Ctrl+@, which a terminal sends as byte 0
constexpr uint8_t kShiftTab = 15;
// Alt+letter: the scan code of the letter's key on a PC keyboard.
constexpr uint8_t kAltQ = 16, kAltW = 17, kAltE = 18, kAltR = 19, kAltT = 20, kAltY = 21;
constexpr uint8_t kAltU = 22, kAltI = 23, kAltO = 24, kAltP = 25;
constexpr uint8_t kAltA = 30, kAltS = 31, kAltD = 32, kAltF = 33, kAltG = 34, kAltH = 35;
constexpr uint8_t kAltJ = 36, kAltK = 37, kAltL = 38;
constexpr uint8_t kAltZ = 44, kAltX = 45, kAltC = 46, kAltV = 47, kAltB = 48, kAltN = 49;
constexpr uint8_t kAltM = 50;
constexpr uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63;
constexpr uint8_t kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67, kF10 = 68;
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
constexpr uint8_t kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
constexpr uint8_t kShiftF1 = 84, kShiftF2 = 85, kShiftF3 = 86, kShiftF4 = 87, kShiftF5 = 88;
constexpr uint8_t kShiftF6 = 89, kShiftF7 = 90, kShiftF8 = 91, kShiftF9 = 92, kShiftF10 = 93;
constexpr uint8_t kCtrlF1 = 94, kCtrlF2 = 95, kCtrlF3 = 96, kCtrlF4 = 97, kCtrlF5 = 98;
constexpr uint8_t kCtrlF6 = 99, kCtrlF7 = 100, kCtrlF8 = 101, kCtrlF9 = 102, kCtrlF10 = 103;
constexpr uint8_t kAltF1 = 104, kAltF2 = 105, kAltF3 = 106, kAltF4 = 107, kAltF5 = 108;
constexpr uint8_t kAltF6 = 109, kAltF7 = 110, kAltF8 = 111, kAltF9 = 112, kAltF10 = 113;
constexpr uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118;
constexpr uint8_t kCtrlHome = 119, kCtrlPgUp = 132;
constexpr uint8_t kF11 = 133, kF12 = 134, kShiftF11 = 135, kShiftF12 = 136;
constexpr uint8_t kCtrlF11 = 137, kCtrlF12 = 138, kAltF11 = 139, kAltF12 = 140;
constexpr uint8_t kCtrlUp = 141, kCtrlDown = 145, kCtrlIns = 146, kCtrlDel = 147;
constexpr uint8_t kAltHome = 151, kAltUp = 152, kAltPgUp = 153, kAltLeft = 155;
constexpr uint8_t kAltRight = 157, kAltEnd = 159, kAltDown = 160, kAltPgDn = 161;
constexpr uint8_t kAltIns = 162, kAltDel = 163;

// The Alt+letter scan code of a letter (either case); 0 for anything else.
uint8_t AltLetter(uint8_t letter);
}  // namespace scan

// The name of an extended key by its scan code ("F1", "Shift+Tab", "Alt+A", "Ctrl+PgDn"); empty
// for a code no key gives.
std::string_view KeyName(uint8_t scan_code);

}  // namespace platform
