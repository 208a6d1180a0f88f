// The progress scale over real tables: the application's box with its ruler, the half-cell bar
// on a 3-record table, whole-cell fills, reads in other work areas, and the cases that show no
// scale.
#include "dialogs/progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "errors/errors.h"
#include "screen/screen.h"
#include "screen/screen_fixture.h"
#include "screen/window.h"
#include "support/sandbox.h"
#include "table/table.h"

namespace {

using screen_test::HeadlessScreen;

// The 53-character ruler, dots as character 249.
const std::string kRuler53 = [] {
  std::string r = "0....10...20...30...40...50...60...70...80...90..100%";
  for (char& c : r) {
    if (c == '.') c = static_cast<char>(249);
  }
  return r;
}();

class ProgressTest : public HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    table::Start();
    // The application's scale (colour display).
    dialogs::SetScale(10, 12, 70, 14, 1, " WITHSCALE");
    dialogs::SetScaleColors(7, 4, 0, 4);
  }
  // Creates a table of n records and opens it in the given area, on its first record.
  static void OpenTable(int area, const std::string& name, int n) {
    table::Select(area);
    table::CreateDbf(name, {{"TITLE", 'C', 10, 0}});
    table::USE(name);
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
    for (int i = 0; i < n; ++i) {
      table::ClearRecord();
      table::Append();
    }
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
    table::GoTop();
  }
  static std::string Bar(int full, bool half) {
    return Same(full, 219) + (half ? std::string(1, static_cast<char>(221)) : "");
  }

  test_support::Sandbox sandbox_{"progress"};
};

TEST_F(ProgressTest, ApplicationBoxWithRulerAndHalfCellBar) {
  OpenTable(1, "books", 3);
  Pattern();
  std::string before = Snapshot();
  dialogs::ProgressStart();
  ASSERT_TRUE(dialogs::ProgressActive());
  // Inner width 59 selects the 53-character ruler; the box grows to 4 rows (12 to 15).
  EXPECT_EQ(CharAt(10, 12), 218);
  EXPECT_EQ(CharAt(70, 15), 217);
  EXPECT_EQ(CharAt(10, 14), 179);
  EXPECT_EQ(Text(14, 14, 66), kRuler53);
  EXPECT_EQ(Attrs(14, 14, 66), Same(53, 0x47));
  EXPECT_EQ(Text(13, 11, 69), Same(59, ' '));

  table::SKIP(1);  // the second record: half of the bar
  EXPECT_EQ(Text(13, 14, 41), Bar(26, true) + " ");
  EXPECT_EQ(Attrs(13, 14, 40), Same(27, 0x40));
  table::SKIP(1);  // the third: all of it, 52 cells
  EXPECT_EQ(Text(13, 14, 66), Bar(52, false) + " ");
  table::GoBottom();  // the same record again does not count
  EXPECT_EQ(Text(13, 14, 66), Bar(52, false) + " ");

  dialogs::ProgressStop();
  EXPECT_FALSE(dialogs::ProgressActive());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(screen::WindowStackDepth(), 0);
  table::GoTop();
  EXPECT_EQ(Snapshot(), before);
}

// A scale started late in a pass is told the records already read, and the reads after them
// go on from there; a count behind the scale's own moves nothing.
TEST_F(ProgressTest, MovedToTheRecordsAlreadyRead) {
  OpenTable(1, "books", 5);
  dialogs::ProgressStart();
  dialogs::ProgressMoveTo(3);  // half of the 104 half cells, drawn as 26 full cells and a half
  EXPECT_EQ(Text(13, 14, 41), Bar(26, true) + " ");
  dialogs::ProgressMoveTo(2);
  EXPECT_EQ(Text(13, 14, 41), Bar(26, true) + " ");
  table::GO(4);
  EXPECT_EQ(Text(13, 14, 54), Bar(39, true) + " ");
}

TEST_F(ProgressTest, ReadsInAnotherWorkAreaDoNotMoveTheBar) {
  OpenTable(3, "contact", 5);
  OpenTable(1, "books", 3);
  dialogs::ProgressStart();
  table::SKIP(1);
  std::string half = Text(13);
  table::Select(3);  // a contact looked up in the same directory during the report
  table::SKIP(1);
  table::SKIP(1);
  table::GoBottom();
  table::Select(1);
  EXPECT_EQ(Text(13), half);
  table::SKIP(1);
  EXPECT_EQ(Text(13, 14, 65), Bar(52, false));
}

TEST_F(ProgressTest, WholeCellFillWithoutRuler) {
  dialogs::SetScale(254, 0, 0, 0, 1, "Printing WITHSCALE  x");
  dialogs::SetScale(10, 12, 70, 14, 1, "Printing");
  dialogs::SetScaleFill('#');
  OpenTable(1, "books", 3);
  dialogs::ProgressStart();
  // No ruler: 3 rows, the title centred, the bar fills cells 11 to 69 of row 13.
  EXPECT_EQ(CharAt(10, 14), 192);
  EXPECT_EQ(Text(12, 37, 44), "Printing");
  table::SKIP(1);
  EXPECT_EQ(Text(13, 11, 41), Same(30, '#') + " ");
  EXPECT_EQ(Attrs(13, 11, 40), Same(30, 0x40));
  table::SKIP(1);
  EXPECT_EQ(Text(13, 11, 70), Same(59, '#') + "\xB3");
  dialogs::ProgressStop();
}

TEST_F(ProgressTest, TitleLosesTheScaleWordAndTrailingBlanks) {
  dialogs::SetScale(254, 0, 0, 0, 2, "Report withscale  ");
  OpenTable(1, "books", 2);
  dialogs::ProgressStart();
  // "Report" centred over the double frame; the ruler is on.
  EXPECT_EQ(Text(12, 10, 11), "\xC9\xCD");
  EXPECT_EQ(Text(12, 38, 43), "Report");
  EXPECT_EQ(Text(14, 14, 66), kRuler53);
  table::SKIP(1);
  EXPECT_EQ(Text(13, 14, 65), Bar(52, false));
  dialogs::ProgressStop();
}

TEST_F(ProgressTest, NoScaleForTablesOfOneRecordOrNone) {
  Pattern();
  std::string before = Snapshot();
  dialogs::ProgressStart();  // no table at all
  EXPECT_FALSE(dialogs::ProgressActive());
  OpenTable(1, "books", 1);
  dialogs::ProgressStart();
  EXPECT_FALSE(dialogs::ProgressActive());
  EXPECT_EQ(Snapshot(), before);
  dialogs::ProgressStop();
  EXPECT_EQ(errors::ErrorCode(), 0);
}

TEST_F(ProgressTest, FlatBoxIsNotDrawnButCountingRunsHarmlessly) {
  dialogs::SetScale(10, 12, 70, 13, 1, "");
  OpenTable(1, "books", 3);
  Pattern();
  std::string before = Snapshot();
  dialogs::ProgressStart();
  EXPECT_TRUE(dialogs::ProgressActive());
  table::SKIP(1);
  table::SKIP(1);
  EXPECT_EQ(Snapshot(), before);
  dialogs::ProgressStop();
  EXPECT_EQ(screen::WindowStackDepth(), 0);
}

}  // namespace
