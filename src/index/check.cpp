// The read-only index file check.
#include "index/check.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/files.h"

namespace indexes {
namespace {

std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

std::string Number(int64_t n) {
  return std::to_string(n);
}

class Checker {
 public:
  Checker(platform::File& file, const CheckExpect& expect, CheckResult* result)
      : file_(file), expect_(expect), result_(*result) {}

  // The header's own faults; false when there is no tree to check (an empty index, or a header
  // that leaves nothing sensible to read).
  bool CheckHeader() {
    uint64_t size = 0;
    int code = file_.Size(&size);
    if (code != 0) return Stop(0, "the file's size cannot be read (error " + Number(code) + ")");
    if (size < static_cast<uint64_t>(kHeaderBytes)) {
      return Stop(0, "the file is shorter than its header (" + Number(size) + " bytes)");
    }
    uint8_t bytes[kHeaderBytes];
    if (!ReadAt(0, bytes, sizeof bytes)) return Stop(0, "the header cannot be read");
    Header& h = result_.header = DecodeHeader(bytes);
    if (h.signature != kSignature) {
      return Stop(0, "signature " + Hex4(h.signature) + "h, expected " + Hex4(kSignature) + "h");
    }
    if (h.key_len < 1 || h.key_len > kKeyCapacity) {
      return Stop(0, "key length " + Number(h.key_len) + ", expected 1 to " + Number(kKeyCapacity));
    }
    if (expect_.key_len != 0 && h.key_len != expect_.key_len) {
      return Stop(0, "key length " + Number(h.key_len) + ", expected " + Number(expect_.key_len));
    }
    key_len_ = h.key_len;
    node_size_ = key_len_ + kNodeFixedBytes;
    result_.node_records = size >= node_size_ ? static_cast<int64_t>(size / node_size_) - 1 : 0;
    if (h.record_count == kChangingCount) {
      return Stop(0, "the index was left in the middle of a change (RecordCount " +
                         Number(h.record_count) + ")");
    }
    if (expect_.record_count >= 0 && h.record_count != expect_.record_count) {
      Add(0, "RecordCount " + Number(h.record_count) + ", the table has " +
                 Number(expect_.record_count) + " records");
    }
    if (h.record_count < 0) return Stop(0, "RecordCount is negative");
    // An empty index too has its root: the placeholder the engine reads when it opens the file.
    if (result_.node_records == 0) return Stop(0, "the file holds no root node");
    if (h.record_count == 0) {
      if (h.first_rec != 0 || h.last_rec != 0) {
        Add(0, "an empty index names FirstRec " + Number(h.first_rec) + " and LastRec " +
                   Number(h.last_rec));
      }
      Checked(1, 0);
      return false;
    }
    CheckEndInTable("FirstRec", h.first_rec);
    CheckEndInTable("LastRec", h.last_rec);
    return true;
  }

  // The Left chain from the root ends on FirstRec's node, the Right chain on LastRec's.
  void CheckEnds() {
    const Header& h = result_.header;
    CheckChain(true, "first", "FirstRec", h.first_rec);
    CheckChain(false, "last", "LastRec", h.last_rec);
  }

