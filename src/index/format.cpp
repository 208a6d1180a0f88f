#include "index/format.h"

#include <algorithm>

#include "index/coding.h"

namespace indexes {

void EncodeHeader(const Header& header, uint8_t* out) {
  std::memset(out, 0, kHeaderBytes);
  PutLE16(out + 0, header.signature);
  PutLE32(out + 2, header.first_rec);
  PutLE32(out + 6, header.last_rec);
  out[10] = header.key_len;
  PutLE32(out + 13, header.record_count);
}

Header DecodeHeader(const uint8_t* in) {
  Header header;
  header.signature = GetLE16(in + 0);
  header.first_rec = GetLE32(in + 2);
  header.last_rec = GetLE32(in + 6);
  header.key_len = in[10];
  header.record_count = GetLE32(in + 13);
  return header;
}

void EncodeNode(const Node& node, int key_len, uint8_t* out) {
  PutLE32(out + 0, node.recno);
  PutLE32(out + 4, node.self);
  PutLE32(out + 8, node.right);
  PutLE32(out + 12, node.left);
  PutLE32(out + 16, node.parent);
  out[20] = static_cast<uint8_t>(key_len);
  std::memset(out + 21, 0, key_len);
  std::memcpy(out + 21, node.key.data(), std::min<int>(node.key_len, key_len));
}

Node DecodeNode(const uint8_t* in, int key_len) {
  Node node;
  node.recno = GetLE32(in + 0);
  node.self = GetLE32(in + 4);
  node.right = GetLE32(in + 8);
  node.left = GetLE32(in + 12);
  node.parent = GetLE32(in + 16);
  node.key_len = static_cast<uint8_t>(key_len);
  std::memcpy(node.key.data(), in + 21, key_len);
  return node;
}

int CompareKeys(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace indexes
