// Runs of Right links. The tree is never rebalanced, so some of it grows into chains of Right
// links: keys appended in ascending order (a record number at the end of a key makes each new
// book's key the largest of its group) hang one below the other, and a build puts a run of equal
// keys below the first of them. A descent to the end of such a chain walks all of it. The index
// remembers where each long chain of Right links a descent followed ends (first node -> last
// node); a later descent that reaches the first node and would go Right at the last one as well
// jumps there: every node on the way lies above the last on its Right side, so its key is no
// greater than the last's and the descent would go Right at it too.
//
// A remembered chain holds while the Right links along it stay as they are; keys never matter,
// the tree keeps them ordered and the jump compares at the last node. Store shows every write to
// NoteWrite first: one that replaces a Right link that was set (an unlink, a node taken again)
// forgets every chain of the index, and so does a write over a node whose old bytes are not in
// memory to tell. Setting a Right link where there was none (an append's new leaf), changing a
// Left link or a key keeps them.
#include "index/engine.h"

namespace indexes {
namespace {

// Chains shorter than this are walked every time; at most kMaxRuns are remembered.
constexpr int64_t kShortestRun = 8;
constexpr size_t kMaxRuns = 65536;

// Forgets every remembered chain.
void ForgetRuns(Descriptor& d) {
  if (++d.run_generation == 0) {  // after four billion: no old entry may come back
    d.run_ends.clear();
    d.run_heads.clear();
    d.run_generation = 1;
  }
  d.live_runs = 0;
}

bool MarkedHead(const Descriptor& d, int32_t n) {
  size_t word = static_cast<size_t>(n) / 64;
  return word < d.run_heads.size() && (d.run_heads[word] >> (n % 64) & 1) != 0;
}

void MarkHead(Descriptor& d, int32_t n) {
  size_t word = static_cast<size_t>(n) / 64;
  if (word >= d.run_heads.size()) d.run_heads.resize(word + 1, 0);
  d.run_heads[word] |= uint64_t{1} << (n % 64);
}

}  // namespace

int32_t RunEnd(const Descriptor& d, int32_t first) {
  if (d.live_runs == 0 || !MarkedHead(d, first)) return first;
  auto it = d.run_ends.find(first);
  if (it == d.run_ends.end() || it->second.generation != d.run_generation) return first;
  return it->second.last;
}

void RunWalk::Visit(Descriptor& d, int32_t n, bool right) {
  if (!right) return End(d);
  if (first_ == 0) {
    first_ = n;
    length_ = 0;
  }
  last_ = n;
  ++length_;
}

void RunWalk::Jumped() {
  length_ += kShortestRun;
}

void RunWalk::End(Descriptor& d) {
  if (first_ != 0 && length_ >= kShortestRun) {
    if (d.run_ends.size() >= kMaxRuns) {
      d.run_ends.clear();
      d.run_heads.clear();
      d.live_runs = 0;
    }
    Descriptor::RunEndEntry& entry = d.run_ends[first_];
    if (entry.generation != d.run_generation) ++d.live_runs;
    entry = {last_, d.run_generation};
    MarkHead(d, first_);
  }
  first_ = 0;
}

void NoteWrite(Descriptor& d, const uint8_t* old_record, const Node& node) {
  if (d.live_runs == 0 || node.self >= d.records) return;
  if (old_record == nullptr) return ForgetRuns(d);
  int32_t old_right = StoredLink(old_record, false);
  if (old_right != 0 && old_right != node.right) ForgetRuns(d);
}

}  // namespace indexes
