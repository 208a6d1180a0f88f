// The catalogue on the real binary in tmux, typed as a user would: the first start, adding,
// paging, ordering, finding, marking and quitting; a start over an index that another program
// made stale; a run ended by a signal inside a form and the start after it; and a start in a
// directory the user may not write to.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <string>

#include "tmux_session.h"

namespace e2e {
namespace {

// Found on the screen, this line shows that the main menu is up; missing after the exit, it shows
// that the terminal has left the program's screen.
constexpr const char* kMenu =
    " Next Prev Top Bot Order Search Find Limit Edit Add Del View Report Clean Quit";

// Every test drives its own tmux session. A skip in SetUp keeps the test body from running, so the
// bodies may rely on the program path and tmux being there.
class CatalogueTmuxTest : public testing::Test {
 protected:
  void SetUp() override {
    if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }


  // Runs the program in dir (relative to the session directory) between two `stty -a`.
  std::string RunLine(const std::string& dir, const std::string& prefix = "") const {
    // The before and after files get absolute paths because the script has changed to dir by then.
    // The prefix goes in unquoted, so it can be a variable assignment or a wrapper command. END is
    // echoed last: once it shows, the exit code is printed and the second stty has finished.
    return "cd " + Quote((tmux.dir() / dir).string()) + "\n" + "stty -a > " +
           Quote((tmux.dir() / "before").string()) + "\n" + prefix + Quote(ProgramPath()) +
           "\necho \"rc=$?\"\nstty -a > " + Quote((tmux.dir() / "after").string()) + "\necho END\n";
  }

  void Type(const std::string& text) const { tmux.SendText(text); }

  // Call this after END has appeared, or the after file may still be missing or half written. The
  // cursor is asked of tmux because stty knows only the line settings and not whether the cursor
  // is visible.
  void ExpectTerminalRestored() const {
    std::string before = ReadFile(tmux.dir() / "before");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(before, ReadFile(tmux.dir() / "after"));
    EXPECT_EQ(tmux.Tmux("display -p -t main '#{cursor_flag}'").output, "1\n");
  }

  TmuxSession tmux;
};

// A from of npos finds nothing and gives npos again, so in a chain of searches one missing text
// makes the later ones fail too.
size_t Find(const std::string& text, const std::string& what, size_t from = 0) {
  return text.find(what, from);
}

TEST_F(CatalogueTmuxTest, FirstStartInALowerCaseDirectoryAddPageFindMarkAndQuit) {
  std::filesystem::create_directory(tmux.dir() / "my books");
  // The script stops at the gate until pipe-pane is attached. Without it the program could print
  // its start-up lines before the recording begins, and the full-screen display would then hide
  // them from Capture.
  ASSERT_TRUE(tmux.Start(tmux.WaitForGo("go") + RunLine("my books")));
  tmux.Tmux("pipe-pane -t main -o " + Quote("cat >> " + (tmux.dir() / "output").string()));
  tmux.Go("go");
  ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();
  std::string screen = tmux.Capture();
  EXPECT_NE(Find(screen, "[ Item # 0 of 0 ]"), std::string::npos) << screen;
  EXPECT_NE(Find(screen, "Folianta II - ORVA v2.1"), std::string::npos);
  EXPECT_NE(Find(screen, kMenu), std::string::npos);
  EXPECT_NE(Find(screen, "F1 = Help"), std::string::npos);

  // The start-up lines reached the terminal, in their order.
  std::string output = ReadFile(tmux.dir() / "output");
  // Each search starts at the hit before it, so the three checks prove the order of the lines as
  // well as their presence.
  size_t fo = Find(output, "Creating FO.DBF...");
  size_t want = Find(output, "Creating WANT.DBF...", fo);
  size_t contact = Find(output, "Creating CONTACT.DBF...", want);
  EXPECT_NE(fo, std::string::npos);
  EXPECT_NE(want, std::string::npos);
  EXPECT_NE(contact, std::string::npos);
  EXPECT_NE(Find(output, "Indexing database..."), std::string::npos);

  tmux.SendKeys("A");
  Type("Tolkien");
  // Two Enters, because one field lies between AUTHOR and TITLE. Ctrl+W then saves the form from
  // whatever field it is in.
  tmux.SendKeys("Enter Enter");
  Type("the hobbit");
  tmux.SendKeys("Enter");
  Type("Fantasy");
  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("TITLE: THE HOBBIT")) << tmux.Capture();
  tmux.SendKeys("A");
  Type("Austen");
  tmux.SendKeys("Enter Enter");
  Type("emma");
  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("[ Item # 2 of 2 ]")) << tmux.Capture();

