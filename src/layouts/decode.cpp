/*
 * Converts the bytes of a text file to UTF-8 and guesses the separator of its columns.
 * ChooseReading settles the encoding, the length of the byte order mark and whether the bytes can
 * be used unchanged; DecodeInto then applies that Reading, and Decode runs both in turn. The
 * decoders append to the output and return how many U+FFFD characters they put in place of
 * malformed input. Bytes that hold NUL characters are refused before anything is decoded.
 */
#include "layouts/decode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "layouts/text.h"
#include "platform/keys.h"

namespace layouts {
namespace {

// Windows-1252 at 0x80-0x9F; 0 where the code page leaves the byte undefined. The bytes from
// 0xA0 are Latin-1, the code point of the same number.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       //
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  //
};

constexpr std::string_view kNulError = "is not a text file (it holds NUL bytes)";

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

// What one pass over bytes finds.
struct Scan {
  bool utf8 = true;   // all of it is valid UTF-8
  bool ascii = true;  // all of it is below 0x80
  bool nul = false;   // it holds a NUL byte
};

Scan ScanBytes(std::string_view bytes) {
  Scan scan;
  constexpr uint64_t kHigh = 0x8080808080808080ull, kOnes = 0x0101010101010101ull;
  size_t pos = 0;
  while (pos < bytes.size()) {
    // Eight plain ASCII bytes at a time, the most of any file.
    if (pos + 8 <= bytes.size()) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + pos, 8);
      // Subtracting 1 from a zero byte borrows and sets its high bit, while ~word shows the bit
      // was clear before. The result is non-zero exactly when some byte is zero, so such a word
      // goes to the single-byte path below.
      bool zero = ((word - kOnes) & ~word & kHigh) != 0;
      if ((word & kHigh) == 0 && !zero) {
        pos += 8;
        continue;
      }
    }
    unsigned char c = static_cast<unsigned char>(bytes[pos]);
    if (c == 0) scan.nul = true;
    if (c < 0x80) {
      ++pos;
      continue;
    }
    scan.ascii = false;
    size_t before = pos;
    text::NextCodePoint(bytes, pos);
    // NextCodePoint is taken to advance one byte on malformed input, while a valid character
    // outside ASCII takes at least two.
    if (pos == before + 1) scan.utf8 = false;  // a lead byte alone: malformed
  }
  return scan;
}

// Steps by whole units, so zero bytes from two neighbours do not count: 41 00 00 42 holds no NUL
// unit. Two zero bytes read the same in either byte order.
bool HoldsNulUnit(std::string_view bytes) {
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    if (bytes[i] == 0 && bytes[i + 1] == 0) return true;
  }
  return false;
}

size_t DecodeUtf8(std::string_view bytes, std::string& out) {
  size_t replaced = 0;
  size_t run = 0;  // start of the well-formed run not yet appended
  for (size_t pos = 0; pos < bytes.size();) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    size_t before = pos;
    text::NextCodePoint(bytes, pos);
    if (pos != before + 1) continue;
    // Copies the good run before the bad byte in one piece. For "ab", FF, "cd" this appends "ab",
    // then U+FFFD, and run moves to 3, so the final append adds "cd".
    out.append(bytes.substr(run, before - run));
    platform::AppendUtf8(out, 0xFFFD);
    ++replaced;
    run = pos;
  }
  out.append(bytes.substr(run));
  return replaced;
}

size_t DecodeWindows1252(std::string_view bytes, std::string& out) {
  size_t replaced = 0;
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else if (c >= 0xA0) {
      platform::AppendUtf8(out, c);
    } else if (char16_t cp = kWindows1252High[c - 0x80]; cp != 0) {
      platform::AppendUtf8(out, cp);
    } else {
      platform::AppendUtf8(out, 0xFFFD);
      ++replaced;
    }
  }
  return replaced;
}

size_t DecodeUtf16(std::string_view bytes, bool big_endian, std::string& out) {
  auto unit = [&](size_t i) -> char32_t {
    auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? (a << 8 | b) : (b << 8 | a);
  };
  size_t replaced = 0;
  size_t pos = 0;
  for (; pos + 1 < bytes.size(); pos += 2) {
    char32_t cp = unit(pos);
    // The bound ensures that the second unit is complete before it is read.
    if (cp >= 0xD800 && cp <= 0xDBFF && pos + 3 < bytes.size()) {
      char32_t low = unit(pos + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 10000 + F400 + 200 = 1F600, all in
        // hexadecimal.
        platform::AppendUtf8(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
        // Together with the loop's own step this passes all four bytes of the pair.
        pos += 2;
        continue;
      }
    }
    // Only this unit is replaced; the one after it is read afresh, so a character following a lone
    // half is kept.
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // half of a pair without its other half
      ++replaced;
    }
    platform::AppendUtf8(out, cp);
  }
  if (pos < bytes.size()) {  // an odd last byte
    platform::AppendUtf8(out, 0xFFFD);
    ++replaced;
  }
  return replaced;
}

}  // namespace

