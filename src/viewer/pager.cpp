// Paging and scrolling: Home, End, PgDn, PgUp, one line down or up, and the jump to a topic.
#include "viewer/pager.h"

#include <algorithm>

namespace viewer {

// Each move first works out a new anchor, then refills the slots from it or shifts them by one,
// and last sets the mark that tells the next move which edge the anchor lies on. Anchor, mark and
// slots must therefore change together. When a page cannot be filled, PageDown falls back to End
// and PageUp to Home, so the view settles against the edge of the text.
bool Pager::FillForward(int64_t from) {
  int64_t line = from;
  for (int64_t& slot : slots_) {
    slot = line;
    line = lines_.Next(line);
  }
  return slots_.back() != kNoLine;
}

bool Pager::FillBackward(int64_t from) {
  int64_t line = from;
  for (auto slot = slots_.rbegin(); slot != slots_.rend(); ++slot) {
    *slot = line;
    line = lines_.Prev(line);
  }
  return slots_.front() != kNoLine;
}

int64_t Pager::Forward(int64_t line, int n) {
  for (int i = 0; i < n && line != kNoLine; ++i) line = lines_.Next(line);
  return line;
}

int64_t Pager::Backward(int64_t line, int n) {
  for (int i = 0; i < n && line != kNoLine; ++i) line = lines_.Prev(line);
  return line;
}

void Pager::Home() {
  if (lines_.Empty()) return;
  FillForward(lines_.First());
  anchor_ = lines_.First();
  mark_ = Mark::kUp;
}

// A file shorter than a page shows from its first line.
void Pager::End() {
  if (lines_.Empty()) return;
  int64_t last = lines_.Last();
  if (!FillBackward(last)) FillForward(lines_.First());
  anchor_ = last;
  mark_ = Mark::kDown;
}

void Pager::PageDown() {
  if (lines_.Empty()) return;
  // Numbering lines from 1, a page of 1 to 21 with mark U moves the anchor to 21 and shows 21 to
  // 41. The mark is then D with anchor 41, so the next page starts at 40.
  int64_t moved = mark_ == Mark::kUp ? Forward(anchor_, kPageLines - 1) : lines_.Prev(anchor_);
  if (moved != kNoLine) anchor_ = moved;
  if (!FillForward(anchor_)) return End();
  anchor_ = slots_.back();
  mark_ = Mark::kDown;
}

void Pager::PageUp() {
  if (lines_.Empty()) return;
  int64_t moved = mark_ == Mark::kDown ? Backward(anchor_, kPageLines - 1) : lines_.Next(anchor_);
  if (moved != kNoLine) anchor_ = moved;
  if (!FillBackward(anchor_)) return Home();
  anchor_ = slots_.front();
  mark_ = Mark::kUp;
}

void Pager::LineDown() {
  if (lines_.Empty()) return;
  if (mark_ == Mark::kUp) {
    // A blank last slot means the text already ends on this page, so there is nothing to scroll
    // to.
    if (slots_.back() == kNoLine) return End();
    anchor_ = slots_.back();
  }
  // After End on a short file the anchor is not in the last slot, but it is the last line, so the
  // move returns here before the shift.
  int64_t next = lines_.Next(anchor_);
  if (next == kNoLine) return End();
  anchor_ = next;
  std::shift_left(slots_.begin(), slots_.end(), 1);
  slots_.back() = next;
  mark_ = Mark::kDown;
}

void Pager::LineUp() {
  if (lines_.Empty()) return;
  if (mark_ == Mark::kDown) {
    if (slots_.front() == kNoLine) return Home();
    anchor_ = slots_.front();
  }
  int64_t prev = lines_.Prev(anchor_);
  if (prev == kNoLine) return Home();
  anchor_ = prev;
  // Shifting right frees the first slot for the new line and drops the bottom one.
  std::shift_right(slots_.begin(), slots_.end(), 1);
  slots_.front() = prev;
  mark_ = Mark::kUp;
}

// PgDn with mark D moves the anchor back onto the topic line and fills the page from it.
void Pager::ShowTopic(int64_t topic_line) {
  if (topic_line == kNoLine) return;
  int64_t after = lines_.Next(topic_line);
  if (after == kNoLine) return End();
  anchor_ = after;
  mark_ = Mark::kDown;
  PageDown();
}

}  // namespace viewer