  // Austen, added last, comes first in author order: Up stays there, Down goes to Tolkien.
  tmux.SendKeys("Up");
  tmux.SendKeys("Down");
  ASSERT_TRUE(tmux.WaitFor("AUTHOR: Tolkien")) << tmux.Capture();

  tmux.SendKeys("O");
  ASSERT_TRUE(tmux.WaitFor("Put books in order by?")) << tmux.Capture();
  // The order chosen here also decides what Find asks for: after T the prompt wants a title. The
  // typed em is matched without regard to case as the start of EMMA.
  tmux.SendKeys("T");
  tmux.SendKeys("F");
  ASSERT_TRUE(tmux.WaitFor("[ Enter Title to find. ]")) << tmux.Capture();
  Type("em");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitFor("TITLE: EMMA")) << tmux.Capture();
  tmux.SendKeys("F");
  Type("zz");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitFor("\"ZZ\" not found.")) << tmux.Capture();
  tmux.SendKeys("Space");
  // WaitFor can only wait for text to appear; for text that has to go away the screen is polled
  // until the search fails.
  ASSERT_TRUE(TmuxSession::WaitUntil([&] {
    return Find(tmux.Capture(), "not found") == std::string::npos;
  })) << tmux.Capture();
  // A failed find must leave the user on the book shown before it.
  EXPECT_NE(Find(tmux.Capture(), "TITLE: EMMA"), std::string::npos);

  // D is a toggle: the first press marks the book and the second lifts the mark. The book has to
  // be unmarked again for the table check at the end to list it.
  tmux.SendKeys("D");
  ASSERT_TRUE(tmux.WaitFor("DELETED")) << tmux.Capture();
  tmux.SendKeys("D");
  ASSERT_TRUE(TmuxSession::WaitUntil([&] {
    return Find(tmux.Capture(), "DELETED") == std::string::npos;
  })) << tmux.Capture();

  tmux.SendKeys("Q");
  ASSERT_TRUE(tmux.WaitFor("Are you sure you want to quit?")) << tmux.Capture();
  // N must lead back to a working menu, which the second Q proves by bringing up the question
  // again.
  tmux.SendKeys("N");
  ASSERT_TRUE(TmuxSession::WaitUntil([&] {
    return Find(tmux.Capture(), "Are you sure") == std::string::npos;
  })) << tmux.Capture();
  tmux.SendKeys("Q");
  ASSERT_TRUE(tmux.WaitFor("Are you sure you want to quit?")) << tmux.Capture();
  tmux.SendKeys("Y");
  ASSERT_TRUE(tmux.WaitFor("END")) << tmux.Capture();

  screen = tmux.Capture();
  // Comparing positions shows that the closing box is printed whole and in order on the normal
  // screen, ahead of the shell's rc line.
  size_t top = Find(screen, "╒═════════════════════════╕");
  ASSERT_NE(top, std::string::npos) << screen;
  EXPECT_LT(top, Find(screen, "│     Normal Shutdown     │"));
  EXPECT_LT(Find(screen, "Normal Shutdown"), Find(screen, "│     Folianta II  2.1    │"));
  EXPECT_LT(Find(screen, "Folianta II  2.1"), Find(screen, "╘═════════════════════════╛"));
  EXPECT_LT(Find(screen, "╘"), Find(screen, "rc=0")) << screen;
  EXPECT_EQ(Find(screen, kMenu), std::string::npos) << "still on the alternate screen";
  ExpectTerminalRestored();

  // An independent reader checks the file itself. It gives the records in the order they were
  // added, so Tolkien comes first although Austen leads in author order, and it passes over
  // records marked as deleted.
  RunResult rows = RunShell("cd " + Quote((tmux.dir() / "my books").string()) +
                            " && /usr/bin/python3 -c \"import dbfread; "
                            "print([(r['AUTHOR'], r['TITLE']) for r in dbfread.DBF('FO.DBF')])\"");
  EXPECT_EQ(rows.output, "[('Tolkien', 'THE HOBBIT'), ('Austen', 'EMMA')]\n");
}

