/*
 * Translates index headers and tree nodes between structs and the fixed little-endian record
 * layout, and gives stored keys their order. Encoding and decoding use the same offsets, so a
 * field moved on one side must move on the other. Buffer sizes are the caller's duty.
 */
#include "index/format.h"

#include <algorithm>

namespace indexes {

using platform::GetLE16;
using platform::GetLE32Signed;
using platform::PutLE16;
using platform::PutLE32Signed;

// Clearing first makes the reserved bytes zero. Only 21 bytes are written; the caller fills the
// rest of record 0.
void EncodeHeader(const Header& header, uint8_t* out) {
  std::memset(out, 0, kHeaderBytes);
  PutLE16(out + header_at::kSignature, header.signature);
  PutLE32Signed(out + header_at::kFirstRec, header.first_rec);
  PutLE32Signed(out + header_at::kLastRec, header.last_rec);
  out[header_at::kKeyLen] = header.key_len;
  PutLE32Signed(out + header_at::kRecordCount, header.record_count);
}

Header DecodeHeader(const uint8_t* in) {
  Header header;
  header.signature = GetLE16(in + header_at::kSignature);
  header.first_rec = GetLE32Signed(in + header_at::kFirstRec);
  header.last_rec = GetLE32Signed(in + header_at::kLastRec);
  header.key_len = in[header_at::kKeyLen];
  header.record_count = GetLE32Signed(in + header_at::kRecordCount);
  return header;
}

// The zeroed buffer pads a short key: a placeholder with key_len 0 in an index of K = 10 stores
// ten zero bytes.
void EncodeNode(const Node& node, int key_len, uint8_t* out) {
  std::array<uint8_t, kKeyCapacity> key{};
  std::memcpy(key.data(), node.key.data(), std::min<int>(node.key_len, key_len));
  EncodeNodeParts(out, node.recno, node.self, node.right, node.left, node.parent, key.data(),
                  key_len);
}

// The length comes from key_len, not from the stored length byte, and must not exceed
// kKeyCapacity.
Node DecodeNode(const uint8_t* in, int key_len) {
  Node node;
  node.recno = GetLE32Signed(in + node_at::kRecNo);
  node.self = GetLE32Signed(in + node_at::kSelf);
  node.right = GetLE32Signed(in + node_at::kRight);
  node.left = GetLE32Signed(in + node_at::kLeft);
  node.parent = GetLE32Signed(in + node_at::kParent);
  node.key_len = static_cast<uint8_t>(key_len);
  std::memcpy(node.key.data(), in + node_at::kKey, key_len);
  return node;
}

int CompareKeys(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  // memcmp compares unsigned bytes, as complemented keys need; "AB" against "ABC" ties here and
  // the lengths then give -1.
  int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace indexes
