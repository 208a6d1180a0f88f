// A headless screen for the forms tests: the terminal, errors, console, screen and forms start
// from scratch for every test, with report-at-once off (an error leaves its code to inspect),
// a beep that counts one tone, the century on, language code 0 and a clock fixed in 1995.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/country.h"
#include "errors/errors.h"
#include "forms/forms.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "platform/reset.h"
#include "platform/terminal.h"
#include "platform/ticker.h"
#include "runtime/runtime.h"
#include "screen/screen.h"

namespace forms_test {

// Key codes as the keyboard delivers them.
inline std::string Ext(uint8_t scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}
inline const std::string kUp = Ext(72), kDown = Ext(80), kLeft = Ext(75), kRight = Ext(77);
inline const std::string kHome = Ext(71), kEnd = Ext(79), kPgUp = Ext(73), kPgDn = Ext(81);
inline const std::string kIns = Ext(82), kDel = Ext(83), kCtrlEnd = Ext(117);
inline const std::string kShiftTab = Ext(15), kF10 = Ext(68);
inline const std::string kEnter = "\r", kEsc = "\x1b", kCtrlQ = "\x11", kTab = "\t";

class FormsTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::CloseTerminal();
    platform::ResetAll();
    platform::OpenTerminal(platform::Backend::kHeadless);
    errors::SetReportAtOnce(false);
    screen::Start();
    screen::SetBeep(1000, 1, 0);
    base::CountrySettings().century = true;
    forms::SetCountry(0);
    platform::LocalTime day;
    day.year = 1995;
    day.month = 6;
    day.day = 15;
    platform::SetClockSource([day] { return day; });
  }

  void TearDown() override {
    platform::SetClockSource({});
    platform::CloseTerminal();
    platform::ResetAll();
  }

  // Feeds the keys and reads the current level's form.
  static void Read(const std::string& keys) {
    platform::headless::FeedKeys(keys);
    forms::ReadGets();
  }

  // Reads the form with the keys fed in chunks: whenever the script runs dry, look(step) may
  // inspect the screen, then the next chunk is fed.
  static void ReadInSteps(const std::vector<std::string>& chunks,
                          const std::function<void(int step)>& look) {
    size_t step = 0;
    platform::headless::FeedKeys(chunks[0]);
    platform::headless::SetIdle([&] {
      look(static_cast<int>(step));
      if (++step < chunks.size()) platform::headless::FeedKeys(chunks[step]);
    });
    forms::ReadGets();
    platform::headless::SetIdle(nullptr);
  }

  // The cursor as (column, row), 1-based.
  static std::pair<int, int> Cursor() {
    return {platform::CursorCol() + 1, platform::CursorRow() + 1};
  }

  static int Beeps() { return platform::headless::ToneCount(); }

  // Columns from..to (1-based, inclusive) of a 1-based row, as CP437 text.
  static std::string Text(int row, int from = 1, int to = 80) {
    return platform::headless::RowText(row - 1).substr(from - 1, to - from + 1);
  }
  static uint8_t AttrAt(int col, int row) { return platform::GetCell(col - 1, row - 1).attr; }
};

}  // namespace forms_test
