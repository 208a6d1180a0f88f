// Runs of Right links. The tree is never rebalanced, so some of it grows into chains of Right
// links: keys appended in ascending order (a record number at the end of a key makes each new
// book's key the largest of its group) hang one below the other, and equal keys (a build puts a
// run of them below the first, an append goes after them) do too. A descent to the end of such
// a chain walks all of it. The index remembers where each long chain of Right links a descent
// followed ends (first node -> last node), and where the run of equal keys it starts with
// ends; a later descent that reaches the first node and would go Right at the chain's last node
// (else at the run's) jumps there: every node on the way lies above the last on its Right
// side, so its key is no greater than the last's and the descent would go Right at it too.
//
// A remembered chain holds while the Right links along it stay as they are; keys never matter
// to the jump, the tree keeps them ordered and the jump compares at the last node. Store shows
// every write to NoteWrite first. Setting a Right link where there was none (an append's new
// leaf) or changing a Left link keeps every chain. A write over a node whose old bytes are not
// in memory to tell forgets them all. Replacing a Right link that was set (an unlink, a node
// taken again) forgets every chain of distinct keys, but of the runs of equal keys only those of
// the node's old key, the only run the node can belong to, and of those only the ones that end
// at the node passed over when the new link skips it (an unlink, after which the run still
// reaches its end); changing a node's key forgets the runs of its old key, so that a run's nodes
// always have its key. A deleted node lies on no chain; when its number is taken again for a
// new node, only what started at it is forgotten. Replacing a book thus keeps the runs of its
// old author and of every other.
#include <algorithm>
#include <cstring>
#include <functional>

#include "index/engine.h"

namespace indexes {
namespace {

// Chains shorter than this are walked every time; at most kMaxRuns of each kind are remembered.
constexpr int64_t kShortestRun = 8;
constexpr size_t kMaxRuns = 65536;

size_t KeyHash(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

void DropEntries(Descriptor& d) {
  d.run_ends.clear();
  d.chain_ends.clear();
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

// Forgets every chain (the runs stay).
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

// Forgets the remembered runs of one key (and of any key with the same hash); with an end, only
// those that end at that node.
void ForgetKey(Descriptor& d, std::string_view key, int32_t end = 0) {
  auto it = d.runs_of_key.find(KeyHash(key));
  if (it == d.runs_of_key.end()) return;
  std::erase_if(it->second, [&](int32_t first) {
    auto entry = d.run_ends.find(first);
    if (entry == d.run_ends.end()) return true;
    if (end != 0 && entry->second.last != end) return false;
    entry->second.generation = 0;
    return true;
  });
  if (it->second.empty()) d.runs_of_key.erase(it);
}

// Forgets the chain and the run that start at node n.
void ForgetHead(Descriptor& d, int32_t n) {
  if (auto run = d.run_ends.find(n); run != d.run_ends.end()) run->second.generation = 0;
  if (auto chain = d.chain_ends.find(n); chain != d.chain_ends.end()) chain->second.generation = 0;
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

int32_t LastOf(const std::unordered_map<int32_t, Descriptor::RunEndEntry>& ends, int32_t first,
               uint32_t generation) {
  auto it = ends.find(first);
  return it == ends.end() || it->second.generation != generation ? first : it->second.last;
}

void Remember(Descriptor& d, std::unordered_map<int32_t, Descriptor::RunEndEntry>& ends,
              int32_t first, int32_t last, uint32_t generation) {
  if (ends.size() >= kMaxRuns) DropEntries(d);
  ends[first] = {last, generation};
  ++d.live_runs;
  MarkHead(d, first);
}

}  // namespace

RunEnds RunEndsOf(const Descriptor& d, int32_t first) {
  if (d.live_runs == 0 || !MarkedHead(d, first)) return {first, first};
  return {LastOf(d.chain_ends, first, d.chain_generation),
          LastOf(d.run_ends, first, d.run_generation)};
}

void RunWalk::Visit(Descriptor& d, int32_t n, const NodeLinks& at, bool right) {
  if (!right) return End(d);
  if (first_ == 0) {
    first_ = n;
    length_ = 0;
    mixed_ = false;
  }
  if (run_first_ == 0 || at.key != RunKey()) {
    if (run_first_ != 0) {
      EndRun(d);
      mixed_ = true;
    }
    run_first_ = n;
    run_length_ = 0;
    key_ = at.key;
    copied_ = !at.in_place;
    if (copied_) {
      key_size_ = std::min(at.key.size(), copy_.size());
      std::memcpy(copy_.data(), at.key.data(), key_size_);
    }
  }
  run_last_ = last_ = n;
  ++run_length_;
  ++length_;
}

// A jump passes over nodes whose keys lie between those of the nodes on either side: when both
// hold the run's key, so did every node passed.
void RunWalk::Jumped() {
  length_ += kShortestRun;
  run_length_ += kShortestRun;
}

void RunWalk::EndRun(Descriptor& d) {
  if (run_first_ != 0 && run_length_ >= kShortestRun) {
    Remember(d, d.run_ends, run_first_, run_last_, d.run_generation);
    std::vector<int32_t>& firsts = d.runs_of_key[KeyHash(RunKey())];
    if (std::find(firsts.begin(), firsts.end(), run_first_) == firsts.end()) {
      firsts.push_back(run_first_);
    }
  }
  run_first_ = 0;
}

void RunWalk::End(Descriptor& d) {
  EndRun(d);
  if (first_ != 0 && mixed_ && length_ >= kShortestRun) {
    Remember(d, d.chain_ends, first_, last_, d.chain_generation);
  }
  first_ = 0;
}

void NoteWrite(const Slot& s, const uint8_t* old_record, const Node& node, bool taken_again) {
  Descriptor& d = *s.d;
  if (d.live_runs == 0 || node.self >= d.records) return;
  if (old_record == nullptr) return ForgetRuns(d);
  int32_t old_right = StoredLink(old_record, false);
  bool links_kept = old_right == node.right || old_right == 0;
  if (!links_kept) ForgetChains(d);
  if (taken_again) return ForgetHead(d, node.self);  // it has lain on no chain since deleted
  std::string_view old_key(reinterpret_cast<const char*>(StoredKey(old_record)),
                           static_cast<size_t>(d.key_len));
  if (old_key != node.Key()) return ForgetKey(d, old_key);
  if (links_kept) return;
  // The Right link now passes over the node it named (an unlink): a run that went through that
  // node still reaches its end, one that ended there does not.
  const uint8_t* passed = PeekRecord(s, old_right);
  bool passed_over = passed != nullptr && StoredLink(passed, false) == node.right;
  ForgetKey(d, old_key, passed_over ? old_right : 0);
}

}  // namespace indexes