std::optional<Encoding> EncodingNamed(std::string_view name) {
  if (text::EqualsNoCase(name, "utf-8")) return Encoding::kUtf8;
  if (text::EqualsNoCase(name, "windows-1252")) return Encoding::kWindows1252;
  if (text::EqualsNoCase(name, "utf-16")) return Encoding::kUtf16;
  return std::nullopt;
}

std::string_view EncodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kWindows1252:
      return "Windows-1252";
    case Encoding::kUtf16:
    case Encoding::kUtf16Le:
      return "UTF-16LE";
    case Encoding::kUtf16Be:
      return "UTF-16BE";
    default:
      return "UTF-8";
  }
}

Reading ChooseReading(std::string_view bytes, Encoding requested) {
  Reading reading;
  bool utf16_le = StartsWith(bytes, "\xFF\xFE"), utf16_be = StartsWith(bytes, "\xFE\xFF");
  bool utf16 = requested == Encoding::kUtf16 || requested == Encoding::kUtf16Le ||
               requested == Encoding::kUtf16Be;
  if (utf16 || (requested == Encoding::kDetect && (utf16_le || utf16_be))) {
    reading.mark = utf16_le || utf16_be ? 2 : 0;
    // Without a mark the order is little-endian, as Windows writes it, unless the first unit is
    // plainly big-endian (an ASCII character with its zero byte first).
    bool big = utf16_be || requested == Encoding::kUtf16Be ||
               (!utf16_le && requested == Encoding::kUtf16 && bytes.size() >= 2 && bytes[0] == 0 &&
                bytes[1] != 0);
    reading.encoding = big ? Encoding::kUtf16Be : Encoding::kUtf16Le;
    if (HoldsNulUnit(bytes.substr(reading.mark))) reading.error = kNulError;
    return reading;
  }
  // A UTF-8 mark settles the matter under detection: as_windows below requires mark to be 0, so
  // malformed bytes after a mark are replaced rather than the whole file being read as
  // Windows-1252.
  if (requested != Encoding::kWindows1252 && StartsWith(bytes, "\xEF\xBB\xBF")) reading.mark = 3;
  Scan scan = ScanBytes(bytes.substr(reading.mark));
  if (scan.nul) reading.error = kNulError;
  bool as_windows = requested == Encoding::kWindows1252 ||
                    (requested == Encoding::kDetect && reading.mark == 0 && !scan.utf8);
  reading.encoding = as_windows ? Encoding::kWindows1252 : Encoding::kUtf8;
  // Pure ASCII is the same in Windows-1252 and UTF-8, and valid UTF-8 is already the output form,
  // so both can be copied without decoding.
  reading.as_is = as_windows ? scan.ascii : scan.utf8;
  return reading;
}

size_t DecodeInto(std::string_view bytes, const Reading& reading, std::string& out) {
  // substr throws when its start lies past the end, hence the limit for bytes shorter than the
  // mark.
  std::string_view body = bytes.substr(std::min(reading.mark, bytes.size()));
  switch (reading.encoding) {
    case Encoding::kWindows1252:
      return DecodeWindows1252(body, out);
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be:
      return DecodeUtf16(body, reading.encoding == Encoding::kUtf16Be, out);
    default:
      return DecodeUtf8(body, out);
  }
}

Decoded Decode(std::string_view bytes, Encoding requested) {
  Decoded decoded;
  Reading reading = ChooseReading(bytes, requested);
  decoded.encoding = reading.encoding;
  decoded.error = reading.error;
  if (!decoded.error.empty()) return decoded;
  if (reading.as_is) {
    decoded.text.assign(bytes.substr(reading.mark));
  } else {
    // Reserves half as much again because characters outside ASCII may grow; the string still
    // expands if that is not enough.
    decoded.text.reserve(bytes.size() + bytes.size() / 2);
    decoded.replaced = DecodeInto(bytes, reading, decoded.text);
  }
  return decoded;
}

// Counts only separators outside quotes, up to the first line break outside quotes. A doubled
// quote flips the state twice and so changes nothing.
char DetectSeparator(std::string_view text) {
  size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == '\n') {
      break;
    } else if (c == ',') {
      ++commas;
    } else if (c == ';') {
      ++semicolons;
    } else if (c == '\t') {
      ++tabs;
    }
  }
  // A semicolon must outnumber the commas but wins a tie with tabs; a tab must outnumber both.
  // Every other case, including a line with no separator, gives a comma.
  if (semicolons > commas && semicolons >= tabs) return ';';
  if (tabs > commas && tabs > semicolons) return '\t';
  return ',';
}

}  // namespace layouts
