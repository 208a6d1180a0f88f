// Key maintenance: inserting a node for the current record and deleting the current node.
//
// A deleted node's number waits in its index for the next insertion; when a second deletion
// comes first, the older number is left behind as a dead record (the file only grows).

#include "index/engine.h"

namespace indexes {
namespace {

[[noreturn]] void FailDelete(Descriptor& d, int line) {
  FailDamaged(d, code::kInternalError, "Error deleting node:  L:" + Num(line) + " " + d.name);
}

// Replaces parent's link to `from` by `to`; false when the parent links to it on neither side.
bool Relink(Node& parent, int32_t from, int32_t to) {
  if (parent.right == from) {
    parent.right = to;
  } else if (parent.left == from) {
    parent.left = to;
  } else {
    return false;
  }
  return true;
}

// The root has one child: that child's key and record move into node 1 and the root's node
// takes the child's old number, below the root, so it can be deleted like any other node.
Node MoveRootDown(const Slot& s, const Node& n) {
  bool right = n.right != 0;
  int32_t cn = right ? n.right : n.left;
  Node c = Load(s, cn);
  Node root;
  root.recno = c.recno;
  root.SetKey(c.Key());
  root.self = 1;
  Node moved = n;
  moved.self = cn;
  moved.parent = 1;
  int32_t adopted = right ? c.left : c.right;  // the grandchild that now hangs from node 1
  if (right) {
    root.left = c.left;
    root.right = cn;
    moved.left = 0;
    moved.right = c.right;
  } else {
    root.left = cn;
    root.right = c.right;
    moved.left = c.left;
    moved.right = 0;
  }
  if (adopted != 0) {
    Node g = Load(s, adopted);
    g.parent = 1;
    Store(s, g);
  }
  Store(s, root);
  Store(s, moved);
  MakeCurrent(s, moved);
  return moved;
}

void DeleteLeaf(const Slot& s, const Node& n) {
  Node p = Load(s, n.parent);
  if (!Relink(p, n.self, 0)) FailDelete(*s.d, 1644);
  s.d->recycled = n.self;
  Store(s, p);
}

void DeleteWithOneChild(const Slot& s, const Node& n) {
  int32_t cn = n.left != 0 ? n.left : n.right;
  Node c = Load(s, cn);
  c.parent = n.parent;
  Store(s, c);
  Node p = Load(s, n.parent);
  if (!Relink(p, n.self, cn)) FailDelete(*s.d, 1686);
  Store(s, p);
  s.d->recycled = n.self;
}

// Two children: the successor's key and record take the node's place, the successor's own
// node is unlinked.
void DeleteWithTwoChildren(const Slot& s, const Node& n) {
  Descriptor& d = *s.d;
  NextKey(s);
  Node succ = d.current;
  if (succ.self == n.self) FailDelete(d, 1708);
  if (succ.left != 0) FailDelete(d, 1715);
  Node sp = Load(s, succ.parent);
  if (!Relink(sp, succ.self, succ.right)) FailDelete(d, 1738);
  Store(s, sp);
  if (succ.right != 0) {
    Node sr = Load(s, succ.right);
    sr.parent = succ.parent;
    Store(s, sr);
  }
  Node again = Load(s, n.self);
  again.recno = succ.recno;
  again.SetKey(succ.Key());
  Store(s, again);
  MakeCurrent(s, again);
  d.recycled = succ.self;
}

// Asks for record n's bytes, which may span two cache lines, ahead of their use.
void FetchAhead(const Slot& s, int32_t n) {
  const uint8_t* record = PeekRecord(s, n);
  if (record == nullptr) return;
  __builtin_prefetch(record);
  __builtin_prefetch(record + s.d->node_size - 1);
}

// One descent, a node at a time. Buffered nodes are compared in place; a remembered chain of
// Right links is passed in one step.
class Descent {
 public:
  Descent(const Slot& s, std::string_view key);
  // Visits one node; false once the leaf is reached.
  bool Step();
  int32_t leaf() const { return n_; }

