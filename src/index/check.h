// The read-only check of an index file: its header, the links of its tree, the order of its
// keys and, when the caller can give them, the keys against the table's records. The file is
// read through platform::File only, never opened in a work area and never written, so start-up
// can test an index before the engine opens it and a tool can check any file.
//
// Two scopes. kEnds reads the header and the nodes on the Left and Right chains from the root
// (node 1) to the first and the last key, which tells a current index from a stale one in a few
// reads. kTree adds every node reachable from the root: links inside the file, each child
// naming its parent, no node reached twice, Self, record numbers inside the table, keys in
// order, and as many keys as the header counts.
//
// Every finding names the node it is about (0 for the header) and says in words what is wrong.
// A fault that leaves nothing sensible to read further (a wrong signature or key length, a file
// shorter than its header) ends the check; otherwise it goes on, up to kMaxFindings findings,
// each recorded once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "index/format.h"

namespace indexes {

enum class CheckScope { kEnds, kTree };

struct CheckExpect {
  int key_len = 0;            // 0: any valid key length
  int32_t record_count = -1;  // the table's record count; -1: not compared
  // The key the table's record gives now; when set, the checked nodes' keys are compared.
  std::function<std::string(int32_t recno)> key_of;
  // Optional, with key_of: whether a key is the one the record gives now, told without making
  // it; key_of then makes only the keys that differ, for the finding.
  std::function<bool(int32_t recno, std::string_view key)> key_is;
  // Called for each node of the tree in index order with its depth (kTree only).
  std::function<void(const Node& node, int depth)> visit;
};

struct Finding {
  int32_t node = 0;  // 0: the header
  std::string text;
};

struct CheckResult {
  int open_code = 0;  // nonzero: the file could not be opened, nothing else was checked
  Header header;
  int64_t node_records = 0;  // whole records after the header
  std::vector<Finding> findings;

  bool Sound() const { return open_code == 0 && findings.empty(); }
};

constexpr size_t kMaxFindings = 100;

CheckResult CheckIndexFile(const std::string& path, CheckScope scope, const CheckExpect& expect);

// "header: ..." or "node 7: ...".
std::string FindingText(const Finding& finding);

// A stored key between brackets, bytes outside 32..126 as \xHH (a DESCENDING index stores
// complemented keys).
std::string ShownKey(std::string_view key);

}  // namespace indexes
