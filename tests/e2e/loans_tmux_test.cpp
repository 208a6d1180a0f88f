// Lending on the real binary in tmux: F2's box with F10 in Borrower, Esc, LOANED TO written and
// cleared, the book found in the Loaned To order; then `folianta loans`, `export loans` and
// `check` on a catalogue with a loan long overdue, one due far ahead and a loan naming no book.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "tmux_session.h"

namespace e2e {
namespace {

// Types keys into the program in a tmux pane and reads the result from the screen, from its tables
// and from later command-line runs in the same directory. A test adds a book, lends the one then
// on the screen and quits; Quit comes before the tables are read or a command is run, so both see
// the files as the ended program left them. Each helper that types ends by waiting for the text
// its keys bring up. A failed ASSERT in a helper returns from that helper only, and the test body
// runs on.
class LoansTmuxTest : public testing::Test {
 protected:
  void SetUp() override {
    if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    // The script prints END only after the program has ended, which is what Quit waits for.
    ASSERT_TRUE(tmux.Start(Quote(ProgramPath()) + "\necho \"rc=$?\"\necho END\n"));
    ASSERT_TRUE(tmux.WaitFor("Display next book")) << tmux.Capture();
  }

  void AddBook(const std::string& author, const std::string& title) {
    tmux.SendKeys("A");
    tmux.SendText(author);
    tmux.SendKeys("Enter Enter");
    tmux.SendText(title);
    tmux.SendKeys("C-w");
    ASSERT_TRUE(tmux.WaitFor("AUTHOR: " + author)) << tmux.Capture();
  }

  // F2 with the dates typed in full: "MMDDYYYY".
  void Lend(const std::string& borrower, const std::string& lent, const std::string& due) {
    tmux.SendKeys("F2");
    ASSERT_TRUE(tmux.WaitFor("[ Lend Book ]")) << tmux.Capture();
    tmux.SendText(borrower);
    tmux.SendKeys("Enter");
    // Both dates go in as one run of sixteen digits: the eighth fills the first field and the
    // entry moves on to the second by itself. An Enter between them would skip a field.
    tmux.SendText(lent + due);
    tmux.SendKeys("C-w");
    ASSERT_TRUE(tmux.WaitFor("LOANED TO: " + borrower)) << tmux.Capture();
  }

  void Quit() {
    tmux.SendKeys("Q");
    ASSERT_TRUE(tmux.WaitFor("Are you sure you want to quit?")) << tmux.Capture();
    tmux.SendKeys("Y");
    ASSERT_TRUE(tmux.WaitFor("END")) << tmux.Capture();
  }

  // The arguments are not quoted, so the shell splits "loans --history --overdue" into three
  // words. Error messages join the output, where the tests look for them.
  RunResult Run(const std::string& args) const {
    return RunShell("cd " + Quote(tmux.dir().string()) + " && " + Quote(ProgramPath()) + " " +
                    args + " 2>&1");
  }

  // Quote keeps the code one shell word, line ends and single quotes included. Python's own errors
  // are not in the returned text, so a failed script shows up as missing output.
  std::string Python(const std::string& code) const {
    return RunShell("cd " + Quote(tmux.dir().string()) + " && /usr/bin/python3 -c " + Quote(code))
        .output;
  }

  TmuxSession tmux;
};

TEST_F(LoansTmuxTest, F2LendsWithAContactAndReturnsTheBook) {
  AddBook("Austen, Jane", "emma");
  tmux.SendKeys("F2");
  ASSERT_TRUE(tmux.WaitFor("[ Lend Book ]")) << tmux.Capture();
  tmux.SendText("Nobody");
  tmux.SendKeys("Escape");
  // Escape takes effect some time after it is sent, so the box must be seen to go before the next
  // F2 opens a new one.
  ASSERT_TRUE(TmuxSession::WaitUntil([&] {
    return tmux.Capture().find("[ Lend Book ]") == std::string::npos;
  })) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("Nobody"), std::string::npos) << tmux.Capture();

  tmux.SendKeys("F2");
  ASSERT_TRUE(tmux.WaitFor("[ Lend Book ]")) << tmux.Capture();
  tmux.SendKeys("F10");
  ASSERT_TRUE(tmux.WaitFor("[ <Enter> to Select, <Esc> to Quit ]")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("Quillfeather, Marian : Folianta Antiquarian Books"),
            std::string::npos);
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitFor("Borrower: Marian Quillfeather ")) << tmux.Capture();
  tmux.SendKeys("C-w");
  ASSERT_TRUE(tmux.WaitFor("LOANED TO: Marian Quillfeather")) << tmux.Capture();
  // No dates were typed this time, so the due date shown is one the box filled in itself.
  EXPECT_NE(tmux.Capture().find("[ Due "), std::string::npos) << tmux.Capture();

