// Reports on the real binary in tmux: a report into a file and its bytes, then the same report on
// the display, paged through and left with Esc, its temporary file gone afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tmux_session.h"

namespace e2e {
namespace {

// Repeats the line n times, each copy ended by CR LF as in the report file.
std::string Lines(int n, const std::string& line) {
  std::string all;
  for (int i = 0; i < n; ++i) all += line + "\r\n";
  return all;
}

// Looks only at the directory's top level, and the extension must be in capitals.
bool TempFileIn(const std::filesystem::path& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".TMP") return true;
  }
  return false;
}

TEST(ReportTmuxTest, ReportToAFileThenToTheDisplay) {
  if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  // A directory apart from the session's socket, settings and script, so that it holds only what
  // the program writes.
  std::filesystem::path books = tmux.dir() / "books";
  std::filesystem::create_directory(books);
  ASSERT_TRUE(tmux.Start("cd " + Quote(books.string()) + "\n" + Quote(ProgramPath()) +
                         "\necho \"rc=$?\"\necho END\n"));
  ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();
  tmux.SendKeys("A");
  tmux.SendText("Austen");
  // Moves from AUTHOR to TITLE, two fields down.
  tmux.SendKeys("Enter Enter");
  tmux.SendText("emma");
  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("TITLE: EMMA")) << tmux.Capture();

  tmux.SendKeys("R");
  ASSERT_TRUE(tmux.WaitFor("WordPerfect")) << tmux.Capture();
  tmux.SendKeys("F");
  ASSERT_TRUE(tmux.WaitFor("Filename:")) << tmux.Capture();
  tmux.SendText("list");
  tmux.SendKeys("Enter");
  std::filesystem::path list = books / "LIST.TXT";
  std::string report;
  // The file is polled while it is being written. A report also begins with these three bytes, so
  // the size must exceed 3 before they count as its end.
  ASSERT_TRUE(TmuxSession::WaitUntil([&] {
    report = ReadFile(list);
    return report.size() > 3 && report.substr(report.size() - 3) == "\f\r\n";
  })) << report;
  // Five lines of one blank follow the form feed, then a left margin of five. Values are padded to
  // 50 characters: Austen has 6 and gets 44 blanks, EMMA has 4 and gets 46.
  std::string start =
      "\f\r\n" + Lines(5, " ") + "     Author.....: Austen" + std::string(44, ' ') + "\r\n";
  EXPECT_EQ(report.substr(0, start.size()), start);
  EXPECT_NE(report.find("     Title......: EMMA" + std::string(46, ' ') + "\r\n"),
            std::string::npos);
  EXPECT_NE(report.find("        Total Items: 1\r\n"), std::string::npos);

  ASSERT_TRUE(tmux.WaitFor("Send report to screen, printer, or file")) << tmux.Capture();
  tmux.SendKeys("R");
  ASSERT_TRUE(tmux.WaitFor("WordPerfect")) << tmux.Capture();
  tmux.SendKeys("D");
  ASSERT_TRUE(tmux.WaitFor("Author.....: Austen")) << tmux.Capture();
  // The temporary file must exist while the display is open, or its absence after Esc would prove
  // nothing.
  EXPECT_TRUE(TempFileIn(books));
  tmux.SendKeys("PageDown");
  ASSERT_TRUE(tmux.WaitFor("Collection Summary:")) << tmux.Capture();
  tmux.SendKeys("Escape");
  // Wait for the prompt before looking at the directory, since sending a key returns before the
  // program has acted on it.
  ASSERT_TRUE(tmux.WaitFor("Send report to screen, printer, or file")) << tmux.Capture();
  EXPECT_FALSE(TempFileIn(books));

  tmux.SendKeys("Q");
  ASSERT_TRUE(tmux.WaitFor("Are you sure you want to quit?")) << tmux.Capture();
  tmux.SendKeys("Y");
  // The script echoes END after the exit status, so once END shows, the rc line has been printed
  // too.
  ASSERT_TRUE(tmux.WaitFor("END")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("rc=0"), std::string::npos) << tmux.Capture();
}

}  // namespace
}  // namespace e2e
