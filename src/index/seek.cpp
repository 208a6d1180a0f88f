// Seeking: FIND by prefix, the nearest visible key (SoftSeek), and finding the node of the
// table's current record (SyncToRecord).
//
// FIND descends once to the first key in index order that is not below the text when both are
// cut to the text's length; that is the first key beginning with the text when there is one,
// so no walk back over equal keys is needed. A failed descent passes the same nodes as a
// search that stops at the first match, so tracking mode lands on the same node. The descent
// reads the nodes in place and passes remembered runs of equal keys in one step (runs.cpp).
#include "base/text.h"
#include "errors/errors.h"
#include "index/engine.h"
#include "table/hooks.h"

namespace indexes {
namespace {

bool BeginsWith(const Node& node, std::string_view text) {
  return node.Key().substr(0, text.size()) == text;
}

// The text as stored keys hold it, cut to the key length.
std::string SearchText(const Descriptor& d, std::string_view text, const SeekMode& mode) {
  std::string t(text);
  if (S().exact_match && static_cast<int>(t.size()) < d.key_len) t.resize(d.key_len, ' ');
  if (mode.transform) t = TransformKey(d, t);
  if (static_cast<int>(t.size()) > d.key_len) t.resize(d.key_len);
  return t;
}

// Moves the table to the first visible record at or after the found node whose key still
// begins with the text; false when there is none.
bool MoveToVisible(const Slot& s, std::string_view text) {
  Descriptor& d = *s.d;
  int32_t r = d.current.recno;
  bool visible = false;
  bool moved = true;
  do {
    GoPhysical(r);
    visible = RecordVisible();
    if (!visible) {
      int32_t before = d.current.self;
      r = NextKey(s);
      moved = d.current.self != before;
    }
  } while (!visible && BeginsWith(d.current, text) && moved);
  return visible;
}

void MoveAfterEnd(const Slot& s) {
  GoPhysical(RecCount() + 1);
  LastKey(s);
  s.d->at_end = true;
  PositionAfterEnd(s, s.d->current.self);
}

// Steps forward from the current node over equal keys to the node of the current record.
bool WalkToRecord(const Slot& s, std::string_view key) {
  Descriptor& d = *s.d;
  int32_t target = RecNo();
  while (d.current.Key() == key && d.current.recno != target) {
    int32_t before = d.current.self;
    NextKey(s);
    if (d.current.self == before) break;
  }
  return d.current.Key() == key && d.current.recno == target;
}

// Positions on the node of the current record through the record map; the flags are those a
// seek of the key and a walk over the equal keys before it leave.
bool MappedToRecord(const Slot& s, std::string_view key) {
  Node node;
  if (!NodeOfRecord(s, RecNo(), key, &node)) return false;
  Descriptor& d = *s.d;
  MakeCurrent(s, node);
  d.run = 0;
  d.at_start = node.recno == d.header.first_rec;
  d.at_end = false;
  return true;
}

Slot SeekSlot(std::string_view text) {
  if (DbfFileName().empty()) Fail(code::kNoTableInUse, "[FIND]");
  Slot s = WorkSlot(1);
  if (s.d == nullptr) {
    Fail(code::kIndexNotOpen, "Index not open. while searching for \"" + std::string(text) +
                                  "\" in " + DbfFileName() + " [FIND]");
  }
  return s;
}

// Restores the work area's after-move procedure when the seek ends, however it ends.
class AfterMoveRemoved {
 public:
  AfterMoveRemoved() : proc_(table::TableServices().GetAfterMove()) {
    table::TableServices().SetAfterMove(nullptr);
  }
  ~AfterMoveRemoved() { table::TableServices().SetAfterMove(proc_); }
  AfterMoveRemoved(const AfterMoveRemoved&) = delete;
  AfterMoveRemoved& operator=(const AfterMoveRemoved&) = delete;
  table::AfterMoveProc proc() const { return proc_; }

