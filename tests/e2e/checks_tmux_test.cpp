// The book form's checks on the real binary in tmux: a book whose ISBN-13 is another's ISBN-10
// is announced before it is written, N goes back into the form with the text kept, Y saves; and
// a wrong check digit in the ISBN field keeps the cursor there until it is put right.
#include <gtest/gtest.h>

#include <string>

#include "tmux_session.h"

namespace e2e {
namespace {

class ChecksTmuxTest : public testing::Test {
 protected:
  void SetUp() override {
    if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(tmux.Start(Quote(ProgramPath()) + "\necho \"rc=$?\"\necho END\n"));
    ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();
  }

  // Author, title, then down to the ISBN field (the eighteenth) and the number.
  void TypeBook(const std::string& author, const std::string& title, const std::string& isbn) {
    tmux.SendKeys("A");
    ASSERT_TRUE(tmux.WaitFor("Add new book to file")) << tmux.Capture();
    tmux.SendText(author);
    tmux.SendKeys("Enter Enter");
    tmux.SendText(title);
    for (int i = 0; i < 15; ++i) tmux.SendKeys("Enter");
    tmux.SendText(isbn);
  }

  void Quit() {
    tmux.SendKeys("Q");
    ASSERT_TRUE(tmux.WaitFor("Are you sure you want to quit?")) << tmux.Capture();
    tmux.SendKeys("Y");
    ASSERT_TRUE(tmux.WaitFor("END")) << tmux.Capture();
    EXPECT_NE(tmux.Capture().find("rc=0"), std::string::npos) << tmux.Capture();
  }

  std::string Books() const {
    return RunShell(
               "cd " + Quote(tmux.dir().string()) +
               " && /usr/bin/python3 -c \"import dbfread; "
               "print([(r['AUTHOR'], r['TITLE'], r['KEY1']) for r in dbfread.DBF('FO.DBF')])\"")
        .output;
  }

  TmuxSession tmux;
};

TEST_F(ChecksTmuxTest, TheIsbn13OfABooksIsbn10IsAnnouncedNKeepsTheFormYSaves) {
  TypeBook("Sagan, Carl", "Cosmos", "0-394-50294-9");
  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("[ Item # 1 of 1 ]")) << tmux.Capture();

  TypeBook("Carl Sagan", "Cosmos (Book club edition)", "978-0-394-50294-6");
  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("Already in the catalogue: COSMOS by Sagan, Carl (Item # 1)."))
      << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("Save anyway? [y/n]"), std::string::npos) << tmux.Capture();

  tmux.SendKeys("n");
  ASSERT_TRUE(tmux.WaitUntil([&] {
    return tmux.Capture().find("Save anyway?") == std::string::npos;
  })) << tmux.Capture();
  std::string form = tmux.Capture();
  EXPECT_NE(form.find("AUTHOR: Carl Sagan"), std::string::npos) << form;
  EXPECT_NE(form.find("TITLE: COSMOS (BOOK CLUB EDITION)"), std::string::npos) << form;
  EXPECT_NE(form.find("ISBN: 978-0-394-50294-6"), std::string::npos) << form;
  EXPECT_NE(form.find("[ Item # 1 of 1 ]"), std::string::npos) << "nothing written yet\n" << form;

  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("Save anyway? [y/n]")) << tmux.Capture();
  tmux.SendKeys("y");
  ASSERT_TRUE(tmux.WaitFor("[ Item # 2 of 2 ]")) << tmux.Capture();
  Quit();
  EXPECT_EQ(Books(),
            "[('Sagan, Carl', 'COSMOS', '0-394-50294-9'), "
            "('Carl Sagan', 'COSMOS (BOOK CLUB EDITION)', '978-0-394-50294-6')]\n");
}

TEST_F(ChecksTmuxTest, AWrongCheckDigitKeepsTheCursorInTheFieldUntilItIsRight) {
  TypeBook("Sagan, Carl", "Contact", "0-671-43400-5");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitFor("ISBN check digit should be 4. Keep as typed? [y/n]")) << tmux.Capture();
  tmux.SendKeys("n");
  ASSERT_TRUE(tmux.WaitUntil([&] {
    return tmux.Capture().find("Keep as typed?") == std::string::npos;
  })) << tmux.Capture();
  // Still in the ISBN field: Backspace takes the last digit, and the right one ends the form.
  tmux.SendKeys("End BSpace");
  tmux.SendText("4");
  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("[ Item # 1 of 1 ]")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("Keep as typed?"), std::string::npos) << tmux.Capture();
  Quit();
  EXPECT_EQ(Books(), "[('Sagan, Carl', 'CONTACT', '0-671-43400-4')]\n");
}

}  // namespace
}  // namespace e2e
