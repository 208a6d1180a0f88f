// Pack: removes the records marked deleted.
//
// The live records are written into a new file beside the table, which is then renamed over
// it, so a death at any moment leaves either the old table or the packed one. Until the first
// deleted record nothing is written; a table without deleted records only gets its header and
// end mark brought up to date in place. Esc (while enabled) asks "Abort Pack? [y/n] " on the
// message row, which is drawn again as it was once answered; Y discards the new file and leaves
// the table as it was.
#include <algorithm>
#include <array>
#include <string_view>

#include "errors/errors.h"
#include "platform/ticker.h"
#include "runtime/interface.h"
#include "table/names.h"
#include "table/workarea.h"

namespace table {

namespace {

constexpr size_t kCopyBlock = 1 << 20;
// "File exists", from CreateExclusive: the next work-file name is tried.
constexpr int kFileExists = 80;
// All work-file names taken: reported as access denied, with a message that says why.
constexpr int kNoWorkFileName = -1;
constexpr int kNoWorkFileNameCode = 5;
constexpr std::string_view kAbortQuestion = "Abort Pack? [y/n] ";

// Switches flush-after-write off for the pack and restores it on every way out.
class FlushOff {
 public:
  FlushOff() : saved_(S().flush_after_write) { S().flush_after_write = false; }
  ~FlushOff() { S().flush_after_write = saved_; }

 private:
  bool saved_;
};

// The packed table under construction; erased again unless it replaced the table.
class PackedFile {
 public:
  ~PackedFile() { Discard(); }

  bool is_open() const { return file.IsOpen(); }

  // Creates the new file and copies the header and the records before record n into it.
  bool Start(Descriptor& d, int32_t n) {
    // Beside the file a link names, and renamed over that file, so that the link stays.
    target_ = platform::FinalPath(d.real_path);
    int rc = CreateBeside(target_);
    if (rc != 0) return Failed(d, rc);
    const uint64_t end = d.RecordOffset(n);
    std::vector<uint8_t> chunk(std::min<uint64_t>(kCopyBlock, end));
    for (uint64_t at = 0; at < end;) {
      size_t want = static_cast<size_t>(std::min<uint64_t>(chunk.size(), end - at));
      size_t got = 0;
      rc = d.file.ReadAt(at, chunk.data(), want, &got);
      if (rc == 0 && got < want) rc = 213;
      if (rc == 0) rc = file.WriteAt(at, chunk.data(), want);
      if (rc != 0) return Failed(d, rc);
      at += want;
    }
    written_ = end;
    return true;
  }

  bool Append(Descriptor& d, const uint8_t* data, size_t n) {
    pending_.insert(pending_.end(), data, data + n);
    return pending_.size() < kCopyBlock || Flush(d);
  }

  bool Flush(Descriptor& d) {
    int rc = file.WriteAt(written_, pending_.data(), pending_.size());
    if (rc != 0) {
      std::string work = path_;
      Discard();
      Fail(rc, "Error packing " + d.file_name + ": writing its packed copy " + work + " [Pack]");
      return false;
    }
    written_ += pending_.size();
    pending_.clear();
    return true;
  }

  // Writes the end mark and the header with the new count, and renames the file over the
  // table. The table's descriptor then holds the new file.
  bool Replace(Descriptor& d, int32_t keep) {
    pending_.push_back(kEndOfFile);
    if (!Flush(d)) return false;
    DbfHeader header = d.header;
    header.record_count = keep;
    platform::LocalTime now = platform::Now();
    SetDateAndCount(&header, now.year, now.month, now.day);
    int rc = file.WriteAt(0, header.raw.data(), kDateAndCountBytes);
    if (rc == 0 && CodePageMarkDiffers(header)) {
      rc = file.WriteAt(header_at::kCodePage, &kCodePage437, 1);
      header.raw[header_at::kCodePage] = kCodePage437;
    }
    if (rc == 0) rc = file.LockExclusive();
    // One rename over the table, so that its name never lacks a table.
    if (rc == 0) rc = platform::ReplaceFile(path_, target_);
    if (rc != 0) return Failed(d, rc);
    path_.clear();
    std::swap(d.file, file);
    file.CloseInBackground();  // the old table: freeing its blocks keeps no one waiting
    MapHeader(d);
    d.header = header;
    std::copy_n(header.raw.begin(), kDateAndCountBytes, d.header_in_file.begin());
    d.eof_mark_in_place = true;
    d.update_state = kUnchanged;
    d.cache.Clear();
    return true;
  }

