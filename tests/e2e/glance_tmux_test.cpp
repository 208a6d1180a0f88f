// Shift+F3 on the real binary in tmux, over the thirty books of the fixture imported as CSV: the
// figures and bars as the terminal shows them, a group by its letter, and Esc back to the book.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/thirty_books.h"
#include "tmux_session.h"

namespace e2e {
namespace {

std::string Blocks(int n) {
  std::string bar;
  for (int i = 0; i < n; ++i) bar += "\xE2\x96\x88";  // U+2588, code page 437's 219
  return bar;
}

TEST(GlanceTmuxTest, ShiftF3ShowsTheFiguresAndEscGoesBackToTheBook) {
  if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  std::ofstream(tmux.dir() / "books.csv", std::ios::binary) << test_support::ThirtyBooksCsv();
  ASSERT_TRUE(tmux.Start(Quote(ProgramPath()) + " import csv books.csv\n" + Quote(ProgramPath()) +
                         "\necho \"rc=$?\"\necho END\n"));
  ASSERT_TRUE(tmux.WaitFor("AUTHOR: Austen")) << tmux.Capture();

  tmux.SendKeys("S-F3");
  // The frame grows from the centre; the group's rows are drawn last.
  ASSERT_TRUE(tmux.WaitFor("$7.00")) << tmux.Capture();
  std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("\xE2\x95\x90[ The Collection at a Glance ]\xE2\x95\x90"),
            std::string::npos);
  for (const std::string& row : {
           "\xE2\x95\x91 Books.........: 30" + std::string(29, ' ') + "Out on loan...: 5",
           std::string("\xE2\x95\x91 Total value...: $1,539.25"),
           "\xE2\x95\x91 Poetry                            10            $820.50 " + Blocks(20) +
               " \xE2\x95\x91",
           "\xE2\x95\x91 History                            6            $225.50 " + Blocks(12) +
               std::string(9, ' ') + "\xE2\x95\x91",
       }) {
    EXPECT_NE(screen.find(row), std::string::npos) << row << "\n" << screen;
  }

  tmux.SendKeys("l");
  // Shelf B: 8 books of the longest row's 12, 27 half cells.
  ASSERT_TRUE(tmux.WaitFor("\xE2\x95\x91 Shelf B                            8          $1,085.00 " +
                           Blocks(13) + "\xE2\x96\x8C" + std::string(7, ' ') + "\xE2\x95\x91"))
      << tmux.Capture();

  tmux.SendKeys("Escape");
  ASSERT_TRUE(tmux.WaitFor("[ Item # 1 of 30 ]")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("Collection at a Glance"), std::string::npos) << tmux.Capture();
  tmux.SendKeys("Q");
  ASSERT_TRUE(tmux.WaitFor("Are you sure you want to quit?")) << tmux.Capture();
  tmux.SendKeys("Y");
  ASSERT_TRUE(tmux.WaitFor("END")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("rc=0"), std::string::npos) << tmux.Capture();
}

}  // namespace
}  // namespace e2e
