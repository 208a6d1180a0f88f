// The codecs of the table file header (decoding on open, encoding on create, the header update
// that writes date and record count) and of the empty memo file created beside a memo table.
//
// dBASE III layout (version 0x03, 0x83 and 0x8B), all integers little-endian:
//   offset  size  content
//   0       1     version: 0x03 no memo, 0x83 (or 0x8B on opening) with memo fields
//   1       3     date of last update: year - 1900, month, day
//   4       4     record count
//   8       2     header length = 32 * (field count + 1) + 1
//   10      2     record length, deletion flag included
//   12      17    zero
//   29      1     code page mark: 01h (code page 437) in every header written here; any value
//                 is accepted on reading, and a table read with another one gets 01h when its
//                 header is next written, since the text written into it is code page 437
//   30      2     zero
//   32      32*n  field descriptors: 0-10 name (zero-padded), 11 type letter, 12-15 zero,
//                 16 length, 17 decimals, 18-31 zero
//   32*(n+1) 1    0x0D
//   header length: records, each record length bytes (byte 0 " " live or "*" deleted)
//   after the last record: 0x1A
// Bytes 0-7 (version, date, count) are the part every update of the header writes.
//
// Older layout (version 0x02), read only:
//   0       1     0x02
//   1       2     record count (16-bit)
//   3       3     date: month, day, year - 1900
//   6       2     record length
//   8       16*n  field descriptors: 0-10 name, 11 type, 12 length, 13-14 ignored, 15 decimals
//   ...     1     0x0D after the last descriptor; the header length is 521
//
// Memo file (.DBT) of a new table: block 0 of 512 bytes whose bytes 0-3 hold the next free
// block (1, little-endian) and the rest zeros, then 0x1A.
//
// Decoding refuses (kNotDbf) every header whose descriptors, terminator or fields do not fit
// into the bytes read, the header length and the record length, so a decoded table can be
// read without bounds surprises.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "table/table.h"

namespace table {

constexpr uint8_t kVersionOld = 0x02;
constexpr uint8_t kVersionPlain = 0x03;
constexpr uint8_t kVersionMemo = 0x83;
constexpr uint8_t kVersionMemoAlt = 0x8B;
constexpr uint8_t kHeaderTerminator = 0x0D;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint16_t kOldHeaderLength = 521;
constexpr uint8_t kCodePage437 = 0x01;

// The offsets of the dBASE III header above, by field.
namespace header_at {
constexpr size_t kVersion = 0;
constexpr size_t kDate = 1;
constexpr size_t kRecordCount = 4;
constexpr size_t kHeaderLength = 8;
constexpr size_t kRecordLength = 10;
constexpr size_t kCodePage = 29;
constexpr size_t kFirstField = 32;
}  // namespace header_at
// The offsets of the older layout, where they differ.
namespace old_header_at {
constexpr size_t kRecordCount = 1;
constexpr size_t kDate = 3;
constexpr size_t kRecordLength = 6;
constexpr size_t kFirstField = 8;
}  // namespace old_header_at

// Version, date and record count: the bytes every header update writes.
constexpr size_t kDateAndCountBytes = 8;
constexpr size_t kMemoBlockBytes = 512;

struct DbfHeader {
  uint8_t version = kVersionPlain;
  bool has_memo = false;
  bool old_layout = false;
  int32_t record_count = 0;
  uint16_t header_length = 0;
  uint16_t record_length = 0;
  std::array<uint8_t, 32> raw{};  // the first 32 bytes as read or written
};

enum class DecodeStatus { kOk, kNotDbf, kBadType };

struct DecodeResult {
  DecodeStatus status = DecodeStatus::kNotDbf;
  std::string bad_name;  // the field with the invalid type letter
  char bad_type = ' ';
};

bool ValidFieldType(char type);

// Decodes the header bytes read from the start of a file into header and fields (with offsets).
DecodeResult DecodeHeader(std::span<const uint8_t> bytes, DbfHeader* header,
                          std::vector<FieldEntry>* fields);

// Normalises the definitions in place (upper case, forced widths and decimals, offsets) and
// returns the header of a new empty table: header length bytes plus one zero byte.
std::vector<uint8_t> EncodeNewHeader(std::vector<FieldEntry>& fields, DbfHeader* header);

// Puts date and record count into the first kDateAndCountBytes of header.raw, in the layout's
// order.
void SetDateAndCount(DbfHeader* header, int year, int month, int day);

// Whether the header's code page mark is another than 01h and must be written (header_at::
// kCodePage, one byte kCodePage437). The older layout has no mark: false.
bool CodePageMarkDiffers(const DbfHeader& header);

// The bytes of an empty memo file.
std::vector<uint8_t> EncodeNewMemo();

}  // namespace table