 private:
  table::AfterMoveProc proc_;
};

}  // namespace

bool Seek(const Slot& s, std::string_view text, SeekMode mode) {
  Descriptor& d = *s.d;
  if (text.empty() || RecCount() == 0) return false;
  Node start = d.current;
  std::string t = SearchText(d, text, mode);
  d.run = 0;

  Node scratch;
  int32_t n = 1;
  NodeLinks at = Links(s, n, &scratch);
  int32_t last_seen = 0;  // the last node of a record passed, 0 for none
  int32_t candidate = 0;
  int64_t steps = 0;
  RunWalk walk;
  while (true) {
    if (at.recno != 0) last_seen = n;
    bool not_below = CompareKeys(at.key.substr(0, t.size()), t) >= 0;
    if (not_below) candidate = n;
    walk.Visit(d, n, at, !not_below);
    int32_t next = not_below ? at.left : at.right;
    if (!not_below) {
      auto below = [&](std::string_view k) { return CompareKeys(k.substr(0, t.size()), t) < 0; };
      next = PastRun(s, n, next, below, walk);
    }
    if (next == 0) break;
    CountStep(s, steps, next);
    n = next;
    at = Links(s, n, &scratch);
  }
  walk.End(d);

  Node found_node;
  if (candidate != 0) found_node = Load(s, candidate);
  bool found = candidate != 0 && BeginsWith(found_node, t);
  if (found) {
    MakeCurrent(s, found_node);
    d.at_start = found_node.recno == d.header.first_rec;
    d.at_end = false;
    if (mode.positioning && s.slot == 1) {
      found = MoveToVisible(s, t);
      SaveAllKeys();
    }
  } else {
    MakeCurrent(s, mode.tracking && last_seen != 0 ? Load(s, last_seen) : start);
  }
  if (!found && mode.positioning) MoveAfterEnd(s);
  return found;
}

void Find(std::string_view text) {
  std::string t(text.substr(0, base::kMaxText));
  errors::ClearError();
  Slot s = SeekSlot(t);
  S().found = false;
  S().found = Seek(s, t, SeekMode{});
}

void SoftSeekIn(std::string_view text) {
  std::string t = base::RTrim(text);
  S().found = false;
  if (t.empty()) return;
  AfterMoveRemoved after_move;
  errors::ClearError();
  Slot s = SeekSlot(t);
  Descriptor& d = *s.d;
  S().found = Seek(s, t, SeekMode{.tracking = true, .positioning = false});

  int32_t r = d.current.recno;
  bool visible = true;
  if (S().found) {
    GoPhysical(r);
    visible = RecordVisible();
  }
  if (!S().found || !visible) {
    std::string stored = TransformKey(d, t);
    auto below = [&] { return CompareKeys(d.current.Key(), stored) < 0; };
    auto forward = [&] {
      do {
        r = NextKey(s);
        GoPhysical(r);
        visible = RecordVisible();
      } while (!(visible && CompareKeys(d.current.Key(), stored) > 0) && !d.at_end);
    };
    if (below() || !visible) {
      forward();
    } else {
      do {
        r = PrevKey(s);
        GoPhysical(r);
        visible = RecordVisible();
      } while (!(visible && below()) && !d.at_start);
      if (below()) forward();
    }
    if (d.at_end && !visible) {
      MoveAfterEnd(s);
      r = RecCount() + 1;
    }
  }
  if (after_move.proc() != nullptr) {
    table::TableServices().SetAfterMove(after_move.proc());
    GoPhysical(r);
  }
  SaveAllKeys();
}

void SyncControlling() {
  Slot s = WorkSlot(1);
  if (s.d == nullptr) return;
  Descriptor& d = *s.d;
  if (RecNo() > RecCount()) {
    LastKey(s);
    d.at_end = true;
    PositionAfterEnd(s, d.current.self);
    return;
  }
  if (RecNo() == 0) {
    d.at_start = d.at_end = true;
    PositionAfterEnd(s, 0);
    return;
  }
  std::string key = CheckedKey(d, " [GO]");
  if (MappedToRecord(s, key)) return;
  std::string shown = '"' + base::RTrim(key) + "\" not in index: " + d.name + ". [GO]";
  if (!Seek(s, key, SeekMode{.positioning = false, .transform = false})) {
    FailDamaged(d, code::kBeyondRange, "Key: " + shown);
  }
  if (!WalkToRecord(s, key)) FailDamaged(d, code::kBeyondRange, "Record with key: " + shown);
}

bool WalkToStoredKey(const Slot& s, std::string_view key) {
  if (MappedToRecord(s, key)) return true;
  if (!Seek(s, key, SeekMode{.positioning = false, .transform = false})) return false;
  return WalkToRecord(s, key);
}

}  // namespace indexes
