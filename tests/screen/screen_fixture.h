// A headless screen for the screen and dialog tests: the terminal, the error state, the console
// and the screen module start from scratch for every test, with report-at-once off so a failing
// operation leaves its error code to inspect.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "errors/errors.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "platform/reset.h"
#include "platform/terminal.h"
#include "runtime/runtime.h"
#include "screen/screen.h"

namespace screen_test {

class HeadlessScreen : public testing::Test {
 protected:
  void SetUp() override { Open(false); }
  void TearDown() override {
    platform::CloseTerminal();
    platform::ResetAll();
  }

  // Reopens the terminal as a colour or a monochrome display.
  void Open(bool monochrome) {
    platform::CloseTerminal();
    platform::ResetAll();
    platform::headless::SetMonochrome(monochrome);
    platform::OpenTerminal(platform::Backend::kHeadless);
    errors::SetReportAtOnce(false);
    screen::Start();
  }

  // Row text (CP437) and attributes of a 1-based row, columns from..to (1-based, inclusive).
  static std::string Text(int row, int from = 1, int to = 80) {
    return platform::headless::RowText(row - 1).substr(from - 1, to - from + 1);
  }
  static std::string Attrs(int row, int from = 1, int to = 80) {
    return platform::headless::RowAttrs(row - 1).substr(from - 1, to - from + 1);
  }
  static uint8_t AttrAt(int col, int row) { return platform::GetCell(col - 1, row - 1).attr; }
  static uint8_t CharAt(int col, int row) { return platform::GetCell(col - 1, row - 1).ch; }
  static std::string Same(int n, uint8_t c) { return std::string(n, static_cast<char>(c)); }

  // Fills the whole screen with a pattern of characters and attributes, so that restoring can
  // be told from clearing.
  static void Pattern() {
    for (int row = 0; row < platform::kScreenRows; ++row) {
      for (int col = 0; col < platform::kScreenCols; ++col) {
        platform::PutCell(col, row,
                          {static_cast<uint8_t>('A' + (col + row) % 26),
                           static_cast<uint8_t>((col * 7 + row) & 0x7F)});
      }
    }
  }
  static std::string Snapshot() {
    std::string all;
    for (int row = 0; row < platform::kScreenRows; ++row) {
      all += platform::headless::RowText(row) + platform::headless::RowAttrs(row);
    }
    return all;
  }
};

}  // namespace screen_test
