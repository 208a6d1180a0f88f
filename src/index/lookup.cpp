// Looking up the records of a key prefix in any open order, for questions that must not disturb
// the user's place: the controlling order, the table's record and every index's position stay.
#include "index/engine.h"

namespace indexes {
namespace {

// An index's position, put back when the look-up ends, however it ends.
class PositionKept {
 public:
  explicit PositionKept(Descriptor& d)
      : d_(d), current_(d.current), at_start_(d.at_start), at_end_(d.at_end), run_(d.run) {}
  ~PositionKept() {
    d_.current = current_;
    d_.at_start = at_start_;
    d_.at_end = at_end_;
    d_.run = run_;
  }
  PositionKept(const PositionKept&) = delete;
  PositionKept& operator=(const PositionKept&) = delete;

 private:
  Descriptor& d_;
  Node current_;
  bool at_start_, at_end_;
  int64_t run_;
};

// The active slot that holds the index opened as that order (slot 1 and the current order's
// slot trade places).
int SlotOfOrder(const Area& a, int order) {
  if (order == a.current_order) return 1;
  if (order == 1) return a.current_order;
  return order;
}

bool BeginsWith(const Node& node, std::string_view text) {
  return node.Key().substr(0, text.size()) == text;
}

}  // namespace

std::vector<int32_t> RecordsWithKeyPrefix(int order, std::string_view prefix, size_t limit) {
  std::vector<int32_t> records;
  if (order < 1 || order > kMaxOrders || prefix.empty() || limit == 0) return records;
  Recover([&] {
    Area& a = CurrentAreaState();
    if (!a.opened[order]) return;
    Slot s = WorkSlot(SlotOfOrder(a, order));
    Descriptor& d = *s.d;
    PositionKept kept(d);
    if (!Seek(s, prefix, SeekMode{.positioning = false, .transform = false})) return;
    records.push_back(d.current.recno);
    while (records.size() < limit) {
      const int32_t before = d.current.self;
      NextKey(s);
      if (d.current.self == before || !BeginsWith(d.current, prefix)) break;
      records.push_back(d.current.recno);
    }
  });
  return records;
}

}  // namespace indexes