TEST_F(CatalogueTmuxTest, EditLimitSearchAndCleanAsAUserTypesThem) {
  std::filesystem::create_directory(tmux.dir() / "cat");
  ASSERT_TRUE(tmux.Start(RunLine("cat")));
  ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();
  // The lengths 6, 7 and 8 give the authors Writer 6, Writer 7 and Writer 8, so the three books
  // differ. Three Enters lead from AUTHOR to SUBJECT.
  for (std::string subject : {"Poetry", "History", "Epoetics"}) {
    tmux.SendKeys("A");
    Type("Writer " + std::to_string(subject.size()));
    tmux.SendKeys("Enter Enter Enter");
    Type(subject);
    tmux.SendKeys("C-w");
    ASSERT_TRUE(tmux.WaitFor("SUBJECT: " + subject)) << tmux.Capture();
  }

  // Edit: the year takes digits only.
  tmux.SendKeys("E Enter Enter Enter Enter Enter Enter");
  // The form is open on Epoetics, the book added last. The x is refused and the digits around it
  // join up to 1984.
  Type("19x84");
  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("YEAR: 1984")) << tmux.Capture();

  // Limit in subject order: the history book is hidden.
  tmux.SendKeys("O");
  ASSERT_TRUE(tmux.WaitFor("Put books in order by?")) << tmux.Capture();
  tmux.SendKeys("S L");
  ASSERT_TRUE(tmux.WaitFor("[ Enter Subject filter value. ]")) << tmux.Capture();
  // The limit matches anywhere in the subject and ignores case, so poe keeps Epoetics and Poetry.
  // In subject order History lies between them, and Down has to step over it.
  Type("poe");
  tmux.SendKeys("Enter Home");
  ASSERT_TRUE(tmux.WaitFor("SUBJECT: Epoetics")) << tmux.Capture();
  tmux.SendKeys("Down");
  ASSERT_TRUE(tmux.WaitFor("SUBJECT: Poetry")) << tmux.Capture();
  // Down on the last match must stay there. Had it moved on, Up would come back to Poetry instead
  // of reaching Epoetics.
  tmux.SendKeys("Down Up");
  ASSERT_TRUE(tmux.WaitFor("SUBJECT: Epoetics")) << tmux.Capture();
  tmux.SendKeys("L Escape");  // an empty limit lifts it
  tmux.SendKeys("Home Down");
  ASSERT_TRUE(tmux.WaitFor("SUBJECT: History")) << tmux.Capture();

  // Search every field: Yes to the end comes back to the last match.
  tmux.SendKeys("S");
  ASSERT_TRUE(tmux.WaitFor("[ Enter text to find. All fields will be searched. ]"))
      << tmux.Capture();
  // The hits are expected in the order the books were added, Poetry before Epoetics, although the
  // catalogue is still in subject order.
  Type("poe");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitFor("Continue searching?")) << tmux.Capture();
  EXPECT_NE(Find(tmux.Capture(), "SUBJECT: Poetry"), std::string::npos) << tmux.Capture();
  tmux.SendKeys("Y");
  ASSERT_TRUE(tmux.WaitFor("SUBJECT: Epoetics")) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitFor("Continue searching?")) << tmux.Capture();
  tmux.SendKeys("Y");
  ASSERT_TRUE(tmux.WaitFor("\"POE\" not found again.")) << tmux.Capture();
  tmux.SendKeys("Space");

  // Del and Clean remove the book for good.
  tmux.SendKeys("D C");
  ASSERT_TRUE(tmux.WaitFor("Remove all records marked as deleted?")) << tmux.Capture();
  tmux.SendKeys("Y");
  ASSERT_TRUE(tmux.WaitFor("of 2 ]")) << tmux.Capture();
  tmux.SendKeys("Q Y");
  ASSERT_TRUE(tmux.WaitFor("END")) << tmux.Capture();
  EXPECT_NE(Find(tmux.Capture(), "rc=0"), std::string::npos) << tmux.Capture();
  ExpectTerminalRestored();

  RunResult rows = RunShell("cd " + Quote((tmux.dir() / "cat").string()) +
                            " && /usr/bin/python3 -c \"import dbfread; "
                            "print([(r['SUBJECT'], r['YEAR']) for r in dbfread.DBF('FO.DBF')])\"");
  // The year 1984 belonged to Epoetics and went with it, so both remaining years are empty.
  EXPECT_EQ(rows.output, "[('Poetry', ''), ('History', '')]\n");
}

