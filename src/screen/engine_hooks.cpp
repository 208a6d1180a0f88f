// The terminal's procedures for the engines' hook table.
#include "screen/engine_hooks.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/terminal.h"
#include "runtime/interface.h"
#include "runtime/runtime.h"

namespace screen {
namespace {

void PutMark(int col, int row, uint8_t ch) {
  // Reading the cell first keeps its attribute, so that only the character changes; columns and
  // rows count from 1 here and from 0 in the terminal.
  platform::Cell cell = platform::GetCell(col - 1, row - 1);
  cell.ch = ch;
  platform::PutCell(col - 1, row - 1, cell);
}

// The row while the question stands on it: its cells and the cursor are kept and drawn again
// once the question is answered.
class Question {
 public:
  Question(std::string_view text, int row) : row0_(std::clamp(row, 1, platform::kScreenRows) - 1) {
    saved_col_ = platform::CursorCol();
    saved_row_ = platform::CursorRow();
    platform::ReadCells(row0_ * platform::kScreenCols, saved_.data(), platform::kScreenCols);
    for (int col = 0; col < platform::kScreenCols; ++col) {
      // Starting from the saved cell keeps each column's colours; a text shorter than the row is
      // padded with blanks and a longer one is cut at the edge.
      platform::Cell cell = saved_[col];
      cell.ch = col < static_cast<int>(text.size()) ? text[col] : ' ';
      platform::PutCell(col, row0_, cell);
    }
    platform::SetCursorPos(static_cast<int>(text.size()), row0_);
  }
  // Runs on either return from Confirm, so the row and the cursor come back whatever the answer.
  ~Question() {
    platform::WriteCells(row0_ * platform::kScreenCols, saved_.data(), platform::kScreenCols);
    platform::SetCursorPos(saved_col_, saved_row_);
  }
  // A copy would write the saved row back a second time when it is destroyed.
  Question(const Question&) = delete;
  Question& operator=(const Question&) = delete;

 private:
  int row0_;
  int saved_col_ = 0;
  int saved_row_ = 0;
  std::array<platform::Cell, platform::kScreenCols> saved_{};
};

bool Confirm(std::string_view text, int row) {
  Question question(text, row);
  // Only Y or N ends the wait; Enter and Esc leave the question standing.
  while (true) {
    uint8_t key = runtime::WaitKey();
    if (key == 'Y' || key == 'y') return true;
    if (key == 'N' || key == 'n') return false;
  }
}

}  // namespace

void InstallEngineHooks() {
  runtime::InterfaceHooks& hooks = runtime::Interface();
  hooks.PutActivityMark = PutMark;
  hooks.KeyReady = runtime::KeyReady;
  hooks.WaitKey = runtime::WaitKey;
  hooks.Confirm = Confirm;
}

}  // namespace screen
