/*
 * Turns the first bytes of a table file into a DbfHeader and a field list, and builds such bytes
 * for new tables and memo files. DecodeHeader picks the layout from the version byte, WalkFields
 * collects the descriptors and PlaceFields gives them offsets. The caller's header is filled only
 * when all of that succeeds, but the field list may already be changed by a failed decode.
 * EncodeNewHeader goes the other way. Both keep the leading bytes in raw, which SetDateAndCount
 * later patches in memory; writing them to disk is left to the caller.
 */
#include "table/dbf_format.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "platform/coding.h"

namespace table {

using platform::GetLE16;
using platform::GetLE32;
using platform::PutLE16;
using platform::PutLE32;

namespace {

std::string DescriptorName(const uint8_t* p) {
  // Stops at 10 characters even without a zero byte, so a name cannot run into the type letter at
  // byte 11.
  size_t n = 0;
  while (n < 10 && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Walks the descriptors from first in steps of step up to the terminator, which must stand
// before limit. Old layout descriptors keep length at 12 and decimals at 15.
DecodeResult WalkFields(std::span<const uint8_t> bytes, size_t first, size_t step, size_t limit,
                        bool old_layout, std::vector<FieldEntry>* fields) {
  // The status starts as kNotDbf, so each bare return of result below refuses the header.
  DecodeResult result;
  fields->clear();
  size_t pos = first;
  while (true) {
    if (pos >= limit) return result;
    if (bytes[pos] == kHeaderTerminator) break;
    // A whole descriptor must fit before limit. With first 32, step 32 and limit 97, descriptors
    // are read at 32 and 64 and the terminator is found at 96.
    if (pos + step > limit || fields->size() == static_cast<size_t>(kMaxFields)) return result;
    const uint8_t* p = bytes.data() + pos;
    FieldEntry f;
    f.name = DescriptorName(p);
    f.type = static_cast<char>(p[11]);
    f.length = old_layout ? p[12] : p[16];
    f.decimals = old_layout ? p[15] : p[17];
    if (!ValidFieldType(f.type)) {
      result.status = DecodeStatus::kBadType;
      result.bad_name = f.name;
      result.bad_type = f.type;
      return result;
    }
    fields->push_back(f);
    pos += step;
  }
  if (fields->empty()) return result;
  result.status = DecodeStatus::kOk;
  return result;
}

// Gives each field its offset; false when a field is empty or they overflow the record.
bool PlaceFields(std::vector<FieldEntry>* fields, uint16_t record_length) {
  // Byte 0 of a record is the deletion flag. Lengths 10 and 5 get offsets 1 and 11 and end at 16,
  // so a record length of 16 passes and 15 is refused.
  uint32_t offset = 1;
  for (FieldEntry& f : *fields) {
    if (f.length == 0) return false;
    f.offset = static_cast<uint16_t>(offset);
    offset += f.length;
    if (offset > record_length) return false;
  }
  return true;
}

}  // namespace

bool ValidFieldType(char type) {
  // strchr also matches the closing zero of its string, so a zero type byte has to be ruled out
  // first.
  return type && std::strchr("CDFLMN", type) != nullptr;
}

DecodeResult DecodeHeader(std::span<const uint8_t> bytes, DbfHeader* header,
                          std::vector<FieldEntry>* fields) {
  DecodeResult bad;
  if (bytes.empty()) return bad;
  DbfHeader h;
  h.version = bytes[0];
  h.old_layout = h.version == kVersionOld;
  h.has_memo = h.version == kVersionMemo || h.version == kVersionMemoAlt;
  if (!h.old_layout && !h.has_memo && h.version != kVersionPlain) return bad;
  size_t first = header_at::kFirstField, step = 32;
  if (h.old_layout) {
    if (bytes.size() < kOldHeaderLength) return bad;
    h.record_count = GetLE16(&bytes[old_header_at::kRecordCount]);
    h.record_length = GetLE16(&bytes[old_header_at::kRecordLength]);
    // This layout stores no header length. 8 + 32 * 16 = 520, so after 32 descriptors the
    // terminator is the last of the 521 bytes.
    h.header_length = kOldHeaderLength;
    first = old_header_at::kFirstField;
    step = 16;
  } else {
    if (bytes.size() < header_at::kFirstField) return bad;
    uint32_t count = GetLE32(&bytes[header_at::kRecordCount]);
    // The count must leave room for the position past the last record.
    if (count >= static_cast<uint32_t>(INT32_MAX)) return bad;
    h.record_count = static_cast<int32_t>(count);
    h.header_length = GetLE16(&bytes[header_at::kHeaderLength]);
    h.record_length = GetLE16(&bytes[header_at::kRecordLength]);
    if (bytes.size() < h.header_length) return bad;
  }
  std::copy_n(bytes.begin(), std::min<size_t>(h.raw.size(), bytes.size()), h.raw.begin());
  // The terminator must lie inside the header and inside the bytes read.
  size_t limit = std::min<size_t>(bytes.size(), h.header_length);
  DecodeResult walked = WalkFields(bytes, first, step, limit, h.old_layout, fields);
  if (walked.status != DecodeStatus::kOk) return walked;
  if (!PlaceFields(fields, h.record_length)) return bad;
  *header = h;
  return walked;
}

std::vector<uint8_t> EncodeNewHeader(std::vector<FieldEntry>& fields, DbfHeader* header) {
  size_t n = fields.size();
  // Two fields give 32 * 3 + 1 = 97: the terminator is at index 96, and the vector holds 98 bytes,
  // the last one zero.
  size_t header_length = 32 * (n + 1) + 1;
  std::vector<uint8_t> bytes(header_length + 1, 0);
  bytes[header_length - 1] = kHeaderTerminator;
  uint32_t record_length = 1;
  bool memo = false;
  for (size_t i = 0; i < n; ++i) {
    FieldEntry& f = fields[i];
    // At most 10 characters are copied, so descriptor byte 10 stays zero and ends the name.
    std::string name = base::UpperAscii(f.name.substr(0, 10));
    f.name = name;
    f.type = base::UpperAsciiChar(f.type);
    if (f.type == 'L') f.length = 1;
    if (f.type == 'M') f.length = 10;
    if (f.type == 'D') f.length = 8;
    if (f.type != 'N' && f.type != 'F') f.decimals = 0;
    if (f.type == 'M') memo = true;
    f.offset = static_cast<uint16_t>(record_length);
    uint8_t* p = &bytes[header_at::kFirstField + 32 * i];
    std::memcpy(p, name.data(), name.size());
    p[11] = static_cast<uint8_t>(f.type);
    p[16] = f.length;
    p[17] = f.decimals;
    record_length += f.length;
  }
  DbfHeader h;
  h.version = memo ? kVersionMemo : kVersionPlain;
  h.has_memo = memo;
  h.header_length = static_cast<uint16_t>(header_length);
  h.record_length = static_cast<uint16_t>(record_length);
  bytes[header_at::kVersion] = h.version;
  PutLE16(&bytes[header_at::kHeaderLength], h.header_length);
  PutLE16(&bytes[header_at::kRecordLength], h.record_length);
  bytes[header_at::kCodePage] = kCodePage437;
  std::copy_n(bytes.begin(), h.raw.size(), h.raw.begin());
  *header = h;
  return bytes;
}

// Changes raw only, from version byte onward excluded. The year is stored as an offset: 2024
// becomes 124. The two layouts differ in the order of the date bytes and in the width of the
// count.
void SetDateAndCount(DbfHeader* header, int year, int month, int day) {
  uint8_t* raw = header->raw.data();
  uint8_t yy = static_cast<uint8_t>(year - 1900);
  if (header->old_layout) {
    PutLE16(&raw[old_header_at::kRecordCount], static_cast<uint16_t>(header->record_count));
    raw[old_header_at::kDate] = static_cast<uint8_t>(month);
    raw[old_header_at::kDate + 1] = static_cast<uint8_t>(day);
    raw[old_header_at::kDate + 2] = yy;
    return;
  }
  raw[header_at::kDate] = yy;
  raw[header_at::kDate + 1] = static_cast<uint8_t>(month);
  raw[header_at::kDate + 2] = static_cast<uint8_t>(day);
  PutLE32(&raw[header_at::kRecordCount], static_cast<uint32_t>(header->record_count));
}

bool CodePageMarkDiffers(const DbfHeader& header) {
  // In the older layout offset 29 falls inside the second descriptor (bytes 24 to 39), so it must
  // not be read as a mark.
  return !header.old_layout && header.raw[header_at::kCodePage] != kCodePage437;
}

std::vector<uint8_t> EncodeNewMemo() {
  std::vector<uint8_t> bytes(kMemoBlockBytes + 1, 0);
  PutLE32(bytes.data(), 1);
  bytes[kMemoBlockBytes] = kEndOfFile;
  return bytes;
}

}  // namespace table