// Pasted text never runs as commands, and Alt+A is no Esc: after "qy" pasted on the main menu and
// Alt+A the program still runs, and a long paste into Find fills only the prompt.
TEST_F(CatalogueTmuxTest, PastesFillOnlyThePromptAndAltAIsNoEsc) {
  std::filesystem::create_directory(tmux.dir() / "books");
  ASSERT_TRUE(tmux.Start(RunLine("books")));
  ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();
  tmux.SendKeys("A");
  Type("Austen");
  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("[ Item # 1 of 1 ]")) << tmux.Capture();
  // With -p tmux wraps the text in bracketed paste codes if the program has asked for them, which
  // lets it tell a paste from typed keys.
  auto paste = [&](const std::string& text) {
    tmux.Tmux("set-buffer -b clip " + Quote(text));
    tmux.Tmux("paste-buffer -p -b clip -t main");
  };
  // Typed, these two keys would quit the program. Alt+A reaches it as an Esc byte followed by a,
  // so a careless reading could see two keys. The Find prompt opening next shows that the menu is
  // still in charge.
  paste("qy");
  tmux.SendKeys("M-a");
  tmux.SendKeys("F");
  ASSERT_TRUE(tmux.WaitFor("[ Enter Author to find. ]")) << tmux.Capture();
  // The text is made of menu letters, so any part that leaked out of the prompt would act as
  // commands. 43 copies of 7 characters make 301, cut to 300.
  std::string text;
  while (text.size() < 300) text += "qycead ";
  text.resize(300);
  paste(text);
  // The prompt holds 50 characters and shows them in capitals. Seven copies and one q make 50, so
  // the expected text ends in a letter and not in a blank.
  std::string prompt;
  for (char c : text.substr(0, 50)) prompt += static_cast<char>(std::toupper(c));
  ASSERT_TRUE(tmux.WaitFor(prompt)) << tmux.Capture();
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitFor("\"" + prompt + "\" not found.")) << tmux.Capture();
  tmux.SendKeys("Space");
  ASSERT_TRUE(TmuxSession::WaitUntil([&] {
    return Find(tmux.Capture(), "not found") == std::string::npos;
  })) << tmux.Capture();
  // Still one book and the normal menu: the 250 characters that did not fit were dropped and not
  // kept for later.
  EXPECT_NE(Find(tmux.Capture(), "[ Item # 1 of 1 ]"), std::string::npos) << tmux.Capture();
  tmux.SendKeys("Q");
  ASSERT_TRUE(tmux.WaitFor("Are you sure you want to quit?")) << tmux.Capture();
  tmux.SendKeys("Y");
  ASSERT_TRUE(tmux.WaitFor("rc=0")) << tmux.Capture();
}

