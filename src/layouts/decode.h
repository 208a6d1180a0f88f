// The text of an exported file: its bytes read as UTF-8, UTF-16 or Windows-1252 and given as
// UTF-8, and the separator of its records.
//
// A file is read as what its byte-order mark says (UTF-16 in either byte order, or UTF-8 with the
// mark dropped); without a mark, as UTF-8 when all of it is valid UTF-8, and as Windows-1252
// otherwise, the one single-byte code page every spreadsheet on a PC writes. A named encoding is
// used in place of that choice. Text that holds a NUL character after decoding is no text file
// (a table, an image) and is refused whole.
//
// The choice is made by one pass over the bytes before any of them is converted; a valid UTF-8
// file without a mark needs no conversion at all and is read where it lies.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace layouts {

enum class Encoding {
  kDetect,  // as the bytes show (only as a request)
  kUtf8,
  kWindows1252,
  kUtf16,  // either byte order (only as a request): the mark decides, little-endian without one
  kUtf16Le,
  kUtf16Be,
};

// The encoding an option names: "utf-8", "windows-1252" or "utf-16" (any letter case); nullopt
// for another name.
std::optional<Encoding> EncodingNamed(std::string_view name);
// "UTF-8", "Windows-1252", "UTF-16LE", "UTF-16BE".
std::string_view EncodingName(Encoding encoding);

// How a file's bytes are read.
struct Reading {
  Encoding encoding = Encoding::kUtf8;  // kUtf8, kWindows1252, kUtf16Le or kUtf16Be
  size_t mark = 0;                      // bytes of a byte-order mark at the start, not text
  bool as_is = false;  // the bytes after the mark are the UTF-8 text itself: no conversion
  std::string error;   // why the file is not read at all; empty when it is
};

// The reading of a whole file's bytes; `requested` overrides the choice by content.
Reading ChooseReading(std::string_view bytes, Encoding requested = Encoding::kDetect);

// Appends the UTF-8 text of bytes (the mark included, as reading counts it) read as reading
// says; returns how many malformed sequences or undefined bytes became U+FFFD.
size_t DecodeInto(std::string_view bytes, const Reading& reading, std::string& out);

struct Decoded {
  std::string text;  // UTF-8, without a byte-order mark
  Encoding encoding = Encoding::kUtf8;
  size_t replaced = 0;  // characters that became U+FFFD
  std::string error;    // why nothing was read; empty when the text is good
};

// A whole file's bytes as UTF-8 text.
Decoded Decode(std::string_view bytes, Encoding requested = Encoding::kDetect);

// The separator of a file's records as its first record shows it: the one of comma, semicolon and
// tab that occurs most often outside quotes; on a tie the comma, then the semicolon; the comma
// when there is none.
char DetectSeparator(std::string_view text);

}  // namespace layouts