  void CheckTree() {
    // The whole tree is visited in key order, which jumps about the file: read it all at once
    // (up to kWholeFileNodes) rather than a window per jump.
    if (result_.node_records <= kWholeFileNodes) ahead_nodes_ = result_.node_records;
    struct Frame {
      int32_t n;
      int32_t parent;
      int depth;
      bool expanded;
      Node node;
    };
    const int32_t count = result_.header.record_count;
    std::vector<bool> seen(static_cast<size_t>(result_.node_records) + 1, false);
    std::vector<Frame> stack;
    stack.push_back({1, 0, 1, false, {}});
    Node previous;
    bool have_previous = false;
    int64_t keys = 0;
    while (!stack.empty() && !Full()) {
      Frame top = stack.back();
      stack.pop_back();
      if (top.expanded) {
        ++keys;
        if (expect_.visit) expect_.visit(top.node, top.depth);
        if (have_previous && CompareKeys(previous.Key(), top.node.Key()) > 0) {
          Add(top.n, "key " + ShownKey(top.node.Key()) + " is less than the key before it");
        }
        CheckKey(top.n, top.node);
        previous = top.node;
        have_previous = true;
        continue;
      }
      Node node;
      if (!Load(top.n, top.parent, &node)) continue;
      if (seen[top.n]) {
        Add(top.n, "is reached twice");
        continue;
      }
      seen[top.n] = true;
      if (node.parent != top.parent) {
        Add(top.n, "names parent " + Number(node.parent) + ", but is linked from " +
                       (top.parent == 0 ? std::string("no node (the root)") : Number(top.parent)));
      }
      if (node.recno < 1 || node.recno > count) {
        Add(top.n, "RecNo " + Number(node.recno) + " lies outside records 1 to " + Number(count));
      }
      if (node.right != 0) stack.push_back({node.right, top.n, top.depth + 1, false, {}});
      stack.push_back({top.n, top.parent, top.depth, true, node});
      if (node.left != 0) stack.push_back({node.left, top.n, top.depth + 1, false, {}});
    }
    if (!Full() && keys != count) {
      Add(0, "the tree holds " + Number(keys) + " keys, RecordCount is " + Number(count));
    }
  }

 private:
  bool Full() const { return result_.findings.size() >= kMaxFindings; }

  // The ends and the tree walk meet the same nodes: a finding is recorded once.
  void Add(int32_t node, std::string text) {
    if (Full()) return;
    for (const Finding& f : result_.findings) {
      if (f.node == node && f.text == text) return;
    }
    result_.findings.push_back({node, std::move(text)});
  }

  bool Stop(int32_t node, std::string text) {
    Add(node, std::move(text));
    return false;
  }

  bool InTable(int32_t rec) const { return rec >= 1 && rec <= result_.header.record_count; }

  void CheckEndInTable(const char* field, int32_t rec) {
    if (InTable(rec)) return;
    Add(0, std::string(field) + " " + Number(rec) + " lies outside records 1 to " +
               Number(result_.header.record_count));
  }

  bool ReadAt(uint64_t offset, uint8_t* buf, size_t n) {
    size_t got = 0;
    return file_.ReadAt(offset, buf, n, &got) == 0 && got == n;
  }

  // Node n, reached from node `from`; a finding when it is not in the file. The root (from 0)
  // is known to be there.
  bool Load(int32_t n, int32_t from, Node* node) {
    const uint8_t* buf = Checked(n, from);
    if (buf == nullptr) return false;
    *node = DecodeNode(buf, key_len_);
    return true;
  }

  // Node n's record with its Self and key length byte checked, or nullptr (with a finding)
  // when it is not in the file.
  const uint8_t* Checked(int32_t n, int32_t from) {
    if (n < 1 || n > result_.node_records) {
      Stop(from, "links to node " + Number(n) + ", beyond the file's " +
                     Number(result_.node_records) + " nodes");
      return nullptr;
    }
    const uint8_t* buf = Record(n);
    if (buf == nullptr) {
      Stop(n, "cannot be read");
      return nullptr;
    }
    if (int32_t self = StoredSelf(buf); self != n) Add(n, "Self is " + Number(self));
    if (buf[node_at::kKeyLen] != key_len_) {
      Add(n, "key length byte " + Number(buf[node_at::kKeyLen]) + ", expected " + Number(key_len_));
    }
    return buf;
  }