TEST_F(CatalogueTmuxTest, AnIndexMadeStaleByAnotherProgramIsRebuilt) {
  std::filesystem::create_directory(tmux.dir() / "cat");
  std::string second = RunLine("cat");
  // The first run is started bare, without rc or END lines, so those texts can only come from the
  // second run. The gate between the two leaves time to change the table while no program has it
  // open.
  ASSERT_TRUE(tmux.Start("cd " + Quote((tmux.dir() / "cat").string()) + "\n" +
                         Quote(ProgramPath()) + "\n" + tmux.WaitForGo("go") + second));
  ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();
  for (const char* author : {"Bronte", "Christie"}) {
    tmux.SendKeys("A");
    Type(author);
    tmux.SendKeys("C-w");
    ASSERT_TRUE(tmux.WaitFor(std::string("AUTHOR: ") + author)) << tmux.Capture();
  }
  tmux.SendKeys("Q");
  ASSERT_TRUE(tmux.WaitFor("Are you sure you want to quit?")) << tmux.Capture();
  tmux.SendKeys("Y");
  ASSERT_TRUE(tmux.WaitFor("Normal Shutdown")) << tmux.Capture();

  // dbfadd takes one value for each field in order, 26 here. The quoted '' reaches it as an empty
  // argument; a mere gap would vanish in the shell and shift all later values.
  std::string values = " Austen '' EMMA";
  for (int i = 0; i < 7; ++i) values += " ''";
  values += " 0 0 20240315 20240315";
  for (int i = 0; i < 11; ++i) values += " ''";
  values += " F";
  // dbfadd appends to the table alone, so the index still knows two books while the table has
  // three. Its own output is thrown away, leaving just the exit status to compare.
  ASSERT_EQ(RunShell("cd " + Quote((tmux.dir() / "cat").string()) + " && dbfadd FO.DBF" + values +
                     " >/dev/null; echo $?")
                .output,
            "0\n");
  tmux.Go("go");
  ASSERT_TRUE(tmux.WaitFor("of 3 ]")) << tmux.Capture();
  // Austen was appended last but sorts first. Reaching it with Home, and Bronte after it, needs an
  // index that includes the new record; the count of 3 alone would not show that.
  tmux.SendKeys("Home");
  ASSERT_TRUE(tmux.WaitFor("AUTHOR: Austen")) << tmux.Capture();
  tmux.SendKeys("Down");
  ASSERT_TRUE(tmux.WaitFor("AUTHOR: Bronte")) << tmux.Capture();
  tmux.SendKeys("Q");
  ASSERT_TRUE(tmux.WaitFor("Are you sure you want to quit?")) << tmux.Capture();
  tmux.SendKeys("Y");
  ASSERT_TRUE(tmux.WaitFor("END")) << tmux.Capture();
  EXPECT_NE(Find(tmux.Capture(), "rc=0"), std::string::npos) << tmux.Capture();
  ExpectTerminalRestored();
}

// Today's date as COUNTRY=049 writes it.
std::string GermanToday() {
  std::time_t now = std::time(nullptr);
  char text[16];
  // 15 March 2024 gives 15.03.2024: ten characters and the terminator, which fit into the 16.
  std::strftime(text, sizeof text, "%d.%m.%Y", std::localtime(&now));
  return text;
}

