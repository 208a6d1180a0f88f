// The viewer's page over the lines of a file: 21 slots, each a line or kNoLine, and the anchor
// with its mark. Mark U: the anchor is the page's top line; mark D: it is the page's bottom line
// (or, on a file shorter than a page shown by End, its last line).
//
// Every move stays inside the line list: on an empty file the moves do nothing and the page
// stays blank; a move of the anchor that would leave the list keeps the anchor where it is.
#pragma once

#include <array>
#include <cstdint>

#include "viewer/lines.h"

namespace viewer {

constexpr int kPageLines = 21;

class Pager {
 public:
  explicit Pager(LineFile& lines) : lines_(lines) { slots_.fill(kNoLine); }

  void Home();
  void End();
  void PageDown();
  void PageUp();
  void LineDown();
  void LineUp();
  // Makes the page start at the topic line (or end with it when it is the last line).
  void ShowTopic(int64_t topic_line);

  const std::array<int64_t, kPageLines>& Slots() const { return slots_; }

 private:
  enum class Mark { kUp, kDown };

  // Fill the page from a line forward (the line in the first slot) or backward (in the last);
  // false when the text ends (or starts) before the page is full.
  bool FillForward(int64_t from);
  bool FillBackward(int64_t from);
  // The line n lines after or before a line, kNoLine when the text ends first.
  int64_t Forward(int64_t line, int n);
  int64_t Backward(int64_t line, int n);

  LineFile& lines_;
  std::array<int64_t, kPageLines> slots_;
  int64_t anchor_ = kNoLine;
  Mark mark_ = Mark::kUp;
};

}  // namespace viewer
