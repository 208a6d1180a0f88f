// Block search: finds the next record whose stored bytes contain a text, without regard to
// letter case, reading the table file in large blocks of whole records.
//
// The scan looks for one byte of the longest word of the text (the rarest one in catalogue
// text, in both of its letter cases) with memchr, and compares the word and then the whole
// text around each occurrence; a hit must lie within one record.
#include <algorithm>
#include <array>
#include <cstring>

#include "base/text.h"
#include "errors/errors.h"
#include "runtime/interface.h"
#include "table/names.h"
#include "table/workarea.h"

namespace table {

namespace {

constexpr size_t kSearchBlock = 65520;
constexpr size_t kNone = static_cast<size_t>(-1);

std::array<uint8_t, 256> MakeFold() {
  std::array<uint8_t, 256> fold{};
  for (int c = 0; c < 256; ++c) fold[c] = base::UpCaseChar(static_cast<uint8_t>(c));
  return fold;
}

const std::array<uint8_t, 256> kFold = MakeFold();

// How often a (folded) byte occurs in catalogue records; lower is rarer.
int Frequency(uint8_t c) {
  static constexpr char kLettersByFrequency[] = "ZQJXKVBPGYFWMUCLDRHSNIOATE";
  if (c == ' ') return 1000;
  if (c >= '0' && c <= '9') return 40;
  const char* at = std::strchr(kLettersByFrequency, c);
  if (c != 0 && at) return static_cast<int>(at - kLettersByFrequency);
  return c < 0x80 ? 20 : 5;
}

// Finds the occurrences of a folded key in one block, in increasing order.
class KeyFinder {
 public:
  KeyFinder(const std::string& key, const uint8_t* block, size_t length)
      : key_(key), block_(block), length_(length) {
    for (size_t i = 1; i < key.size(); ++i) {
      if (Frequency(key[i]) < Frequency(key[rare_])) rare_ = i;
    }
    const uint8_t target = static_cast<uint8_t>(key[rare_]);
    int n = 0;
    for (int c = 0; c < 256 && n < 2; ++c) {
      if (kFold[c] == target) variants_[n++] = static_cast<uint8_t>(c);
    }
    variant_count_ = n;
    cursor_ = rare_;
  }

  // The start of the next occurrence in the block, kNone when there is none.
  size_t Next() {
    while (true) {
      size_t q = NextCandidate();
      if (q == kNone) return kNone;
      cursor_ = q + 1;
      size_t p = q - rare_;
      if (p + key_.size() > length_) return kNone;
      if (Matches(p)) return p;
    }
  }

 private:
  size_t Find(uint8_t byte) const {
    if (cursor_ >= length_) return kNone;
    const void* at = std::memchr(block_ + cursor_, byte, length_ - cursor_);
    return at ? static_cast<size_t>(static_cast<const uint8_t*>(at) - block_) : kNone;
  }

  // The nearest position at or after the cursor that holds a variant of the rare byte. Each
  // variant's next position is kept until the cursor passes it.
  size_t NextCandidate() {
    size_t best = kNone;
    for (int i = 0; i < variant_count_; ++i) {
      if (next_[i] == kUnknown || (next_[i] != kNone && next_[i] < cursor_)) {
        next_[i] = Find(variants_[i]);
      }
      best = std::min(best, next_[i]);
    }
    return best;
  }

  bool Matches(size_t p) const {
    for (size_t i = 0; i < key_.size(); ++i) {
      if (kFold[block_[p + i]] != static_cast<uint8_t>(key_[i])) return false;
    }
    return true;
  }

  static constexpr size_t kUnknown = kNone - 1;
  const std::string& key_;
  const uint8_t* block_;
  size_t length_;
  size_t rare_ = 0;
  uint8_t variants_[2] = {};
  int variant_count_ = 0;
  size_t next_[2] = {kUnknown, kUnknown};
  size_t cursor_ = 0;
};

std::string Fold(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(kFold[static_cast<uint8_t>(c)]);
  return out;
}

// The longest blank-separated word (the first of equally long ones) and its position.
void ScanKey(const std::string& text, std::string* key, size_t* position) {
  *key = text;
  *position = 0;
  size_t best = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    if (end - i > best) {
      best = end - i;
      *key = text.substr(i, end - i);
      *position = i;
    }
    i = end;
  }
}

// True when Esc is waiting; any other waiting keys are thrown away.
bool EscapePressed() {
  if (!S().escape_enabled || !runtime::UserKeyReady()) return false;
  if (runtime::UserWaitKey() == 27) return true;
  while (runtime::UserKeyReady()) runtime::UserWaitKey();
  return false;
}

// The number of the field whose bytes hold the record offset; the last field after them.
int FieldAt(const Descriptor& d, size_t offset) {
  for (size_t i = 0; i < d.fields.size(); ++i) {
    if (offset < static_cast<size_t>(d.fields[i].offset) + d.fields[i].length) {
      return static_cast<int>(i + 1);
    }
  }
  return static_cast<int>(d.fields.size());
}

// Makes the starting record current again; a search started at end of file ends there, so
// that no record the filter hides is left current.
void ReturnToStart(Descriptor& d, int32_t start) {
  if (start >= 1 && start <= d.record_count()) {
    GO(start);
    return;
  }
  if (d.record_number != start) MoveToEnd(d);
}

}  // namespace

