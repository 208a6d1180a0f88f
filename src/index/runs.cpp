// Runs of Right links. The tree is never rebalanced, so some of it grows into chains of Right
// links: keys appended in ascending order (a record number at the end of a key makes each new
// book's key the largest of its group) hang one below the other, and equal keys (a build puts a
// run of them below the first, an append goes after them) do too. A descent to the end of such
// a chain walks all of it. The index remembers where each long chain of Right links a descent
// followed ends (first node -> last node); a later descent that reaches the first node and
// would go Right at the last one as well jumps there: every node on the way lies above the last
// on its Right side, so its key is no greater than the last's and the descent would go Right at
// it too.
//
// A remembered chain holds while the Right links along it stay as they are; keys never matter
// to the jump, the tree keeps them ordered and the jump compares at the last node. Store shows
// every write to NoteWrite first. Setting a Right link where there was none (an append's new
// leaf) or changing a Left link keeps every chain. A write over a node whose old bytes are not
// in memory to tell forgets them all. Replacing a Right link that was set (an unlink, a node
// taken again) forgets every chain of distinct keys, but of the runs of equal keys only those of
// the node's old key, the only run the node can belong to; so does changing a node's key, so
// that a run's nodes always have its key. Replacing a book thus keeps the runs of every other
// author.
#include <algorithm>
#include <cstring>
#include <functional>

#include "index/engine.h"

namespace indexes {
namespace {

// Chains shorter than this are walked every time; at most kMaxRuns are remembered.
constexpr int64_t kShortestRun = 8;
constexpr size_t kMaxRuns = 65536;

size_t KeyHash(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

void DropEntries(Descriptor& d) {
  d.run_ends.clear();
  d.run_heads.clear();
  d.runs_of_key.clear();
  d.live_runs = 0;
}

// A generation no entry holds; after four billion every entry is dropped first, so that none
// can come back.
uint32_t FreshGeneration(Descriptor& d) {
  if (++d.generation == 0) {
    DropEntries(d);
    d.run_generation = d.chain_generation = d.generation = 1;
    ++d.generation;
  }
  return d.generation;
}

// Forgets every chain of distinct keys.
void ForgetChains(Descriptor& d) {
  d.chain_generation = FreshGeneration(d);
}

// Forgets every remembered chain and run.
void ForgetRuns(Descriptor& d) {
  ForgetChains(d);
  d.run_generation = FreshGeneration(d);
  d.runs_of_key.clear();
  d.live_runs = 0;
}

// Forgets the remembered runs of one key (and of any key with the same hash).
void ForgetKey(Descriptor& d, std::string_view key) {
  auto it = d.runs_of_key.find(KeyHash(key));
  if (it == d.runs_of_key.end()) return;
  for (int32_t first : it->second) {
    auto entry = d.run_ends.find(first);
    if (entry != d.run_ends.end() && entry->second.equal) entry->second.generation = 0;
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

int32_t RunEnd(const Descriptor& d, int32_t first, bool* equal) {
  if (d.live_runs == 0 || !MarkedHead(d, first)) return first;
  auto it = d.run_ends.find(first);
  if (it == d.run_ends.end()) return first;
  const Descriptor::RunEndEntry& entry = it->second;
  if (entry.generation != (entry.equal ? d.run_generation : d.chain_generation)) return first;
  *equal = entry.equal;
  return entry.last;
}

void RunWalk::Visit(Descriptor& d, int32_t n, const NodeLinks& at, bool right) {
  if (!right) return End(d);
  if (first_ == 0) {
    first_ = n;
    length_ = 0;
    equal_ = true;
    key_size_ = std::min(at.key.size(), key_.size());
    std::memcpy(key_.data(), at.key.data(), key_size_);
  } else if (equal_ && at.key != std::string_view(key_.data(), key_size_)) {
    equal_ = false;
  }
  last_ = n;
  ++length_;
}

void RunWalk::Jumped(bool equal) {
  length_ += kShortestRun;
  equal_ = equal_ && equal;
}

void RunWalk::End(Descriptor& d) {
  if (first_ != 0 && length_ >= kShortestRun) {
    if (d.run_ends.size() >= kMaxRuns) DropEntries(d);
    d.run_ends[first_] = {last_, equal_ ? d.run_generation : d.chain_generation, equal_};
    ++d.live_runs;
    MarkHead(d, first_);
    if (equal_) {
      std::vector<int32_t>& firsts = d.runs_of_key[KeyHash({key_.data(), key_size_})];
      if (std::find(firsts.begin(), firsts.end(), first_) == firsts.end()) firsts.push_back(first_);
    }
  }
  first_ = 0;
}

void NoteWrite(Descriptor& d, const uint8_t* old_record, const Node& node) {
  if (d.live_runs == 0 || node.self >= d.records) return;
  if (old_record == nullptr) return ForgetRuns(d);
  int32_t old_right = StoredLink(old_record, false);
  bool links_kept = old_right == node.right || old_right == 0;
  std::string_view old_key(reinterpret_cast<const char*>(StoredKey(old_record)),
                           static_cast<size_t>(d.key_len));
  if (!links_kept) ForgetChains(d);
  if (!links_kept || old_key != node.Key()) ForgetKey(d, old_key);
}

}  // namespace indexes
