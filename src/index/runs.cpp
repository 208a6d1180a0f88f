// Runs of equal keys. A build puts the first of a run of equal keys on top of its subtree with
// the rest in its Right subtree, and an append of an equal key goes after them, so a run hangs
// from its first node as a chain of Right links, as long as the run. A descent that passes a
// run goes right at every node of it (all compare alike); the index remembers where each long
// run it has walked ends, so later descents jump from its first node to its last.
//
// Only a write that changes a node's key or one of its Right links can change a run, and only a
// run the node belongs to, which has the node's old key: Store forgets the runs of that key then
// (all runs when the node's old contents are not in memory to tell). A deleted node is unlinked
// by a write to its parent, and its number is written again only when it is taken for a new
// node, so a run that loses its first node is forgotten at the latest then. A node inside a run
// always has a Right link, so one given to a node that had none (an append's new leaf) changes
// no run.
#include <algorithm>
#include <cstring>
#include <functional>

#include "index/engine.h"

namespace indexes {
namespace {

// Runs shorter than this are walked every time; at most kMaxRuns are remembered.
constexpr int64_t kShortestRun = 8;
constexpr size_t kMaxRuns = 65536;

size_t KeyHash(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

// Forgets every remembered run.
void ForgetRuns(Descriptor& d) {
  if (++d.run_generation == 0) {  // after four billion: no old entry may come back
    d.run_ends.clear();
    d.run_heads.clear();
    d.run_generation = 1;
  }
  d.runs_of_key.clear();
  d.live_runs = 0;
}

// Forgets the remembered runs of one key (and of any key with the same hash).
void ForgetKey(Descriptor& d, std::string_view key) {
  auto it = d.runs_of_key.find(KeyHash(key));
  if (it == d.runs_of_key.end()) return;
  for (int32_t first : it->second) {
    auto entry = d.run_ends.find(first);
    if (entry == d.run_ends.end() || entry->second.generation != d.run_generation) continue;
    entry->second.generation = 0;
    --d.live_runs;
  }
  d.runs_of_key.erase(it);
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

void RunWalk::Visit(Descriptor& d, int32_t n, const NodeLinks& at, bool right) {
  if (first_ != 0 && right && at.key == key_) {
    last_ = n;
    ++length_;
    return;
  }
  End(d);
  if (!right) return;
  first_ = last_ = n;
  key_ = at.key;
  if (!at.in_place) {  // scratch changes with the next node: keep a copy
    std::memcpy(copy_.data(), at.key.data(), at.key.size());
    key_ = std::string_view(copy_.data(), at.key.size());
  }
  length_ = 1;
}

void RunWalk::End(Descriptor& d) {
  if (first_ != 0 && length_ >= kShortestRun) {
    if (d.run_ends.size() >= kMaxRuns) {
      d.run_ends.clear();
      d.run_heads.clear();
      d.runs_of_key.clear();
      d.live_runs = 0;
    }
    Descriptor::RunEndEntry& entry = d.run_ends[first_];
    if (entry.generation != d.run_generation) ++d.live_runs;
    entry = {last_, d.run_generation};
    MarkHead(d, first_);
    std::vector<int32_t>& firsts = d.runs_of_key[KeyHash(key_)];
    if (std::find(firsts.begin(), firsts.end(), first_) == firsts.end()) firsts.push_back(first_);
  }
  first_ = 0;
}

void NoteWrite(Descriptor& d, const uint8_t* old_record, const Node& node) {
  if (d.live_runs == 0 || node.self >= d.records) return;
  if (old_record == nullptr) return ForgetRuns(d);
  // A Right link put where there was none hangs a node below the last of a run at most: the
  // run still holds from its first node to its last.
  int32_t old_right = StoredLink(old_record, false);
  bool links_kept = old_right == node.right || old_right == 0;
  std::string_view old_key(reinterpret_cast<const char*>(StoredKey(old_record)),
                           static_cast<size_t>(d.key_len));
  if (!links_kept || old_key != node.Key()) ForgetKey(d, old_key);
}

}  // namespace indexes