// SIGTERM while the add form is open: the terminal comes back as it was and the book added
// before is in the table with a header that counts it. The next start, under German country
// settings and over a book index overwritten with junk, rebuilds that index and shows the book
// with the umlauts typed, German dates and a decimal comma.
TEST_F(CatalogueTmuxTest, ASignalInAFormLeavesTheTablesForTheNextStart) {
  std::filesystem::create_directory(tmux.dir() / "cat");
  std::string pid_file = (tmux.dir() / "pid").string();
  // The inner shell writes its own pid and then becomes the program through exec, which keeps the
  // pid, so the signal hits the program and not a wrapper. RunLine puts the program path after
  // this prefix, where sh -c takes it as $0. The single quotes keep the outer shell from expanding
  // $$ itself.
  std::string record_pid = "sh -c 'echo $$ > " + pid_file + "; exec \"$0\"' ";
  ASSERT_TRUE(
      tmux.Start(RunLine("cat", record_pid) + tmux.WaitForGo("go") + RunLine("cat", "COUNTRY=049 ")));
  ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();
  tmux.SendKeys("A");
  Type("Müller, Jürgen");
  tmux.SendKeys("Enter Enter");
  Type("über alles");
  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("TITLE: ÜBER ALLES")) << tmux.Capture();
  tmux.SendKeys("A");
  Type("Unfinished");
  // Waiting for the echo makes sure that the form is open with text in it when the signal arrives.
  ASSERT_TRUE(tmux.WaitFor("AUTHOR: Unfinished")) << tmux.Capture();

  int pid = std::stoi(ReadFile(pid_file));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(tmux.WaitFor("END")) << tmux.Capture();
  // 143 is 128 plus 15, the number of SIGTERM.
  EXPECT_NE(Find(tmux.Capture(), "rc=143"), std::string::npos) << tmux.Capture();
  ExpectTerminalRestored();
  std::string dbf = "cd " + Quote((tmux.dir() / "cat").string()) +
                    " && /usr/bin/python3 -c \"import dbfread; print([(r['AUTHOR'], r['TITLE']) "
                    "for r in dbfread.DBF('FO.DBF', encoding='cp437')])\"";
  // Only the saved book is there, nothing of the open form. The umlauts are stored as CP437 bytes,
  // so the reader is told that encoding.
  EXPECT_EQ(RunShell(dbf).output, "[('Müller, Jürgen', 'ÜBER ALLES')]\n");

  std::ofstream(tmux.dir() / "cat" / "FOS.IND", std::ios::trunc) << std::string(300, '\x5A');
  tmux.Go("go");
  // The first run had no COUNTRY setting, so a date in this form can only come from the second
  // run.
  ASSERT_TRUE(tmux.WaitFor(GermanToday())) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitFor("AUTHOR: Müller, Jürgen")) << tmux.Capture();
  EXPECT_NE(Find(tmux.Capture(), "COST:      0,00 DATE: " + GermanToday()), std::string::npos)
      << tmux.Capture();
  tmux.SendKeys("O");
  ASSERT_TRUE(tmux.WaitFor("Put books in order by?")) << tmux.Capture();
  // S selects subject order and Home goes to the first book. The highlight stands on Order, and
  // two steps right pass Search and land on Find, whose hint names the order in use.
  tmux.SendKeys("S Home Right Right");
  ASSERT_TRUE(tmux.WaitFor("Find book by Subject")) << tmux.Capture();
  EXPECT_NE(Find(tmux.Capture(), "AUTHOR: Müller, Jürgen"), std::string::npos) << tmux.Capture();
  tmux.SendKeys("Q Y");
  // END is already on the screen from the first run and would be found at once. That run printed
  // rc=143, so rc=0 marks the end of the second.
  ASSERT_TRUE(TmuxSession::WaitUntil([&] {
    return Find(tmux.Capture(), "rc=0") != std::string::npos;
  })) << tmux.Capture();
  std::string index = ReadFile(tmux.dir() / "cat" / "FOS.IND");
  // 142 bytes with a different start, where 300 bytes of 0x5A had been, show that the file was
  // written anew.
  EXPECT_EQ(index.size(), 2u * 71u);
  EXPECT_EQ(index.substr(0, 2), "\x31\x54");
}

TEST_F(CatalogueTmuxTest, ADirectoryWithoutWritePermissionHaltsWithAClearMessage) {
  std::string prefix;
  // Root may write into a directory whatever its mode, so the program is run under another user
  // id, or the test is skipped where that cannot be done.
  if (geteuid() == 0) {
    if (RunShell("command -v setpriv >/dev/null 2>&1").status != 0) {
      GTEST_SKIP() << "running as root without setpriv: permissions would not stop the writes";
    }
    prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    // The other user must be able to pass through the session directory to reach locked.
    chmod(tmux.dir().c_str(), 0755);
    // Tried as the other user, this also fails if a directory on the way to the program is closed
    // to that user.
    if (RunShell(prefix + "test -x " + Quote(ProgramPath())).status != 0) {
      GTEST_SKIP() << "the program cannot be run by another user from " << ProgramPath();
    }
  }
  std::filesystem::create_directory(tmux.dir() / "locked");
  // Mode 0555 lets the program enter and list the directory but not create a file in it.
  chmod((tmux.dir() / "locked").c_str(), 0555);
  // The prefix covers the program alone; the shell writes before and after as the test's own user,
  // outside the locked directory.
  ASSERT_TRUE(tmux.Start(RunLine("locked", prefix)));
  ASSERT_TRUE(tmux.WaitFor("END")) << tmux.Capture();
  std::string screen = tmux.Capture();
  EXPECT_NE(Find(screen, "Program halted."), std::string::npos) << screen;
  EXPECT_NE(Find(screen, "Error #   5 (File access denied)"), std::string::npos) << screen;
  EXPECT_NE(Find(screen, "FO.DBF. [CreateDbf]"), std::string::npos) << screen;
  // The error number shown in the message, 5, is also the exit code.
  EXPECT_NE(Find(screen, "rc=5"), std::string::npos) << screen;
  EXPECT_FALSE(std::filesystem::exists(tmux.dir() / "locked" / "FO.DBF"));
  ExpectTerminalRestored();
}

}  // namespace
}  // namespace e2e
