// Ordered traversal: the first and last keys, and single steps forward and back.
//
// A step climbs by comparing keys: an ancestor whose key is greater than the remembered key
// was reached from its left subtree (equal keys lie in right subtrees), so it is the next key.
#include "index/engine.h"

namespace indexes {
namespace {

void SetEndFlags(Descriptor& d) {
  d.at_start = d.header.first_rec == 0;
  d.at_end = d.header.last_rec == 0;
}

// Counts a step that moved; steps in one direction beyond the file's node count mean a cycle.
void CountMove(const Slot& s, int direction) {
  Descriptor& d = *s.d;
  d.run = (d.run > 0) == (direction > 0) && d.run != 0 ? d.run + direction : direction;
  if (d.run > d.records || -d.run > d.records) FailNode(s, d.current.self);
}

Node Leftmost(const Slot& s, Node n) {
  int64_t steps = 0;
  while (n.left != 0) {
    CountStep(s, steps, n.left);
    n = Load(s, n.left);
  }
  return n;
}

Node Rightmost(const Slot& s, Node n) {
  int64_t steps = 0;
  while (n.right != 0) {
    CountStep(s, steps, n.right);
    n = Load(s, n.right);
  }
  return n;
}

// The first ancestor of start whose key is greater (forward) or not greater (back) than
// start's key; start itself when the climb reaches the root without one.
Node Climb(const Slot& s, const Node& start, bool forward) {
  Node node = start;
  int64_t steps = 0;
  while (node.parent != 0) {
    CountStep(s, steps, node.parent);
    Node parent = Load(s, node.parent);
    int c = CompareKeys(start.Key(), parent.Key());
    if (forward ? c < 0 : c >= 0) return parent;
    node = parent;
  }
  return start;
}

// A step that cannot move stands at that end of the order, whatever the header says.
int32_t Arrive(const Slot& s, const Node& from, const Node& to, int direction) {
  MakeCurrent(s, to);
  if (to.self != from.self) {
    CountMove(s, direction);
  } else if (direction > 0) {
    s.d->at_end = true;
  } else {
    s.d->at_start = true;
  }
  return to.recno;
}

}  // namespace

Slot OpenSlot(int slot, std::string_view op) {
  Slot s = WorkSlot(slot);
  if (s.d == nullptr) Fail(code::kIndexNotOpen, "Index not open. [" + std::string(op) + "]");
  return s;
}

int32_t FirstKey(const Slot& s) {
  Descriptor& d = *s.d;
  d.run = 0;
  if (RecCount() > 0) MakeCurrent(s, Leftmost(s, Load(s, 1)));
  SetEndFlags(d);
  return d.current.recno;
}

int32_t LastKey(const Slot& s) {
  Descriptor& d = *s.d;
  d.run = 0;
  if (RecCount() > 0) MakeCurrent(s, Rightmost(s, Load(s, 1)));
  SetEndFlags(d);
  return d.current.recno;
}

int32_t NextKey(const Slot& s) {
  Descriptor& d = *s.d;
  Node start = d.current;
  if (RecCount() == 0) {
    d.at_start = d.at_end = true;
    return start.recno;
  }
  d.at_start = false;
  d.at_end = start.self == -1 || start.recno == d.header.last_rec;
  if (d.at_end) return start.recno;
  if (start.right != 0) return Arrive(s, start, Leftmost(s, Load(s, start.right)), 1);
  return Arrive(s, start, Climb(s, start, true), 1);
}

int32_t PrevKey(const Slot& s) {
  Descriptor& d = *s.d;
  Node start = d.current;
  if (RecCount() == 0) {
    d.at_start = d.at_end = true;
    return start.recno;
  }
  d.at_end = false;
  if (start.self == -1) {
    d.at_start = false;
    return Arrive(s, start, Load(s, start.parent), -1);
  }
  d.at_start = start.recno == d.header.first_rec;
  if (d.at_start) return start.recno;
  if (start.left != 0) return Arrive(s, start, Rightmost(s, Load(s, start.left)), -1);
  return Arrive(s, start, Climb(s, start, false), -1);
}

}  // namespace indexes
