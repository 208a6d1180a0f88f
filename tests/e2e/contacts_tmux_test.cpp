// F10 on the real binary in tmux: while a book is added, the seed contact is picked from the
// chooser and its name pasted into SOURCE, and the finished book carries it into FO.DBF.
#include <gtest/gtest.h>

#include <string>

#include "tmux_session.h"

namespace e2e {
namespace {

TEST(ContactsTmuxTest, F10PastesTheSeedContactIntoSourceAndTheBookKeepsIt) {
  if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(Quote(ProgramPath()) + "\necho \"rc=$?\"\necho END\n"));
  ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();

  tmux.SendKeys("A");
  tmux.SendText("Tolkien");
  // From AUTHOR down to SOURCE, the ninth field.
  tmux.SendKeys("Enter Enter Enter Enter Enter Enter Enter Enter");
  tmux.SendKeys("F10");
  ASSERT_TRUE(tmux.WaitFor("[ <Enter> to Select, <Esc> to Add or Quit ]")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("Quillfeather, Marian : Folianta Antiquarian Books"),
            std::string::npos)
      << tmux.Capture();
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitFor("[ Edit Contact ]")) << tmux.Capture();
  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("SOURCE: Marian Quillfeather, Folianta Antiquarian Books"))
      << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("[ Edit Contact ]"), std::string::npos);
  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("[ Item # 1 of 1 ]")) << tmux.Capture();
  tmux.SendKeys("Q");
  ASSERT_TRUE(tmux.WaitFor("Are you sure you want to quit?")) << tmux.Capture();
  tmux.SendKeys("Y");
  ASSERT_TRUE(tmux.WaitFor("END")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("rc=0"), std::string::npos) << tmux.Capture();

  RunResult rows = RunShell("cd " + Quote(tmux.dir().string()) +
                            " && /usr/bin/python3 -c \"import dbfread; "
                            "print([(r['AUTHOR'], r['SOURCE']) for r in dbfread.DBF('FO.DBF')])\"");
  EXPECT_EQ(rows.output, "[('Tolkien', 'Marian Quillfeather, Folianta Antiquarian Books')]\n");
}

}  // namespace
}  // namespace e2e
