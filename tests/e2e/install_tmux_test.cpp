// The installed program in tmux: installed under a DESTDIR by the build's install rules and
// started from its bin/ in a catalogue directory elsewhere, Shift+F1 shows the installed manual
// from share/folianta/; a FO.DOC of the catalogue's own comes before it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tmux_session.h"

namespace e2e {
namespace {

// Installs the program into a staging folder, then runs it twice on one catalogue directory inside
// a single tmux session. The shell script given to the session pauses between the runs, and in
// that pause the test writes the catalogue's own FO.DOC, so the two runs differ in that file
// alone. Each key is sent only after the screen shows that the program is ready for it.
class InstallTmuxTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }

  // Returns once Y is sent, without waiting for the program to end, so the caller must wait for
  // what follows. A failed ASSERT leaves only this helper, not the test.
  void Quit() const {
    tmux.SendKeys("Q");
    ASSERT_TRUE(tmux.WaitFor("Are you sure you want to quit?")) << tmux.Capture();
    tmux.SendKeys("Y");
  }

  // The pane's row (from 1) as a line, empty when the pane has fewer rows.
  std::string Row(int row) const {
    std::istringstream screen(tmux.Capture());
    std::string line;
    // Reads and drops the rows above the one asked for.
    for (int i = 0; i < row; ++i) {
      if (!std::getline(screen, line)) return "";
    }
    return line;
  }

  TmuxSession tmux;
};

TEST_F(InstallTmuxTest, InstalledProgramShowsTheInstalledManualUnlessTheCatalogueHasItsOwn) {
  const std::filesystem::path root = tmux.dir() / "stage";
  RunResult install =
      RunShell("DESTDIR=" + Quote(root.string()) + " " + Quote(FOLIANTA_CMAKE) + " --install " +
               Quote(FOLIANTA_BUILD_DIR) + " --prefix /usr/local --component program 2>&1");
  ASSERT_EQ(install.status, 0) << install.output;
  const std::filesystem::path program = root / "usr/local/bin/folianta";
  ASSERT_TRUE(std::filesystem::exists(root / "usr/local/share/folianta/FO.DOC"));
  // The manual must not lie beside the program, or the first run would not prove that it is found
  // in share.
  ASSERT_FALSE(std::filesystem::exists(root / "usr/local/bin/FO.DOC"));

  const std::filesystem::path books = tmux.dir() / "books";
  std::filesystem::create_directory(books);
  std::string run = "cd " + Quote(books.string()) + "\n" + Quote(program.string()) + "\n";
  // The second run is held until Go("again") is called.
  ASSERT_TRUE(tmux.Start(run + tmux.WaitForGo("again") + run + "echo END\n"));
  ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();
  tmux.SendKeys("S-F1");
  ASSERT_TRUE(tmux.WaitFor("To search, enter topic letter")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("FOLIANTA II  -  THE USER'S MANUAL"), std::string::npos)
      << tmux.Capture();
  tmux.SendKeys("a");
  // Both rows are checked in a repeated wait, as the screen may be only partly redrawn when first
  // captured.
  EXPECT_TRUE(tmux.WaitUntil([&] {
    return Row(4).rfind("  A - About Folianta II and this manual", 0) == 0 &&
           Row(6).rfind("    Folianta II keeps the catalogue of one person's books", 0) == 0;
  })) << tmux.Capture();
  tmux.SendKeys("Escape");
  ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();
  Quit();
  ASSERT_TRUE(tmux.WaitFor("Normal Shutdown")) << tmux.Capture();

  // The stream closes with the statement, so the file is complete before the second run is
  // released.
  std::ofstream(books / "FO.DOC") << "                     THE CATALOGUE'S OWN NOTES\r\n"
                                  << "\r\nA - Shelves\r\n";
  tmux.Go("again");
  ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();
  tmux.SendKeys("S-F1");
  EXPECT_TRUE(tmux.WaitFor("THE CATALOGUE'S OWN NOTES")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("THE USER'S MANUAL"), std::string::npos) << tmux.Capture();
  tmux.SendKeys("Escape");
  ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();
  Quit();
  EXPECT_TRUE(tmux.WaitFor("END")) << tmux.Capture();
}

}  // namespace
}  // namespace e2e
