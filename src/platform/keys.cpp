// The key decoder: terminal input bytes to DOS key codes. See keys.h for the mapping.
#include "platform/keys.h"

#include <string_view>
#include <vector>

namespace platform {
namespace {

constexpr uint8_t kEsc = 0x1B;
// A CSI or SS3 sequence longer than this is garbage, not a key.
constexpr size_t kMaxSequence = 32;

enum class Mod { kPlain, kShift, kAlt, kCtrl };

// xterm's modifier parameter is 1 + (shift 1 | alt 2 | ctrl 4 | meta 8).
Mod XtermMod(int param) {
  if (param < 2) return Mod::kPlain;
  int bits = param - 1;
  if (bits & 4) return Mod::kCtrl;
  if (bits & (2 | 8)) return Mod::kAlt;
  if (bits & 1) return Mod::kShift;
  return Mod::kPlain;
}

Decoded Key(size_t consumed, std::string codes) {
  return {DecodeStatus::kKey, consumed, std::move(codes), PasteMark::kNone, false};
}
Decoded Scan(size_t consumed, uint8_t scan) {
  return Key(consumed, std::string{'\0', static_cast<char>(scan)});
}
Decoded Drop(size_t consumed) {
  return {DecodeStatus::kNoMatch, consumed, {}, PasteMark::kNone, false};
}
Decoded Refused(size_t consumed) {
  return {DecodeStatus::kNoMatch, consumed, {}, PasteMark::kNone, true};
}
Decoded NeedMore() {
  return {DecodeStatus::kNeedMore, 0, {}, PasteMark::kNone, false};
}
Decoded Paste(size_t consumed, PasteMark mark) {
  return {DecodeStatus::kKey, consumed, {}, mark, false};
}

// An incomplete sequence: wait for more, or at the timeout take its Esc as the Esc key and leave
// the rest to be read as typed.
Decoded Incomplete(bool at_timeout) {
  return at_timeout ? Key(1, "\x1b") : NeedMore();
}

// The cursor pad: plain, Ctrl and Alt scan codes (Shift gives the plain key, as on a PC).
enum class Pad { kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDel };
struct PadCodes {
  uint8_t plain, ctrl, alt;
};
constexpr PadCodes kPadCodes[] = {
    {72, 141, 152}, {80, 145, 160}, {77, 116, 157}, {75, 115, 155}, {71, 119, 151},
    {79, 117, 159}, {73, 132, 153}, {81, 118, 161}, {82, 146, 162}, {83, 147, 163},
};

Decoded PadKey(size_t consumed, Pad pad, Mod mod) {
  const PadCodes& codes = kPadCodes[static_cast<int>(pad)];
  if (mod == Mod::kCtrl) return Scan(consumed, codes.ctrl);
  if (mod == Mod::kAlt) return Scan(consumed, codes.alt);
  return Scan(consumed, codes.plain);
}

// Function key n (1-12) with a modifier. Bases and offsets in the order of Mod.
constexpr int kFunctionBase[] = {scan::kF1, scan::kShiftF1, scan::kAltF1, scan::kCtrlF1};
constexpr int kF11Offset[] = {0, 2, 6, 4};

Decoded FunctionKey(size_t consumed, int n, Mod mod) {
  int m = static_cast<int>(mod);
  if (n <= 10) return Scan(consumed, kFunctionBase[m] + n - 1);
  return Scan(consumed, (n == 11 ? scan::kF11 : scan::kF12) + kF11Offset[m]);
}

// The final letters shared by CSI and SS3: cursor keys and Home/End (in the order of Pad), and
// F1-F4.
constexpr std::string_view kPadLetters = "ABCDHF";
constexpr std::string_view kFunctionLetters = "PQRS";
// rxvt's letters for the cursor keys with a modifier.
constexpr std::string_view kRxvtCursorLetters = "abcd";

bool LetterKey(uint8_t final, size_t consumed, Mod mod, Decoded* out) {
  if (size_t i = kPadLetters.find(static_cast<char>(final)); i != std::string_view::npos) {
    *out = PadKey(consumed, static_cast<Pad>(i), mod);
    return true;
  }
  if (size_t i = kFunctionLetters.find(static_cast<char>(final)); i != std::string_view::npos) {
    *out = FunctionKey(consumed, static_cast<int>(i) + 1, mod);
    return true;
  }
  return false;
}

// rxvt's cursor keys: ESC [ a..d with Shift, ESC O a..d with Ctrl.
bool RxvtCursorKey(uint8_t final, size_t consumed, Mod mod, Decoded* out) {
  size_t i = kRxvtCursorLetters.find(static_cast<char>(final));
  if (i == std::string_view::npos) return false;
  *out = PadKey(consumed, static_cast<Pad>(i), mod);
  return true;
}

// The VT220 numbered keys: ESC [ n ~ (and rxvt's ESC [ n ^ / $ / @).
Decoded NumberedKey(size_t consumed, int n, Mod mod) {
  switch (n) {
    case 1:
    case 7:
      return PadKey(consumed, Pad::kHome, mod);
    case 2:
      return PadKey(consumed, Pad::kIns, mod);
    case 3:
      return PadKey(consumed, Pad::kDel, mod);
    case 4:
    case 8:
      return PadKey(consumed, Pad::kEnd, mod);
    case 5:
      return PadKey(consumed, Pad::kPgUp, mod);
    case 6:
      return PadKey(consumed, Pad::kPgDn, mod);
  }
  if (n >= 11 && n <= 15) return FunctionKey(consumed, n - 10, mod);
  if (n >= 17 && n <= 21) return FunctionKey(consumed, n - 11, mod);
  if (n == 23 || n == 24) {
    // Where Shift+F1 and Shift+F2 arrive as F11 and F12, the unmodified keys count as those.
    if (mod == Mod::kPlain) return FunctionKey(consumed, n - 22, Mod::kShift);
    return FunctionKey(consumed, n - 12, mod);
  }
  // The Linux console's and rxvt's Shift+F3 .. Shift+F10.
  constexpr int kShifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    if (kShifted[i] == n) {
      return FunctionKey(consumed, i + 3, mod == Mod::kPlain ? Mod::kShift : mod);
    }
  }
  if (n == 200 && mod == Mod::kPlain) return Paste(consumed, PasteMark::kStart);
  if (n == 201 && mod == Mod::kPlain) return Paste(consumed, PasteMark::kEnd);
  return Drop(consumed);
}

std::vector<int> Params(std::span<const uint8_t> bytes) {
  std::vector<int> params(1, 0);
  for (uint8_t b : bytes) {
    if (b == ';' || b == ':') {
      params.push_back(0);
    } else if (b >= '0' && b <= '9' && params.back() < 10000) {
      params.back() = params.back() * 10 + (b - '0');
    }
  }
  return params;
}

Mod ParamMod(const std::vector<int>& params) {
  return params.size() >= 2 ? XtermMod(params[1]) : Mod::kPlain;
}

// ESC [ [ A .. ESC [ [ E: the Linux console's F1-F5.
Decoded LinuxConsoleKey(std::span<const uint8_t> in, bool at_timeout) {
  if (in.size() < 4) return Incomplete(at_timeout);
  if (in[3] >= 'A' && in[3] <= 'E') return FunctionKey(4, in[3] - 'A' + 1, Mod::kPlain);
  return Drop(4);
}

Decoded CsiKey(std::span<const uint8_t> in, bool at_timeout) {
  if (in.size() < 3) return Incomplete(at_timeout);
  if (in[2] == '[') return LinuxConsoleKey(in, at_timeout);
  size_t i = 2;
  while (i < in.size() && in[i] >= 0x30 && in[i] <= 0x3F) ++i;
  size_t params_end = i;
  bool private_params = params_end > 2 && in[2] >= 0x3C;  // <=>? open a report, never a key
  // rxvt ends its shifted keys with '$', which would otherwise be an intermediate byte.
  if (i < in.size() && in[i] == '$' && !private_params) {
    return NumberedKey(i + 1, Params(in.subspan(2, i - 2))[0], Mod::kShift);
  }
  while (i < in.size() && in[i] >= 0x20 && in[i] <= 0x2F) ++i;
  if (i >= kMaxSequence) return Drop(i);
  if (i == in.size()) return Incomplete(at_timeout);
  uint8_t final = in[i];
  size_t consumed = i + 1;
  if (final < 0x40 || final > 0x7E) return Drop(i);  // broken off: drop what came before
  if (private_params || params_end != i) return Drop(consumed);  // a report, or intermediates
  std::vector<int> params = Params(in.subspan(2, params_end - 2));
  Decoded out;
  if (LetterKey(final, consumed, ParamMod(params), &out)) return out;
  if (RxvtCursorKey(final, consumed, Mod::kShift, &out)) return out;
  switch (final) {
    case 'Z':
      return Scan(consumed, scan::kShiftTab);
    case '~':
      return NumberedKey(consumed, params[0], ParamMod(params));
    case '^':
    case '@':
      return NumberedKey(consumed, params[0], Mod::kCtrl);
  }
  return Drop(consumed);
}

// SS3 keypad keys in application mode.
int KeypadChar(uint8_t final) {
  if (final >= 'p' && final <= 'y') return '0' + (final - 'p');
  constexpr std::string_view kFinals = "MjklmnoX";
  constexpr std::string_view kChars = "\r*+,-./=";
  size_t at = kFinals.find(static_cast<char>(final));
  return at == std::string_view::npos ? -1 : kChars[at];
}

Decoded Ss3Key(std::span<const uint8_t> in, bool at_timeout) {
  size_t i = 2;
  while (i < in.size() && ((in[i] >= '0' && in[i] <= '9') || in[i] == ';')) ++i;
  if (i >= kMaxSequence) return Drop(i);
  if (i == in.size()) return Incomplete(at_timeout);
  uint8_t final = in[i];
  size_t consumed = i + 1;
  if (final < 0x40 || final > 0x7E) return Drop(i);
  std::vector<int> params = Params(in.subspan(2, i - 2));
  Mod mod = XtermMod(params.back());
  Decoded out;
  if (LetterKey(final, consumed, mod, &out)) return out;
  if (RxvtCursorKey(final, consumed, Mod::kCtrl, &out)) return out;
  int ch = KeypadChar(final);
  if (ch >= 0) return Key(consumed, std::string(1, static_cast<char>(ch)));
  return Drop(consumed);
}

Decoded EscKey(std::span<const uint8_t> in, bool at_timeout) {
  if (in.size() < 2) return Incomplete(at_timeout);
  if (in[1] == '[') return CsiKey(in, at_timeout);
  if (in[1] == 'O') {
    // Alone at the timeout, Esc O is Alt+O, not the start of an SS3 key.
    if (in.size() < 3) return at_timeout ? Scan(2, scan::kAltO) : NeedMore();
    return Ss3Key(in, at_timeout);
  }
  if (in[1] == '\t') return Scan(2, scan::kShiftTab);  // the Linux console's Shift+Tab
  if (uint8_t alt = scan::AltLetter(in[1]); alt != 0) return Scan(2, alt);
  return Key(1, "\x1b");  // Esc followed by a key of its own
}

bool Continuation(uint8_t b) {
  return (b & 0xC0) == 0x80;
}

Decoded Utf8Key(std::span<const uint8_t> in, bool at_timeout) {
  uint8_t lead = in[0];
  size_t length;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07;
  } else {
    return Drop(1);
  }
  for (size_t i = 1; i < length; ++i) {
    if (i == in.size()) return at_timeout ? Drop(i) : NeedMore();
    if (!Continuation(in[i])) return Drop(i);
    cp = (cp << 6) | (in[i] & 0x3F);
  }
  constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return Drop(length);
  }
  int ch = UnicodeToCp437(cp);
  if (ch < 0) ch = BaseLetter(cp);
  // A glyph of a control code would arrive as that control key: refused with the rest.
  if (ch < 0x20 || ch == 0x7F) return Refused(length);
  return Key(length, std::string(1, static_cast<char>(ch)));
}

}  // namespace

Decoded DecodeKey(std::span<const uint8_t> input, bool at_timeout) {
  if (input.empty()) return NeedMore();
  uint8_t b = input[0];
  if (b == kEsc) return EscKey(input, at_timeout);
  if (b >= 0x80) return Utf8Key(input, at_timeout);
  if (b == 0) return Scan(1, scan::kCtrlAt);
  if (b == 127 || b == 8) return Key(1, "\b");
  if (b == 10 || b == 13) return Key(1, "\r");
  return Key(1, std::string(1, static_cast<char>(b)));
}

}  // namespace platform