  // Node n's record. A node right after the one asked for before continues a walk along the
  // file (the nodes of a run of equal keys follow each other there): up to ahead_nodes_ records
  // are read from it on, so a chain through a run costs few reads. Any other node is read alone.
  const uint8_t* Record(int32_t n) {
    const bool along = n == previous_ + 1;
    previous_ = n;
    if (n >= ahead_first_ && n < ahead_first_ + ahead_count_) {
      return ahead_.data() + static_cast<size_t>(n - ahead_first_) * node_size_;
    }
    const bool whole = ahead_nodes_ == result_.node_records;
    const int64_t first = whole ? 1 : n;
    int64_t count = whole || along ? ahead_nodes_ : 1;
    count = std::min<int64_t>(count, result_.node_records - first + 1);
    ahead_.resize(static_cast<size_t>(count * node_size_));
    size_t got = 0;
    ahead_count_ = 0;
    if (file_.ReadAt(static_cast<uint64_t>(first) * node_size_, ahead_.data(), ahead_.size(),
                     &got) != 0) {
      return nullptr;
    }
    ahead_first_ = first;
    ahead_count_ = static_cast<int64_t>(got / node_size_);
    if (n >= ahead_first_ + ahead_count_) return nullptr;
    return ahead_.data() + static_cast<size_t>(n - ahead_first_) * node_size_;
  }

  void CheckChain(bool left, const char* which, const char* field, int32_t header_rec) {
    const char* link = left ? "Left" : "Right";
    int32_t n = 1, from = 0;
    Node node;
    // A chain longer than the keys or the nodes there are runs in a circle.
    const int64_t most = std::min<int64_t>(result_.header.record_count, result_.node_records);
    for (int64_t steps = 0; steps <= most; ++steps) {
      const uint8_t* buf = Checked(n, from);
      if (buf == nullptr) return;
      int32_t next = StoredLink(buf, left);
      if (next == 0) {
        node = DecodeNode(buf, key_len_);
        if (node.recno != header_rec) {
          Add(n, "holds the " + std::string(which) + " key, of record " + Number(node.recno) +
                     ", but " + field + " is " + Number(header_rec));
        }
        CheckKey(n, node);
        return;
      }
      from = n;
      n = next;
    }
    Add(1, std::string("the ") + link + " chain from the root is longer than the index has keys");
  }

  void CheckKey(int32_t n, const Node& node) {
    // Only a record both the index and the table hold can be read for its key.
    if (!expect_.key_of || !InTable(node.recno)) return;
    if (expect_.record_count >= 0 && node.recno > expect_.record_count) return;
    if (expect_.key_is && expect_.key_is(node.recno, node.Key())) return;
    std::string now = expect_.key_of(node.recno);
    if (now == node.Key()) return;
    Add(n, "key " + ShownKey(node.Key()) + " differs from record " + Number(node.recno) +
               "'s key now, " + ShownKey(now));
  }

  platform::File& file_;
  const CheckExpect& expect_;
  CheckResult& result_;
  int key_len_ = 0;
  uint64_t node_size_ = 0;
  static constexpr int64_t kWholeFileNodes = 2'000'000;
  std::vector<uint8_t> ahead_;
  int64_t ahead_nodes_ = 256;
  int32_t previous_ = 0;
  int64_t ahead_first_ = 0;
  int64_t ahead_count_ = 0;
};

}  // namespace

std::string ShownKey(std::string_view key) {
  std::string out = "[";
  for (unsigned char c : key) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out + "]";
}

CheckResult CheckIndexFile(const std::string& path, CheckScope scope, const CheckExpect& expect) {
  CheckResult result;
  platform::File file;
  result.open_code = file.Open(path, platform::File::Mode::kRead);
  if (result.open_code != 0) return result;
  Checker checker(file, expect, &result);
  if (!checker.CheckHeader()) return result;
  checker.CheckEnds();
  if (scope == CheckScope::kTree) checker.CheckTree();
  return result;
}

std::string FindingText(const Finding& finding) {
  if (finding.node == 0) return "header: " + finding.text;
  return "node " + Number(finding.node) + ": " + finding.text;
}

}  // namespace indexes
