// ixdump: shows an index file's header and nodes, and checks its tree.
//
//   ixdump FILE          the header, then every record in file order
//   ixdump --tree FILE   the header, then the keys in index order with their depth, then the
//                        faults the index engine's file check finds (header, links, order)
//
// Keys are shown between brackets with bytes outside 32..126 as \xHH (a DESCENDING index
// stores complemented keys). Exit status 0, 1 when the tree has faults, 2 when the file cannot
// be read.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "index/check.h"
#include "index/format.h"
#include "platform/files.h"

namespace {

struct IndexFile {
  indexes::Header header;
  int key_len = 0;
  std::vector<indexes::Node> nodes;  // [0] unused
  size_t partial = 0;                // bytes of a last record cut short
};

bool Load(const char* path, IndexFile* f) {
  platform::File file;
  if (file.Open(path, platform::File::Mode::kRead) != 0) return false;
  uint64_t size = 0;
  file.Size(&size);
  std::vector<uint8_t> bytes(size);
  size_t got = 0;
  if (file.ReadAt(0, bytes.data(), bytes.size(), &got) != 0 || got < indexes::kHeaderBytes) {
    return false;
  }
  f->header = indexes::DecodeHeader(bytes.data());
  f->key_len = f->header.key_len;
  size_t r = static_cast<size_t>(f->key_len) + indexes::kNodeFixedBytes;
  if (f->key_len < 1 || f->key_len > indexes::kKeyCapacity) return true;
  f->nodes.resize(1);
  for (size_t at = r; at + r <= bytes.size(); at += r) {
    f->nodes.push_back(indexes::DecodeNode(bytes.data() + at, f->key_len));
  }
  f->partial = bytes.size() % r;
  return true;
}

void PrintHeader(const IndexFile& f) {
  std::printf("signature %04Xh%s\n", f.header.signature,
              f.header.signature == indexes::kSignature ? "" : " (not an index file)");
  std::printf("FirstRec %d  LastRec %d  key length %d  RecordCount %d\n", f.header.first_rec,
              f.header.last_rec, f.key_len, f.header.record_count);
  std::printf("records after the header %zu%s\n", f.nodes.empty() ? 0 : f.nodes.size() - 1,
              f.partial != 0 ? ", and a record cut short" : "");
}

void PrintNodes(const IndexFile& f) {
  std::printf("%8s %8s %8s %8s %8s  key\n", "node", "RecNo", "Left", "Right", "Parent");
  for (size_t n = 1; n < f.nodes.size(); ++n) {
    const indexes::Node& node = f.nodes[n];
    std::printf("%8zu %8d %8d %8d %8d  %s%s\n", n, node.recno, node.left, node.right, node.parent,
                indexes::ShownKey(node.Key()).c_str(),
                node.self == static_cast<int32_t>(n) ? "" : "  (Self differs)");
  }
}

// The keys in index order with their depth, then the engine's check of the file's tree; the
// number of faults found.
int PrintTree(const char* path) {
  indexes::CheckExpect expect;
  expect.visit = [](const indexes::Node& node, int depth) {
    std::printf("%6d %8d  %s\n", depth, node.recno, indexes::ShownKey(node.Key()).c_str());
  };
  indexes::CheckResult result = indexes::CheckIndexFile(path, indexes::CheckScope::kTree, expect);
  for (const indexes::Finding& finding : result.findings) {
    std::printf("fault: %s\n", indexes::FindingText(finding).c_str());
  }
  return static_cast<int>(result.findings.size());
}

}  // namespace

int main(int argc, char** argv) {
  bool tree = argc == 3 && std::strcmp(argv[1], "--tree") == 0;
  if (argc != 2 && !tree) {
    std::fprintf(stderr, "usage: ixdump [--tree] FILE\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  IndexFile f;
  if (!Load(path, &f)) {
    std::fprintf(stderr, "ixdump: cannot read %s\n", path);
    return 2;
  }
  PrintHeader(f);
  if (f.nodes.empty()) return 1;
  if (!tree) {
    PrintNodes(f);
    return 0;
  }
  std::printf("%6s %8s  key\n", "depth", "RecNo");
  return PrintTree(path) == 0 ? 0 : 1;
}
