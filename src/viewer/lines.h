// The lines of a text file, read from the file as they are wanted, for the viewer.
//
// A line is the run of bytes up to a line feed (LF) or the end of the file; a carriage return
// right before the LF or the end of the file belongs to the line end. A file that ends with LF
// has no empty line after it; an empty file has no lines. A line's text is its first 74
// characters; the rest is dropped.
//
// A line is named by the offset of its first byte. No index of the whole file is kept: the
// neighbours of a line are found by scanning forward or backward from it to the next LF, through
// a few cached blocks of the file, so memory stays bounded and every step costs the length of
// the lines it crosses, whatever the file's length. The last line is found by scanning back from
// the end. The topic lines (third character "-") are found in one pass over the file, the first
// time a topic is asked for, and only the last one of each letter A-Z and digit 0-9 is kept.
//
// The file's length is taken at Open. Bytes that cannot be read later (the file cut or failing
// under the viewer) read as blanks, so every line start stays inside the file. Only a regular
// file opens: a FIFO or a device could hold the open or the first read for ever.
//
// A scan can be long (a huge file with few line ends), so every kPollBytes bytes it crosses it
// calls the poll procedure, which may throw to abandon the scan. The cache stays whole and the
// topic table unscanned when it does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace viewer {

constexpr int64_t kNoLine = -1;
constexpr size_t kLineWidth = 74;

class LineFile {
 public:
  static constexpr size_t kDefaultBlockSize = 64 * 1024;
  static constexpr int64_t kPollBytes = 1024 * 1024;

  explicit LineFile(size_t block_size = kDefaultBlockSize);

  // Opens the file and reads its first block; 0 or the DOS-style code of the failure.
  int Open(const std::string& name);
  // The procedure a long scan calls every kPollBytes bytes (see above); none by default.
  void SetPoll(std::function<void()> poll) { poll_ = std::move(poll); }

  bool Empty() const { return size_ == 0; }
  int64_t First() const { return Empty() ? kNoLine : 0; }
  int64_t Last();
  // The line after or before a line, kNoLine at either end (and for kNoLine).
  int64_t Next(int64_t line);
  int64_t Prev(int64_t line);
  // The line's text, at most kLineWidth characters; empty for kNoLine.
  std::string Text(int64_t line);
  // The last topic line whose first character is key (A-Z, 0-9), kNoLine when there is none.
  int64_t Topic(uint8_t key);

 private:
  struct Block {
    int64_t number = -1;
    uint64_t last_use = 0;
    std::vector<uint8_t> bytes;
  };

  const Block& Load(int64_t number);
  uint8_t ByteAt(int64_t pos);
  int64_t FindLf(int64_t pos);      // first LF at or after pos, or the file's length
  int64_t FindLfBack(int64_t pos);  // last LF at or before pos, or -1
  void Crossed(int64_t bytes);      // counts scanned bytes, polling every kPollBytes
  void ScanTopics();

  platform::File file_;
  int64_t size_ = 0;
  size_t block_size_;
  uint64_t uses_ = 0;
  std::array<Block, 4> blocks_;
  std::function<void()> poll_;
  int64_t unpolled_ = 0;
  bool topics_scanned_ = false;
  std::array<int64_t, 36> topics_{};  // A-Z, then 0-9
};

}  // namespace viewer
