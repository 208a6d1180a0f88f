// The halt band on the headless screen, the error state and the code texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "errors/errors.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "platform/reset.h"
#include "platform/terminal.h"

namespace errors {
namespace {

using platform::headless::RowAttrs;
using platform::headless::RowText;

class HaltTest : public ::testing::Test {
 protected:
  // The '#' pattern is laid down before a test raises its error, so a row that still holds 80 of
  // them was not touched by the band. The tests use this both for the row below the band and to
  // prove that no band appeared.
  void SetUp() override {
    platform::ResetAll();
    platform::OpenTerminal(platform::Backend::kHeadless);
    // The screen full of '#' in white on blue shows which rows the band covers.
    for (int row = 0; row < platform::kScreenRows; ++row) {
      for (int col = 0; col < platform::kScreenCols; ++col) {
        platform::PutCell(col, row, platform::Cell{'#', 0x1F});
      }
    }
    Start();
  }
  void TearDown() override {
    platform::CloseTerminal();
    platform::ResetAll();
  }

  // Sets the error, expects the halt, returns the code it carried.
  static int HaltWith(int code, const std::string& message) {
    // Halt is thrown as a plain C++ exception, so the test goes on after it and can inspect the
    // screen. When SetError returns instead, the failure is recorded without stopping the test,
    // and the 0 returned differs from the codes the callers expect.
    try {
      SetError(code, message);
    } catch (const Halt& halt) {
      return halt.code;
    }
    ADD_FAILURE() << "no halt";
    return 0;
  }

  // Pads to the full screen width. The text must not exceed 80 characters, since size() is
  // unsigned and the difference would wrap round.
  static std::string Line(const std::string& text) { return text + base::Spaces(80 - text.size()); }

