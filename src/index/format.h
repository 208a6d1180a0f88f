// The index file format: a header record and one tree node per table record, all records of
// R = K + 21 bytes, where K is the key length (1 to 100). Record n starts at byte n * R. All
// numbers are little-endian; a longint is a signed 32-bit integer.
//
// Record 0, the header (only the first 21 bytes mean anything; the K bytes after them are
// written as zeros and ignored when read):
//   offset  width  field
//        0      2  signature 5431h (bytes 31h 54h)
//        2      4  FirstRec: record number of the first key in index order, 0 when empty
//        6      4  LastRec: record number of the last key in index order, 0 when empty
//       10      1  K, the key length
//       11      2  reserved (zero)
//       13      4  RecordCount: the table's record count when the index was last current;
//                  -1 while its nodes are being changed
//       17      4  reserved (zero)
//
// Records 1 and up, the nodes:
//   offset  width  field
//        0      4  RecNo: the table record whose key this is (0 in an empty index's placeholder)
//        4      4  Self: this node's own record number
//        8      4  Right: subtree of keys greater than or equal to this key, 0 = none
//       12      4  Left: subtree of keys strictly less than this key, 0 = none
//       16      4  Parent: 0 for the root
//       20      1  key length byte, always K
//       21      K  key bytes (already complemented or Soundex-coded for those options)
//
// Invariants: the root is node 1; keys compare as unsigned byte strings; equal keys lie to the
// right of each other, the one inserted later further right. Deleted nodes stay in the file as
// dead records; the file never shrinks.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/coding.h"

namespace indexes {

constexpr uint16_t kSignature = 0x5431;
constexpr int kHeaderBytes = 21;
constexpr int kNodeFixedBytes = 21;
constexpr int kKeyCapacity = 100;
// The RecordCount of an index whose nodes are being changed (no table has it).
constexpr int32_t kChangingCount = -1;

// The offsets of the table above, by field.
namespace header_at {
constexpr int kSignature = 0;
constexpr int kFirstRec = 2;
constexpr int kLastRec = 6;
constexpr int kKeyLen = 10;
constexpr int kRecordCount = 13;
}  // namespace header_at

namespace node_at {
constexpr int kRecNo = 0;
constexpr int kSelf = 4;
constexpr int kRight = 8;
constexpr int kLeft = 12;
constexpr int kParent = 16;
constexpr int kKeyLen = 20;
constexpr int kKey = 21;
}  // namespace node_at

// Single fields of an encoded node record, for the paths that work on the file's bytes in place
// (the build's writer, the descent over buffered records, the record map).
inline int32_t StoredRecNo(const uint8_t* record) {
  return platform::GetLE32Signed(record + node_at::kRecNo);
}
inline int32_t StoredSelf(const uint8_t* record) {
  return platform::GetLE32Signed(record + node_at::kSelf);
}
// The link a descent follows: Left for a key less than the node's, else Right.
inline int32_t StoredLink(const uint8_t* record, bool less) {
  return platform::GetLE32Signed(record + (less ? node_at::kLeft : node_at::kRight));
}
inline const uint8_t* StoredKey(const uint8_t* record) {
  return record + node_at::kKey;
}

// Encodes a node record from its parts, the key already of length key_len.
inline void EncodeNodeParts(uint8_t* out, int32_t recno, int32_t self, int32_t right, int32_t left,
                            int32_t parent, const uint8_t* key, int key_len) {
  platform::PutLE32Signed(out + node_at::kRecNo, recno);
  platform::PutLE32Signed(out + node_at::kSelf, self);
  platform::PutLE32Signed(out + node_at::kRight, right);
  platform::PutLE32Signed(out + node_at::kLeft, left);
  platform::PutLE32Signed(out + node_at::kParent, parent);
  out[node_at::kKeyLen] = static_cast<uint8_t>(key_len);
  std::memcpy(out + node_at::kKey, key, static_cast<size_t>(key_len));
}

struct Header {
  uint16_t signature = kSignature;
  int32_t first_rec = 0;
  int32_t last_rec = 0;
  uint8_t key_len = 0;
  int32_t record_count = 0;

  bool operator==(const Header&) const = default;
};

struct Node {
  int32_t recno = 0;
  int32_t self = 0;
  int32_t right = 0;
  int32_t left = 0;
  int32_t parent = 0;
  uint8_t key_len = 0;
  std::array<char, kKeyCapacity> key{};

  std::string_view Key() const { return {key.data(), key_len}; }
  void SetKey(std::string_view k) {
    key_len = static_cast<uint8_t>(k.size());
    std::memcpy(key.data(), k.data(), k.size());
  }
  // A node of a table record (not an empty index's placeholder, not the after-end position).
  bool Real() const { return recno != 0; }
};

// Encodes the 21 header bytes.
void EncodeHeader(const Header& header, uint8_t* out);
Header DecodeHeader(const uint8_t* in);

// Encodes a node as one record of K + 21 bytes (the key length byte is always K).
void EncodeNode(const Node& node, int key_len, uint8_t* out);
Node DecodeNode(const uint8_t* in, int key_len);

// Compares stored keys as unsigned byte strings; a proper prefix is the smaller.
int CompareKeys(std::string_view a, std::string_view b);

}  // namespace indexes