  void Discard() {
    if (file.IsOpen()) file.Close();
    if (!path_.empty()) platform::EraseFile(path_);
    path_.clear();
  }

  platform::File file;

 private:
  // The first free work-file name of the table's name with extension .$00 to .$99.
  int CreateBeside(const std::string& table_path) {
    for (int i = 0; i < 100; ++i) {
      std::string ext = {'$', static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
      std::string candidate = ReplaceExtension(table_path, ext);
      int rc = file.CreateExclusive(candidate);
      if (rc == 0) path_ = candidate;
      if (rc != kFileExists) return rc;
    }
    return kNoWorkFileName;
  }

  bool Failed(Descriptor& d, int rc) {
    std::string work = path_;
    Discard();
    if (rc == kNoWorkFileName) {
      Fail(kNoWorkFileNameCode, "Error packing " + d.file_name + ": the work-file names " +
                                    ReplaceExtension(d.file_name, "$00") +
                                    " to .$99 are all taken [Pack]");
    } else {
      Fail(rc, "Error packing " + d.file_name + (work.empty() ? "" : " into " + work) + " [Pack]");
    }
    return false;
  }

  std::string target_;
  std::string path_;
  std::vector<uint8_t> pending_;
  uint64_t written_ = 0;
};

// Reads a waiting key (both halves of an extended one); Esc asks whether to abort.
bool AbortRequested() {
  if (!S().escape_enabled || !runtime::UserKeyReady()) return false;
  uint8_t key = runtime::UserWaitKey();
  if (key == 0) {
    runtime::UserWaitKey();
    return false;
  }
  if (key != 27) return false;
  return runtime::UserConfirms(kAbortQuestion, S().message_row);
}

// Without deleted records the table stays in place: end mark, cut after it, header. The mark
// is written before the cut, so that a death between the two never leaves a table without one.
bool FinishInPlace(Descriptor& d) {
  d.update_state = kAppended;
  int rc = d.file.WriteAt(d.EndOfRecords(), &kEndOfFile, 1);
  d.cache.Clear();
  if (rc == 0) rc = d.file.Truncate(d.EndOfRecords() + 1);
  if (rc == 0) {
    d.eof_mark_in_place = true;
    rc = CommitWrites(d, false);
  }
  if (rc != 0) {
    Fail(rc, "Error packing " + d.file_name);
    return false;
  }
  return true;
}

}  // namespace

void Pack() {
  errors::ClearError();
  Descriptor* d = Require("Pack");
  if (!d || d->record_count() == 0) return;
  FlushOff flush_off;
  PackedFile packed;
  const int32_t count = d->record_count();
  const size_t rl = d->header.record_length;
  int32_t keep = 0;
  for (int32_t n = 1; n <= count; ++n) {
    if (AbortRequested()) {
      packed.Discard();
      GoBottom();
      return;
    }
    if (!ReadRecord(*d, n)) return;
    if (d->file_record[0] == '*') {
      if (!packed.is_open() && !packed.Start(*d, n)) return;
      continue;
    }
    ++keep;
    if (packed.is_open()) {
      ActivityTick();
      if (!packed.Append(*d, d->file_record.data(), rl)) return;
    }
  }
  if (packed.is_open() ? !packed.Replace(*d, keep) : !FinishInPlace(*d)) return;
  if (keep > 0) {
    ReadAndConvert(*d, 1);
  } else {
    ClearBuffer(*d);
    d->record_number = 0;
    d->at_end = d->at_beginning = true;
  }
  if (Indexed() && IndexHooks().REINDEX) IndexHooks().REINDEX();
}

}  // namespace table
