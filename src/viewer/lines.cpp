// The lines of a text file by their start offsets: cached blocks, the scans for line ends, the
// line texts and the topic pass.
#include "viewer/lines.h"

#include <algorithm>
#include <cstring>

namespace viewer {
namespace {

constexpr uint8_t kLf = 10;
constexpr uint8_t kCr = 13;

// The slot of a topic key in the topic table, -1 for a key that names no topic.
int TopicSlot(uint8_t key) {
  if (key >= 'A' && key <= 'Z') return key - 'A';
  // Digits follow the 26 letters, so '0' takes slot 26 and '9' slot 35, the last of the table's
  // 36. Lower-case letters get no slot.
  if (key >= '0' && key <= '9') return 26 + (key - '0');
  return -1;
}

}  // namespace

// The block size divides file offsets, so a size of 0 is raised to 1.
LineFile::LineFile(size_t block_size) : block_size_(std::max<size_t>(block_size, 1)) {
  topics_.fill(kNoLine);
}

int LineFile::Open(const std::string& name) {
  if (int code = file_.Open(name, platform::File::Mode::kRead)) return code;
  uint64_t size = 0;
  if (int code = file_.Size(&size)) return code;
  size_ = static_cast<int64_t>(size);
  if (Empty()) return 0;
  std::vector<uint8_t> first(std::min<uint64_t>(size, block_size_));
  size_t got = 0;
  if (int code = file_.ReadAt(0, first.data(), first.size(), &got)) return code;
  // Cutting to the bytes really read and then growing again makes a short read end in blanks
  // instead of the vector's initial zeros.
  first.resize(got);
  first.resize(std::min<uint64_t>(size, block_size_), ' ');
  blocks_[0] = {0, ++uses_, std::move(first)};
  return 0;
}

// The returned reference holds only until a later Load reuses its slot. The number must name a
// block that starts inside the file, or the wanted length would not be positive.
const LineFile::Block& LineFile::Load(int64_t number) {
  for (Block& block : blocks_) {
    if (block.number != number) continue;
    block.last_use = ++uses_;
    return block;
  }
  // Slots not yet filled have last_use 0, so they are taken before a loaded block is evicted.
  Block& block =
      *std::min_element(blocks_.begin(), blocks_.end(),
                        [](const Block& a, const Block& b) { return a.last_use < b.last_use; });
  int64_t start = number * static_cast<int64_t>(block_size_);
  size_t want = static_cast<size_t>(std::min<int64_t>(size_ - start, block_size_));
  block.bytes.resize(want);
  size_t got = 0;
  // A failed read counts as no bytes; the fill below then blanks the whole block, so scans find no
  // LF in it.
  if (file_.ReadAt(static_cast<uint64_t>(start), block.bytes.data(), want, &got) != 0) got = 0;
  std::fill(block.bytes.begin() + static_cast<ptrdiff_t>(got), block.bytes.end(), ' ');
  block.number = number;
  block.last_use = ++uses_;
  return block;
}

uint8_t LineFile::ByteAt(int64_t pos) {
  const Block& block = Load(pos / static_cast<int64_t>(block_size_));
  return block.bytes[static_cast<size_t>(pos % static_cast<int64_t>(block_size_))];
}

int64_t LineFile::FindLf(int64_t pos) {
  const auto block_size = static_cast<int64_t>(block_size_);
  while (pos < size_) {
    const Block& block = Load(pos / block_size);
    int64_t start = block.number * block_size;
    const uint8_t* base = block.bytes.data();
    size_t from = static_cast<size_t>(pos - start);
    const void* hit = std::memchr(base + from, kLf, block.bytes.size() - from);
    int64_t end = hit != nullptr ? start + (static_cast<const uint8_t*>(hit) - base)
                                 : start + static_cast<int64_t>(block.bytes.size());
    Crossed(end - pos);
    if (hit != nullptr) return end;
    pos = end;
  }
  return size_;
}

// A pos of -1 skips the loop and gives -1, so callers that add 1 get offset 0, the first line.
int64_t LineFile::FindLfBack(int64_t pos) {
  const auto block_size = static_cast<int64_t>(block_size_);
  while (pos >= 0) {
    const Block& block = Load(pos / block_size);
    int64_t start = block.number * block_size;
    int64_t i = pos - start;
    while (i >= 0 && block.bytes[static_cast<size_t>(i)] != kLf) --i;
    Crossed(pos - start - i);
    if (i >= 0) return start + i;
    pos = start - 1;
  }
  return -1;
}

// The count drops before the poll runs, so a poll that throws does not leave it due again at once;
// the remainder carries over to the next scan.
void LineFile::Crossed(int64_t bytes) {
  unpolled_ += bytes;
  if (unpolled_ < kPollBytes) return;
  unpolled_ -= kPollBytes;
  if (poll_) poll_();
}

// An LF in the last byte ends the last line, so the scan starts before it: in "a\nb\n" it starts
// at 2, finds the LF at 1 and returns 2.
int64_t LineFile::Last() {
  if (Empty()) return kNoLine;
  int64_t end = size_ - 1;
  if (ByteAt(end) == kLf) --end;
  return FindLfBack(end) + 1;
}

// Without a further LF, FindLf gives size_, and after a final LF the sum equals size_; both fail
// the test and mean no next line.
int64_t LineFile::Next(int64_t line) {
  if (line == kNoLine) return kNoLine;
  int64_t next = FindLf(line) + 1;
  return next < size_ ? next : kNoLine;
}

int64_t LineFile::Prev(int64_t line) {
  if (line <= 0) return kNoLine;
  // The byte before a line's start is the LF that ends the line before it.
  return FindLfBack(line - 2) + 1;
}

std::string LineFile::Text(int64_t line) {
  std::string text;
  if (line == kNoLine) return text;
  int64_t pos = line;
  // Up to 75 bytes are taken, one more than is kept: the extra byte tells a CR at position 74 that
  // ends the line from one with text after it, which stays.
  for (; pos < size_ && text.size() <= kLineWidth; ++pos) {
    uint8_t c = ByteAt(pos);
    if (c == kLf) break;
    text.push_back(static_cast<char>(c));
  }
  bool whole = text.size() <= kLineWidth;
  if (whole && !text.empty() && static_cast<uint8_t>(text.back()) == kCr) text.pop_back();
  if (text.size() > kLineWidth) text.resize(kLineWidth);
  return text;
}

int64_t LineFile::Topic(uint8_t key) {
  int slot = TopicSlot(key);
  if (slot < 0) return kNoLine;
  if (!topics_scanned_) ScanTopics();
  return topics_[static_cast<size_t>(slot)];
}

void LineFile::ScanTopics() {
  // Results gather in a local table, so a poll that throws midway leaves topics_ and the flag
  // untouched and the next request scans afresh.
  std::array<int64_t, 36> topics;
  topics.fill(kNoLine);
  for (int64_t line = First(); line != kNoLine; line = Next(line)) {
    // An LF in the first two bytes would put offset line + 2 in a later line: in "A\n-x" the '-'
    // belongs to the second line.
    if (line + 2 >= size_ || ByteAt(line) == kLf || ByteAt(line + 1) == kLf) continue;
    if (ByteAt(line + 2) != '-') continue;
    int slot = TopicSlot(ByteAt(line));
    if (slot >= 0) topics[static_cast<size_t>(slot)] = line;
  }
  topics_ = topics;
  topics_scanned_ = true;
}

}  // namespace viewer
