// The settings and the manual on the real binary in tmux: F4 changes the left margin, the file is
// written, the next report uses it and the next start reads it back; Shift+F1 shows the shipped
// manual and jumps to a chapter by its letter.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tmux_session.h"

namespace e2e {
namespace {

class SettingsTmuxTest : public testing::Test {
 protected:
  void SetUp() override {
    if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }


  void Quit() const {
    tmux.SendKeys("Q");
    ASSERT_TRUE(tmux.WaitFor("Are you sure you want to quit?")) << tmux.Capture();
    tmux.SendKeys("Y");
  }

  TmuxSession tmux;
};

TEST_F(SettingsTmuxTest, LeftMarginChangedWithF4ShiftsTheReportAndIsReadAtTheNextStart) {
  std::filesystem::path books = tmux.dir() / "books";
  std::filesystem::create_directory(books);
  std::string run = "cd " + Quote(books.string()) + "\nunset NO_COLOR\n" + Quote(ProgramPath()) +
                    "\necho \"rc=$?\"\n";
  ASSERT_TRUE(tmux.Start(run + tmux.WaitForGo("again") + run + "echo END\n"));
  ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();

  tmux.SendKeys("F4");
  ASSERT_TRUE(tmux.WaitFor("Left Margin (characters):  5")) << tmux.Capture();
  tmux.SendKeys("Enter Enter");  // port and top margin as they are
  tmux.SendText("10");           // fills the field and moves on
  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("Main screen background?")) << tmux.Capture();
  tmux.SendKeys("3");
  ASSERT_TRUE(tmux.WaitUntil([&] {
    return tmux.Capture().find("background?") == std::string::npos;
  })) << tmux.Capture();
  // The screen loses the box (a tick flushes it) before the file is written: wait for the file.
  const std::string saved = "0\r\n5\r\n10\r\n60\r\n$\r\n      ISBN\r\nMedia Type\r\n3\r\n";
  tmux.WaitUntil([&] { return ReadFile(books / "FO.CFG") == saved; });
  EXPECT_EQ(ReadFile(books / "FO.CFG"), saved);

  // A report to a file uses the new margin at once: every line of text starts with ten blanks.
  tmux.SendKeys("A");
  tmux.SendText("Austen");
  tmux.SendKeys("Enter Enter");
  tmux.SendText("emma");
  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("TITLE: EMMA")) << tmux.Capture();
  tmux.SendKeys("R");
  ASSERT_TRUE(tmux.WaitFor("WordPerfect")) << tmux.Capture();
  tmux.SendKeys("F");
  ASSERT_TRUE(tmux.WaitFor("Filename:")) << tmux.Capture();
  tmux.SendText("margin");
  tmux.SendKeys("Enter");
  std::string report;
  ASSERT_TRUE(tmux.WaitUntil([&] {
    report = ReadFile(books / "MARGIN.TXT");
    return report.size() > 3 && report.substr(report.size() - 3) == "\f\r\n";
  })) << report;
  int text_lines = 0;
  for (size_t start = 0, end; (end = report.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    std::string line = report.substr(start, end - start);
    if (line.find_first_not_of(" \f") == std::string::npos) continue;
    ++text_lines;
    EXPECT_EQ(line.substr(0, 10), std::string(10, ' ')) << line;
  }
  EXPECT_GT(text_lines, 20) << report;
  EXPECT_NE(report.find("\r\n" + std::string(10, ' ') + "Author.....: Austen "), std::string::npos)
      << report;
  ASSERT_TRUE(tmux.WaitFor("Send report to screen, printer, or file")) << tmux.Capture();
  Quit();
  ASSERT_TRUE(tmux.WaitFor("rc=0")) << tmux.Capture();

  tmux.Go("again");
  ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();
  // The new background: green (SGR 42) behind the book screen.
  EXPECT_NE(tmux.Capture(true).find("42m"), std::string::npos);
  tmux.SendKeys("F4");
  EXPECT_TRUE(tmux.WaitFor("Left Margin (characters): 10")) << tmux.Capture();
  tmux.SendKeys("Escape");
  ASSERT_TRUE(tmux.WaitFor("Main screen background?")) << tmux.Capture();
  tmux.SendKeys("3");
  ASSERT_TRUE(tmux.WaitUntil([&] {
    return tmux.Capture().find("background?") == std::string::npos;
  })) << tmux.Capture();
  Quit();
  EXPECT_TRUE(tmux.WaitFor("END")) << tmux.Capture();
  EXPECT_EQ(ReadFile(books / "FO.CFG"),
            "0\r\n5\r\n10\r\n60\r\n$\r\n      ISBN\r\nMedia Type\r\n3\r\n");
}

TEST_F(SettingsTmuxTest, ManualJumpsToAChapter) {
  const std::filesystem::path source = FOLIANTA_SOURCE_DIR;
  std::filesystem::copy_file(source / "docs" / "FO.DOC", tmux.dir() / "FO.DOC");
  ASSERT_TRUE(tmux.Start(Quote(ProgramPath()) + "\necho END\n"));
  ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();
  tmux.SendKeys("S-F1");
  ASSERT_TRUE(tmux.WaitFor("To search, enter topic letter")) << tmux.Capture();
  tmux.SendKeys("p");
  EXPECT_TRUE(tmux.WaitUntil([&] {
    std::string screen = tmux.Capture();
    size_t row4 = 0;
    for (int i = 0; i < 3; ++i) row4 = screen.find('\n', row4) + 1;
    return screen.compare(row4, 40, "  P - Settings (F4) and the file FO.CFG\n") == 0;
  })) << tmux.Capture();
  tmux.SendKeys("Escape");
  ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();
  Quit();
  EXPECT_TRUE(tmux.WaitFor("END")) << tmux.Capture();
}

}  // namespace
}  // namespace e2e