  // The Loaned To order finds the book by its borrower.
  tmux.SendKeys("O");
  ASSERT_TRUE(tmux.WaitFor("Put books in order by?")) << tmux.Capture();
  tmux.SendKeys("L");
  tmux.SendKeys("F");
  ASSERT_TRUE(tmux.WaitFor("[ Enter Loaned To to find. ]")) << tmux.Capture();
  // Lower case on purpose: the loan holds the name with a capital, and the find must match all the
  // same.
  tmux.SendText("marian");
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitFor("TITLE: EMMA")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("not found"), std::string::npos) << tmux.Capture();

  tmux.SendKeys("F2");
  ASSERT_TRUE(tmux.WaitFor("Return EMMA from Marian Quillfeather, lent ")) << tmux.Capture();
  tmux.SendKeys("Escape");
  tmux.SendKeys("F2");
  ASSERT_TRUE(tmux.WaitFor("? [y/n]")) << tmux.Capture();
  tmux.SendKeys("y");
  // The name has to leave the whole screen, question included; the check after it wants the LOANED
  // TO label still there with blanks behind it.
  ASSERT_TRUE(TmuxSession::WaitUntil([&] {
    return tmux.Capture().find("Quillfeather") == std::string::npos;
  })) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("LOANED TO:                     "), std::string::npos);
  Quit();

  // A returned loan stays in LOANS.DBF with RETURNED set, while the book's own LOANED_TO is
  // cleared. The single record also shows that the box left with Escape stored nothing.
  EXPECT_EQ(Python("import dbfread\n"
                   "print([r['LOANED_TO'] for r in dbfread.DBF('FO.DBF')])\n"
                   "print([(r['BOOK'], r['BORROWER'], r['CONTACT'], r['RETURNED'] is not None)"
                   " for r in dbfread.DBF('LOANS.DBF')])\n"),
            "['']\n[(1, 'Marian Quillfeather', 1, True)]\n");
}

// Days from a date to today, by the test's own calendar.
int DaysSince(int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  // As sys_days both dates are plain day counts, so leap days are right and clock changes do not
  // matter: from 2020-01-30 to 2020-03-01 is 31.
  const sys_days then =
      year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
  const time_t now = time(nullptr);
  tm local{};
  // Today is the local date, not the UTC one. tm_year counts from 1900 and tm_mon from 0, hence
  // the additions below.
  localtime_r(&now, &local);
  const sys_days today = year_month_day{std::chrono::year{local.tm_year + 1900},
                                        std::chrono::month{unsigned(local.tm_mon + 1)},
                                        std::chrono::day{unsigned(local.tm_mday)}};
  return static_cast<int>((today - then).count());
}

TEST_F(LoansTmuxTest, TheLoansCommandExportAndCheck) {
  AddBook("Austen, Jane", "emma");
  Lend("Smith, John", "01022020", "01302020");
  AddBook("Bronte, Anne", "agnes grey");
  Lend("Jones, Mary", "01022020", "01302099");
  Quit();

  const std::string header = "Due         Overdue  Lent        Borrower              Book\n";
  std::string days = std::to_string(DaysSince(2020, 1, 30));
  // Right-aligned under the seven letters of "Overdue": a count of four digits gets three blanks
  // in front.
  days.insert(0, 7 - days.size(), ' ');
  const std::string emma =
      "01/30/2020  " + days + "  01/02/2020  Smith, John           Austen, Jane : EMMA\n";
  // A loan not yet due leaves the Overdue column blank: two blanks, seven for the column and two
  // more make the eleven between the dates.
  const std::string agnes =
      "01/30/2099           01/02/2020  Jones, Mary           Bronte, Anne : AGNES GREY\n";
  RunResult overdue = Run("loans --overdue");
  EXPECT_EQ(overdue.status, 0);
  EXPECT_EQ(overdue.output, header + emma);
  EXPECT_EQ(Run("loans").output, header + emma + agnes);
  EXPECT_EQ(Run("loans --history --overdue").output,
            "Due         Overdue  Lent        Returned    Borrower              Book\n"
            "01/30/2020  " +
                days +
                "  01/02/2020              Smith, John           Austen, "
                "Jane : EMMA\n");
  RunResult bad = Run("loans --soon");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("unknown argument '--soon'"), std::string::npos) << bad.output;

  RunResult exported = Run("export loans");
  // Without any line end, find gives npos and the added 1 wraps it to 0, so an empty string is
  // compared and the check fails cleanly.
  EXPECT_EQ(exported.output.substr(0, exported.output.find('\n') + 1),
            "BOOK,BORROWER,CONTACT,LENT,DUE,RETURNED,NOTE,STATE,NEW_BOOK\r\n");
  // The borrower is quoted because of its comma, and CONTACT is 0 because the name was typed, not
  // picked with F10.
  EXPECT_NE(exported.output.find("1,\"Smith, John\",0,2020-01-02,2020-01-30,,,,0\r\n"),
            std::string::npos)
      << exported.output;

  RunResult sound = Run("check");
  EXPECT_EQ(sound.status, 0) << sound.output;
  EXPECT_NE(sound.output.find("in 4 tables and 12 index files checked"), std::string::npos)
      << sound.output;
  // The second loan made to name book 99, as another program might leave it.
  {
    const std::string loans = ReadFile(tmux.dir() / "LOANS.DBF");
    // A DBF header keeps its own length in bytes 8 and 9 and the record length in 10 and 11, low
    // byte first. The mask stops a byte above 127 from turning negative where char is signed.
    const long header_length = (loans[8] & 0xFF) | (loans[9] & 0xFF) << 8;
    const long record_length = (loans[10] & 0xFF) | (loans[11] & 0xFF) << 8;
    // Opening for both in and out keeps the rest of the file. The block closes the stream, so the
    // change is on disk before check runs.
    std::fstream f(tmux.dir() / "LOANS.DBF", std::ios::in | std::ios::out | std::ios::binary);
    // Past the header and the whole first record, then one byte more for the second record's
    // deletion mark, which puts the write on BOOK.
    f.seekp(header_length + record_length + 1);
    // Seven characters, right-aligned as DBF numbers are, fill the field exactly and leave its
    // neighbours alone.
    f.write("     99", 7);
  }
  RunResult faulty = Run("check");
  EXPECT_EQ(faulty.status, 1) << faulty.output;
  EXPECT_NE(faulty.output.find("LOANS.DBF record 2: BOOK 99 names no book (FO.DBF holds 2)"),
            std::string::npos)
      << faulty.output;
}

}  // namespace
}  // namespace e2e