void SetSearchProc(SearchProc proc) {
  S().search_proc = proc;
}
void SetSearchAccept(bool accept) {
  S().search_accept = accept;
}
bool SearchAccept() {
  return S().search_accept;
}

namespace {

// One search over the current table: the folded text, its scan key and the wanted field.
class SearchRun {
 public:
  SearchRun(Descriptor& d, std::string text, int wanted)
      : d_(d), text_(std::move(text)), wanted_(wanted) {
    ScanKey(text_, &key_, &key_position_);
  }

  // Scans one block holding the records from first on: the field of the accepted hit, 0 to go
  // on with the next block, -1 when a move failed.
  int ScanBlock(int32_t first, const uint8_t* bytes, size_t got) {
    const size_t rl = d_.header.record_length;
    KeyFinder finder(key_, bytes, got);
    for (size_t p = finder.Next(); p != kNone; p = finder.Next()) {
      if (p < key_position_ || !TextAt(bytes, got, p - key_position_)) continue;
      ActivityTick();
      const size_t s = p - key_position_;
      GO(first + static_cast<int32_t>(s / rl));
      if (errors::ErrorCode() != 0) return -1;
      int field = Accepted(FieldAt(d_, p % rl));
      if (field != 0) return field;
    }
    return 0;
  }

 private:
  // The whole text stands at s and lies within one record.
  bool TextAt(const uint8_t* bytes, size_t got, size_t s) const {
    const size_t rl = d_.header.record_length;
    if (s + text_.size() > got || s / rl != (s + text_.size() - 1) / rl) return false;
    if (key_.size() == text_.size()) return true;
    return Fold(std::string_view(reinterpret_cast<const char*>(bytes + s), text_.size())) == text_;
  }

  // The field of the current record's hit when filter, wanted field and confirm procedure let
  // it stand, else 0.
  int Accepted(int field) const {
    if (!RecordVisible()) return 0;
    if (wanted_ != 0 && field != wanted_) return 0;
    if (S().search_proc) {
      S().search_proc();
      if (!S().search_accept) return 0;
    }
    return field;
  }

  Descriptor& d_;
  const std::string text_;
  const int wanted_;
  std::string key_;
  size_t key_position_ = 0;
};

}  // namespace

void Search(std::string_view text, uint8_t& field, bool from_top) {
  errors::ClearError();
  const int wanted_in = field;
  field = 0;
  Descriptor* d = Require("Search");
  if (!d) return;
  std::string folded = Fold(base::RTrim(base::UpperAscii(text)));
  if (folded.find_first_not_of(' ') == std::string::npos) return;
  const int wanted = wanted_in > static_cast<int>(d->fields.size()) ? 0 : wanted_in;
  S().search_accept = false;
  const size_t rl = d->header.record_length;
  const size_t block = S().search_proc ? kSearchBlock / 2 : kSearchBlock;
  const int32_t per_block = static_cast<int32_t>(std::max<size_t>(1, block / rl));
  const int32_t first = from_top ? 1 : d->record_number + 1;
  const int32_t count = d->record_count();
  if (first > count) return;
  const int32_t start = d->record_number;
  SearchRun run(*d, std::move(folded), wanted);
  std::vector<uint8_t> bytes(static_cast<size_t>(per_block) * rl);
  for (int32_t rec = first; rec <= count; rec += per_block) {
    if (EscapePressed()) {
      if (S().last_key_proc) S().last_key_proc(27);
      ReturnToStart(*d, start);
      return;
    }
    const size_t want = static_cast<size_t>(std::min(per_block, count - rec + 1)) * rl;
    size_t got = 0;
    int rc = d->file.ReadAt(d->RecordOffset(rec), bytes.data(), want, &got);
    if (rc == 0 && got < want) rc = code::kUnexpectedEnd;
    if (rc != 0) {
      ReturnToStart(*d, start);
      Fail(rc, "File:  " + d->file_name + "  [Search]");
      return;
    }
    ActivityTick();
    const int found = run.ScanBlock(rec, bytes.data(), got);
    if (found < 0) return;
    if (found > 0) {
      field = static_cast<uint8_t>(found);
      return;
    }
  }
  ReturnToStart(*d, start);
}

}  // namespace table
