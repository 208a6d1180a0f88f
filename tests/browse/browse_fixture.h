// The browser on a headless screen over a scratch table in a fresh directory: a table of books
// with eleven fields, helpers to fill it, and a runner that feeds keys whenever the browser waits
// for one, running the checks of each step first.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/country.h"
#include "base/record_types.h"
#include "base/text.h"
#include "browse/browse.h"
#include "dialogs/message_box.h"
#include "errors/errors.h"
#include "forms/forms.h"
#include "index/index.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "platform/reset.h"
#include "platform/terminal.h"
#include "runtime/runtime.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "support/sandbox.h"
#include "table/table.h"

namespace browse_test {

inline std::string Ext(int scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}
inline const std::string kEnter = "\r";
inline const std::string kEsc = "\x1b";
inline const std::string kUp = Ext(72), kDown = Ext(80), kLeft = Ext(75), kRight = Ext(77);
inline const std::string kPgUp = Ext(73), kPgDn = Ext(81), kHome = Ext(71), kEnd = Ext(79);
inline const std::string kCtrlLeft = Ext(115), kCtrlRight = Ext(116);
inline const std::string kCtrlQ = "\x11", kCtrlU = "\x15";
inline std::string F(int n) {
  return Ext(58 + n);
}

// Field numbers of the scratch table.
enum Field {
  kAuthor = 1,
  kTitle,
  kSubject,
  kPublisher,
  kCity,
  kCode,
  kYear,
  kPrice,
  kBought,
  kRead,
  kNotes
};

// Keys to feed after the check has looked at the screen.
struct Step {
  std::function<void()> check;
  std::string keys;
};

inline std::string Text(int row, int from = 1, int to = 80) {
  return platform::headless::RowText(row - 1).substr(from - 1, to - from + 1);
}
inline uint8_t AttrAt(int col, int row) {
  return platform::GetCell(col - 1, row - 1).attr;
}
inline bool OnScreen(const std::string& text) {
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    if (Text(row).find(text) != std::string::npos) return true;
  }
  return false;
}
inline std::string Screen() {
  std::string all;
  for (int row = 0; row < platform::kScreenRows; ++row) {
    all += platform::headless::RowUtf8(row) + "\n";
  }
  return all;
}

inline std::string Two(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", i);
  return buf;
}

// The author key of the current record: the AUTHOR field at its width.
inline std::string AuthorKey() {
  std::string text = table::FieldText(kAuthor);
  text.resize(12, ' ');
  return text;
}

class BrowseTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  // Every module back to its start, the tables closed; the directory stays.
  void Restart(bool monochrome = false) {
    platform::CloseTerminal();
    platform::ResetAll();
    platform::headless::SetMonochrome(monochrome);
    platform::OpenTerminal(platform::Backend::kHeadless);
    errors::SetReportAtOnce(false);
    table::Start();
    indexes::Start();
    screen::Start();
    forms::Start();
    dialogs::StartMessages();
    base::CountrySettings().century = true;
  }
  void TearDown() override {
    platform::ResetAll();
    platform::CloseTerminal();
  }

  // Creates BOOKS.DBF with n books and opens it in area 1. Book i (from 1) has the author
  // "Author ii", the title "Title ii" and the year 1900 + i.
  void MakeBooks(int n) {
    table::CreateDbf("BOOKS", {{"AUTHOR", 'C', 12},
                               {"TITLE", 'C', 15},
                               {"SUBJECT", 'C', 20},
                               {"PUBLISHER", 'C', 20},
                               {"CITY", 'C', 15},
                               {"CODE", 'C', 8},
                               {"YEAR", 'N', 4},
                               {"PRICE", 'N', 7, 2},
                               {"BOUGHT", 'D', 8},
                               {"READ", 'L', 1},
                               {"NOTES", 'M', 10}});
    table::Select(1);
    table::USE("BOOKS");
    for (int i = 1; i <= n; ++i) {
      table::ClearRecord();
      SetText(kAuthor, "Author " + Two(i));
      SetText(kTitle, "Title " + Two(i));
      SetText(kSubject, "Subject " + Two(i));
      SetText(kCity, "City " + Two(i));
      SetNumber(kYear, 1900 + i);
      table::Append();
    }
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
    table::GoTop();
  }
  // Indexes the books by author and makes it the controlling order.
  static void IndexByAuthor() {
    indexes::Index_On(&AuthorKey, "AUTHORS");
    indexes::SET_INDEX_TO(&AuthorKey, "AUTHORS", 1);
    table::GoTop();
  }
  static void SetText(int field, const std::string& text) {
    auto* p = static_cast<uint8_t*>(table::FieldAddress(field));
    p[0] = static_cast<uint8_t>(text.size());
    std::memcpy(p + 1, text.data(), text.size());
  }
  static void SetNumber(int field, int32_t value) {
    std::memcpy(table::FieldAddress(field), &value, sizeof value);
  }
  // The application's browse window: columns 4-77, rows 3-21, frame 193; with PLAIN the
  // headings are on row 4 and the data rows 5-20 between columns 5 and 76.
  static void ApplicationWindow() {
    screen::SetExplodeMode(-1);
    browse::BrowseWindow(4, 3, 77, 21, 193, "Press <ESC> or <Enter> to Exit");
  }

  // Browses with the options; at each key wait after the keys fed so far, the next step's
  // check runs and its keys are fed. False when the script ran dry before the browse ended.
  bool Browse(const std::string& options, std::vector<Step> steps) {
    size_t next = 0;
    platform::headless::SetIdle([&] {
      if (next >= steps.size()) return;
      Step& step = steps[next++];
      if (step.check) step.check();
      platform::headless::FeedKeys(step.keys);
    });
    bool ended = true;
    try {
      browse::BROWSE(options);
    } catch (const platform::headless::ScriptEnded&) {
      ended = false;
    }
    platform::headless::SetIdle({});
    EXPECT_EQ(next, steps.size()) << "steps left unused";
    return ended;
  }
  // The record number shown on a data row: the YEAR column is 1900 + record for the books as
  // made; the rows are read back by the author text instead, which every test keeps.
  static bool RowShows(int row, int record) { return OnRow(row, "Author " + Two(record)); }
  static bool OnRow(int row, const std::string& text) {
    return Text(row).find(text) != std::string::npos;
  }

  test_support::Sandbox sandbox_{"browse"};
  const std::filesystem::path dir_ = sandbox_.dir();
};

}  // namespace browse_test
