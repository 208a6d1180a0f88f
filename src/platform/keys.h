// Key decoding: a pure function from terminal input bytes to DOS key codes.
//
// Knows xterm (CSI and SS3 cursor keys, modifier parameters), VT220, the Linux console, rxvt and
// tmux/screen sequences, plus the sequences the terminfo entry names. UTF-8 input becomes code
// page 437 (characters without a CP437 form are dropped). A lone Esc cannot be told from the
// start of a sequence by the bytes alone: the decoder answers kNeedMore and the caller decides
// after a short timeout by calling with at_timeout = true.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

enum class DecodeStatus { kKey, kNeedMore, kNoMatch };

struct Decoded {
  DecodeStatus status = DecodeStatus::kNoMatch;
  size_t consumed = 0;  // bytes of input used (also for kNoMatch: bytes to drop)
  std::string codes;    // DOS key codes: one character, or "\0" + scan code; empty when dropped
};

Decoded DecodeKey(std::span<const uint8_t> input, bool at_timeout);

// Unicode code point to CP437 byte; -1 when there is none. And back.
int UnicodeToCp437(char32_t cp);
char32_t Cp437ToUnicode(uint8_t ch);
// CP437 text to UTF-8.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace platform