  // Rows [0, rows) hold the lines in yellow on black; the next row is untouched.
  static void ExpectBand(const std::vector<std::string>& lines, int rows) {
    // rows may exceed the number of lines: the band ends with a blank row that has the band's
    // colours, so seven lines go with eight rows. Such extra rows are expected to be empty text in
    // the same attribute.
    for (int row = 0; row < rows; ++row) {
      std::string expected = row < static_cast<int>(lines.size()) ? lines[row] : "";
      EXPECT_EQ(RowText(row), Line(expected)) << "row " << row + 1;
      EXPECT_EQ(RowAttrs(row), std::string(80, '\x0E')) << "row " << row + 1;
    }
    EXPECT_EQ(RowText(rows), std::string(80, '#'));
    EXPECT_EQ(platform::CursorCol(), 0);
    EXPECT_EQ(platform::CursorRow(), rows);  // column 1 of row lines + 6
  }
};

// The height follows from the message: a message of one line gives six rows, namely an empty one,
// the heading, the error line, the message, the rule and a blank one. Each line feed adds a row,
// so two of them give 6 + 2 = 8.
TEST_F(HaltTest, MessageWithTwoLineFeedsGivesEightRows) {
  const std::string message =
      "Database record/buffer size mismatch: /CAT/FO.DBF [USE]\n\rRecord Size=10,\n\rBuffer "
      "Size=12";
  // The cursor is moved away from the corner first, to show that the band starts at the top row
  // and the first column wherever the program was writing.
  platform::SetCursorPos(5, 10);
  EXPECT_EQ(HaltWith(216, message), 216);

  const std::vector<std::string> lines = {
      "",
      "Program halted.",
      "Error # 216 (Invalid size)",
      "Database record/buffer size mismatch: /CAT/FO.DBF [USE]",
      "Record Size=10,",
      "Buffer Size=12",
      std::string(80, '-'),
  };
  ExpectBand(lines, 8);
  EXPECT_EQ(platform::headless::ToneCount(), 1);  // the bell before the band
  EXPECT_EQ(ErrorCode(), 216);
  EXPECT_EQ(ErrorMessage(), "");  // cleared once shown
  EXPECT_EQ(HaltCode(), 216);

  std::string after_close;
  // What remains after closing is the seven text rows without their trailing spaces, each with a
  // line end. The blank eighth row of the band is not repeated there.
  for (int i = 0; i < 7; ++i) after_close += base::RTrim(lines[i]) + "\n";
  EXPECT_EQ(platform::headless::AfterCloseText(), after_close);
  platform::console::Rect full = platform::console::WindowRect();
  EXPECT_EQ(full.y2, 25);
}

// The code is set right-aligned in three places after "# ", so 7 gets two more spaces in front
// while 216 and 1300 get none.
TEST_F(HaltTest, UnlistedCodeShowsUndefinedError) {
  EXPECT_EQ(HaltWith(7, "No database in use [GoTop]  WorkArea = 1"), 7);
  ExpectBand({"", "Program halted.", "Error #   7 (Undefined error)",
              "No database in use [GoTop]  WorkArea = 1", std::string(80, '-')},
             6);
  EXPECT_EQ(ExitStatus(HaltCode()), 7);
}

// The idle callback runs when the wait finds no key. One call proves that "ab" did not satisfy the
// wait. The callback then supplies "xy": the x ends the wait and the y is thrown away. The notice
// takes a row of its own, so the band has seven rows instead of six.
TEST_F(HaltTest, WaitForKeyAddsTheNoticeAndWaitsForAFreshKey) {
  SetWaitForKey(true);
  platform::headless::FeedKeys("ab");  // typed before the halt: discarded
  int idle_calls = 0;
  std::string notice_row;
  platform::headless::SetIdle([&] {
    ++idle_calls;
    notice_row = RowText(4);
    platform::headless::FeedKeys("xy");
  });
  EXPECT_EQ(HaltWith(1300, "Unknown file [USE]"), 1300);
  EXPECT_EQ(idle_calls, 1);
  EXPECT_EQ(notice_row, Line("Press any key to continue."));
  EXPECT_FALSE(platform::KeyWaiting());  // the rest of the keys discarded
  ExpectBand({"", "Program halted.", "Error # 1300 (File format not supported)",
              "Unknown file [USE]", "Press any key to continue.", std::string(80, '-')},
             7);
  EXPECT_EQ(ExitStatus(HaltCode()), 255);
}

// With reporting off, SetError returns and leaves code and message for the caller to read and
// clear. Row 1 would hold "Program halted.", so its '#' characters show that no band was drawn.
// HaltCode stays 0 because recording an error is not a halt.
TEST_F(HaltTest, WithoutReportAtOnceTheCodeIsOnlyRecorded) {
  SetReportAtOnce(false);
  SetError(221, "Index file not open [FIND]");
  EXPECT_EQ(ErrorCode(), 221);
  EXPECT_EQ(ErrorMessage(), "Index file not open [FIND]");
  EXPECT_EQ(RowText(1), std::string(80, '#'));
  ClearError();
  EXPECT_EQ(ErrorCode(), 0);
  EXPECT_EQ(ErrorMessage(), "");
  SetReportAtOnce(true);
  ShowError();  // code 0: nothing
  EXPECT_EQ(RowText(1), std::string(80, '#'));
  EXPECT_EQ(HaltCode(), 0);
}

int handler_calls = 0;
void CountingHandler() {
  ++handler_calls;
}

// With a handler set, SetError calls it once and returns without throwing. The code stays readable
// afterwards, so the caller has to look at it to learn that something failed.
TEST_F(HaltTest, AnErrorHandlerReplacesTheBand) {
  handler_calls = 0;
  SetErrorHandler(CountingHandler);
  EXPECT_NO_THROW(SetError(215, "No database in use [GoTop]  WorkArea = 1"));
  EXPECT_EQ(handler_calls, 1);
  EXPECT_EQ(RowText(1), std::string(80, '#'));
  EXPECT_EQ(ErrorCode(), 215);
}

// The codes probe both sides of the limits: 1202 has its own text, 1203 and 1299 share one, 1300
// has its own again and 1301 has none. The trailing spaces in the texts for 227 and 1103 belong to
// the expected result.
TEST(ErrorTexts, CodesWithoutTextsAndRanges) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {7, "Undefined error"},
      {14, "Undefined error"},
      {0, "Undefined error"},
      {254, "Velmo internal error"},
      {227, "Insufficient disk space "},
      {1103, "Invalid Operation "},
      {1202, "Semaphore file error"},
      {1203, "Network Error"},
      {1299, "Network Error"},
      {1300, "File format not supported"},
      {1301, "Undefined error"},
      {101, "Disk write error (probable cause: not enough space on disk)."},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorText(c.code), c.text) << c.code;
}

// Codes outside 0 to 255 become 255 instead of losing their high bits. Cut to eight bits, 256
// would turn into 0 and look like success to the calling shell.
TEST(ErrorTexts, ExitStatusKeepsEightBits) {
  struct Case {
    int code, status;
  } cases[] = {{1, 1}, {215, 215}, {255, 255}, {256, 255}, {1300, 255}, {0, 0}, {-5, 255}};
  for (const Case& c : cases) EXPECT_EQ(ExitStatus(c.code), c.status) << c.code;
}

}  // namespace
}  // namespace errors