 private:
  Slot s_;
  std::string_view key_;
  int32_t n_ = 1;
  bool done_ = false;
  int64_t steps_ = 0;
  RunWalk walk_;
  Node scratch_;
};

Descent::Descent(const Slot& s, std::string_view key) : s_(s), key_(key), done_(RecCount() == 1) {
  if (!done_) FetchAhead(s_, n_);
}

bool Descent::Step() {
  if (done_) return false;
  Descriptor& d = *s_.d;
  NodeLinks at = Links(s_, n_, &scratch_);
  bool less = CompareKeys(key_, at.key) < 0;
  walk_.Visit(d, n_, at, !less);
  int32_t next = less ? at.left : at.right;
  if (!less) {
    auto goes_right = [&](std::string_view k) { return CompareKeys(key_, k) >= 0; };
    next = PastRun(s_, n_, next, goes_right, walk_);
  }
  if (next == 0) {
    walk_.End(d);
    done_ = true;
    return false;
  }
  CountStep(s_, steps_, next);
  n_ = next;
  FetchAhead(s_, n_);
  return true;
}

}  // namespace

std::vector<int32_t> DescendSideBySide(std::span<const Slot> slots,
                                       std::span<const std::string> keys) {
  std::vector<Descent> descents;
  descents.reserve(slots.size());
  for (size_t i = 0; i < slots.size(); ++i) descents.emplace_back(slots[i], keys[i]);
  for (bool going = true; going;) {
    going = false;
    for (Descent& descent : descents) going |= descent.Step();
  }
  std::vector<int32_t> leaves;
  leaves.reserve(descents.size());
  for (const Descent& descent : descents) leaves.push_back(descent.leaf());
  return leaves;
}

void InsertKey(const Slot& s, std::string_view key, int32_t leaf) {
  Descriptor& d = *s.d;
  Header& h = d.header;
  d.run = 0;
  d.at_start = d.at_end = false;
  if (RecCount() == 1) {
    h.first_rec = h.last_rec = h.record_count = 1;
    Node root;
    root.recno = 1;
    root.self = 1;
    root.SetKey(key);
    Store(s, root);
    MakeCurrent(s, root);
    return;
  }
  Node parent = Load(s, leaf);
  bool was_last = parent.recno == h.last_rec;
  bool was_first = parent.recno == h.first_rec;
  bool left = CompareKeys(key, parent.Key()) < 0;

  int32_t n = NewNodeNumber(d);
  (left ? parent.left : parent.right) = n;
  Store(s, parent);
  Node node;
  node.recno = RecNo();
  node.self = n;
  node.parent = parent.self;
  node.SetKey(key);
  Store(s, node);
  MakeCurrent(s, node);
  if (was_last && !left) h.last_rec = node.recno;
  if (was_first && left) h.first_rec = node.recno;
}

void DeleteKey(const Slot& s) {
  Descriptor& d = *s.d;
  Header& h = d.header;
  Node n = d.current;
  bool childless = n.left == 0 && n.right == 0;
  if (n.self == 1 && childless && RecCount() > 1) FailNode(s, 0);
  if (RecCount() == 1) {
    h.first_rec = h.last_rec = 0;
  } else {
    if (n.recno == h.first_rec) h.first_rec = NextKey(s);
    MakeCurrent(s, n);
    if (n.recno == h.last_rec) h.last_rec = PrevKey(s);
    MakeCurrent(s, n);
  }
  d.run = 0;
  if (n.self == 1 && childless) {
    Node placeholder;
    placeholder.self = 1;
    placeholder.key_len = static_cast<uint8_t>(d.key_len);
    Store(s, placeholder);
    return;
  }
  if (n.self == 1 && (n.left == 0 || n.right == 0)) n = MoveRootDown(s, n);
  if (n.left == 0 && n.right == 0) {
    DeleteLeaf(s, n);
  } else if (n.left == 0 || n.right == 0) {
    DeleteWithOneChild(s, n);
  } else {
    DeleteWithTwoChildren(s, n);
  }
  ForgetRecord(d, n.recno);
}

}  // namespace indexes
