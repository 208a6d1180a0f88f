// Lending on the book screen under the fixture's fixed day (03/15/2024): the Lend Book box and
// the return question, the loans list with its order, colours and history, a LOANED TO typed by
// hand in a catalogue older than the loans table, Clean with loans, and the loan period setting.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/handlers.h"
#include "app/lending.h"
#include "app/settings.h"
#include "catalogue_fixture.h"

namespace app_test {
namespace {

using LoansTest = CatalogueTest;

const std::string kShiftF2 = Ext(85);
const std::string kTab = "\t";

std::string Enters(int n) {
  return std::string(static_cast<size_t>(n), '\r');
}
// From AUTHOR to LOANED TO in the book form.
const std::string kToLoanedTo = Enters(16);

// LOANS.DBF as dbfread reads it, one line per record, the fields joined by "|".
std::vector<std::string> LoanRows(const std::string& fields) {
  std::string script =
      "import dbfread\n"
      "for r in dbfread.DBF('LOANS.DBF', load=True).records:\n"
      "  print('|'.join(str(r[f]) for f in '" +
      fields + "'.split(',')))\n";
  std::string out = Shell("/usr/bin/python3 -c \"$(cat <<'EOF'\n" + script + "EOF\n)\" 2>&1");
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The keys of the Lend Book box: borrower, then the two dates typed in full (MMDDYYYY moves on
// by itself), or Enter to keep the date shown.
std::string Lend(const std::string& borrower, const std::string& lent = "",
                 const std::string& due = "") {
  return F(2) + borrower + kEnter + (lent.empty() ? kEnter : lent) + (due.empty() ? kEnter : due) +
         kEndForm;
}

TEST_F(LoansTest, TheBoxLendsTheBookAndF2AsksToReturnIt) {
  Run({{AddBookKeys("Austen, Jane", "Emma") + F(2), nullptr},
       {"Nobody" + kEsc,
        [] {
          EXPECT_TRUE(At(36, 10, "[ Lend Book ]")) << Screen();
          EXPECT_TRUE(At(12, 11, " Borrower: " + std::string(20, ' ')));
          EXPECT_TRUE(At(12, 12, "Date lent: 03/15/2024"));
          EXPECT_TRUE(At(12, 13, "      Due: 04/12/2024"));  // 28 days on
          EXPECT_TRUE(At(12, 14, "     Note: "));
        }},
       {Lend("Smith, John"),
        [] {
          EXPECT_FALSE(OnScreen("[ Lend Book ]")) << Screen();
          EXPECT_TRUE(At(38, 13, "LOANED TO: " + std::string(20, ' '))) << Screen();
        }},
       {F(2),
        [] {
          EXPECT_TRUE(At(38, 13, "LOANED TO: Smith, John ")) << Screen();
          EXPECT_TRUE(At(60, 15, "[ Due 04/12/2024 ]\xCD\xB9")) << Screen();
        }},
       {kEsc,
        [] {
          EXPECT_TRUE(
              OnScreen("Return EMMA from Smith, John, lent 03/15/2024, due 04/12/2024? "
                       "[y/n]"))
              << Screen();
        }},
       {F(2), [] { EXPECT_TRUE(At(38, 13, "LOANED TO: Smith, John ")) << Screen(); }},
       {"y", nullptr},
       {"", [] {
          EXPECT_TRUE(At(38, 13, "LOANED TO: " + std::string(20, ' '))) << Screen();
          EXPECT_TRUE(At(59, 15, std::string(20, '\xCD') + "\xB9")) << Screen();
        }}});
  EXPECT_EQ(DbfRows("LOANED_TO"), std::vector<std::string>{" "});
  EXPECT_EQ(LoanRows("BOOK,BORROWER,CONTACT,LENT,DUE,RETURNED,STATE"),
            std::vector<std::string>{"1|Smith, John|0|2024-03-15|2024-04-12|2024-03-15|"});
}

// Inside the edit form F2 lends the book being edited; the form shows and keeps the borrower.
TEST_F(LoansTest, F2InsideTheEditFormLendsThatBook) {
  Run({{AddBookKeys("Austen, Jane", "Emma") + "E" + Lend("Bert"), nullptr},
       {"", [] { EXPECT_TRUE(At(38, 13, "LOANED TO: Bert ")) << Screen(); }},
       {kEnter + "Emma Woodhouse" + kEndForm, nullptr},
       {"", [] { EXPECT_TRUE(At(38, 13, "LOANED TO: Bert ")) << Screen(); }}});
  EXPECT_EQ(DbfRows("AUTHOR,LOANED_TO"), std::vector<std::string>{" Austen, Jane|Bert"});
  EXPECT_EQ(LoanRows("BOOK,BORROWER,RETURNED"), std::vector<std::string>{"1|Bert|None"});
}

// LOANED TO typed over another name corrects the borrower and keeps the due date; emptied, the
// book is back today.
TEST_F(LoansTest, EditingLoanedToByHandKeepsTheLoanAgreeing) {
  Run({{AddBookKeys("Austen, Jane", "Emma") + Lend("Smith, John", "", "04012024") + "E" +
            kToLoanedTo + "\x19Smyth, John" + kEndForm,
        nullptr},
       {"E" + kToLoanedTo + "\x19" + kEndForm,
        [] {
          EXPECT_TRUE(At(38, 13, "LOANED TO: Smyth, John ")) << Screen();
          EXPECT_TRUE(At(60, 15, "[ Due 04/01/2024 ]")) << Screen();
        }},
       {"", [] { EXPECT_TRUE(At(38, 13, "LOANED TO: " + std::string(20, ' '))) << Screen(); }}});
  EXPECT_EQ(LoanRows("BOOK,BORROWER,DUE,RETURNED"),
            std::vector<std::string>{"1|Smyth, John|2024-04-01|2024-03-15"});
}

// Three books out: one overdue (since 03/01), one due 04/01, one typed by hand without dates.
const std::string kThreeOut =
    AddBookKeys("Austen, Jane", "Emma") + Lend("Smith, John", "02012024", "03012024") +
    AddBookKeys("Bronte, Anne", "Agnes Grey") + Lend("Jones, Mary", "", "04012024") +
    AddBookKeys("Carroll, Lewis", "Alice") + "E" + kToLoanedTo + "Bert" + kEndForm;

TEST_F(LoansTest, TheListShowsTheOverdueFirstInTheirColourThenByDueAndTheHistory) {
  const std::string a = "Austen, Jane : EMMA  - Smith, John  due 03/01/2024  14 days overdue";
  const std::string b = "Bronte, Anne : AGNES GREY  - Jones, Mary  due 04/01/2024";
  const std::string c = "Carroll, Lewis : ALICE  - Bert  date not known";
  Run({{kThreeOut + "T", nullptr},
       {kShiftF2,
        [] {
          EXPECT_TRUE(At(4, 3, "AUTHOR: Austen, Jane ")) << Screen();
          EXPECT_TRUE(At(52, 15, "[ Due 03/01/2024 OVERDUE ]\xCD\xB9")) << Screen();
        }},
       {kDown,
        [&] {
          EXPECT_TRUE(OnScreen(std::string("[ ") + std::string(app::kLoansHint) + " ]"))
              << Screen();
          EXPECT_TRUE(At(8, 6, a)) << Screen();
          EXPECT_TRUE(At(8, 7, b));
          EXPECT_TRUE(At(8, 8, c));
          EXPECT_TRUE(At(8, 9, std::string(68, ' ')));
        }},
       {kTab,
        [] {
          EXPECT_EQ(AttrAt(8, 6), 0x4E) << "overdue: yellow on red";
          EXPECT_EQ(AttrAt(8, 7), 0x71) << "the bar";
          EXPECT_EQ(AttrAt(8, 8), 0x4F);
        }},
       // The history, newest first: B lent today, A lent 02/01, C without a date.
       {"c",
        [&] {
          EXPECT_TRUE(OnScreen(std::string("[ ") + std::string(app::kHistoryHint) + " ]"))
              << Screen();
          EXPECT_TRUE(At(8, 6, b)) << Screen();
          EXPECT_TRUE(At(8, 7, a));
          EXPECT_TRUE(At(8, 8, c));
        }},
       // The search box: the first line whose author or borrower starts with C.
       {kEnter, [] { EXPECT_TRUE(OnScreen("[ Enter Search String ]")) << Screen(); }},
       {kEnter, [&] { EXPECT_TRUE(At(8, 6, c)) << Screen(); }},
       {"", [] {
          EXPECT_TRUE(At(4, 3, "AUTHOR: Carroll, Lewis ")) << Screen();
          EXPECT_EQ(table::CurrentArea(), 1);
          EXPECT_FALSE(app::AppState().command_active);
        }}});
}

// F9 in the list writes the "Books on loan" report through the want report's dialog.
TEST_F(LoansTest, F9InTheListWritesTheReportToAFile) {
  Run({{kThreeOut + kShiftF2 + F(9), nullptr},
       {"F", [] { EXPECT_TRUE(OnScreen("Display")) << Screen(); }},
       {"LIST" + kEnter, [] { EXPECT_TRUE(OnScreen("Filename: ")) << Screen(); }},
       {kEsc, [] { EXPECT_TRUE(OnScreen(std::string(app::kLoansHint))) << Screen(); }}});
  std::ifstream in("LIST.TXT", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line) && lines.size() < 14;) lines.push_back(line);
  const std::string m = "     ";  // the left margin
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "\f\r", " \r", " \r", " \r", " \r", " \r", m + "\r", m + "Books on loan\r",
                m + "Date: 03/15/2024\r", m + "\r",
                m + "Due         Overdue  Lent        Borrower              Book\r",
                m + "03/01/2024       14  02/01/2024  Smith, John           Austen, Jane : "
                    "EMMA\r",
                m + "04/01/2024           03/15/2024  Jones, Mary           Bronte, Anne : "
                    "AGNES GREY\r",
                m + std::string(33, ' ') + "Bert                  Carroll, Lewis : ALICE\r"}));
}

TEST_F(LoansTest, AfterAReturnTheListOpensOnTheHistory) {
  Run({{AddBookKeys("Austen, Jane", "Emma") + Lend("Smith, John") + F(2) + "y" + kShiftF2, nullptr},
       {kTab,
        [] {
          EXPECT_TRUE(OnScreen(std::string(app::kHistoryHint))) << Screen();
          EXPECT_TRUE(At(8, 6, "Austen, Jane : EMMA  - Smith, John  returned 03/15/2024 "))
              << Screen();
        }},
       // Nothing is out: Tab stays in the history.
       {kEsc, [] { EXPECT_TRUE(OnScreen(std::string(app::kHistoryHint))) << Screen(); }}});
}

// A catalogue from before the loans table, with a LOANED TO typed by hand: the start makes the
// table and takes that as a loan without dates, which F2 returns.
TEST_F(LoansTest, AnOlderCatalogueGainsTheTableAndItsHandTypedLoan) {
  Run({{"A" + kToLoanedTo + "Bert" + kEndForm, nullptr}});
  for (const char* file : {"LOANS.DBF", "LOANS.IND", "LOANDUE.IND", "LOANLENT.IND"}) {
    std::filesystem::remove(file);
  }
  platform::ResetAll();
  Run({{kShiftF2,
        [] {
          EXPECT_TRUE(At(38, 13, "LOANED TO: Bert ")) << Screen();
          EXPECT_TRUE(At(2, 15, "\xCC" + std::string(76, '\xCD') + "\xB9")) << Screen();
        }},
       {kEsc, [] { EXPECT_TRUE(At(8, 6, " :   - Bert  date not known ")) << Screen(); }},
       {F(2), nullptr},
       {"y", [] { EXPECT_TRUE(OnScreen("Return  from Bert? [y/n]")) << Screen(); }},
       {"", [] { EXPECT_TRUE(At(38, 13, "LOANED TO: " + std::string(20, ' '))) << Screen(); }}});
  EXPECT_EQ(LoanRows("BOOK,BORROWER,LENT,RETURNED"),
            std::vector<std::string>{"1|Bert|None|2024-03-15"});
}

// Books 1 to 3, 2 and 3 lent, 1 and 2 marked: after Clean book 3 is book 1 and its loan with it;
// book 2's loan is kept, returned, with a note naming the book.
TEST_F(LoansTest, CleanMovesALoanWithItsBookAndClosesTheLoanOfABookItRemoves) {
  Run({{AddBookKeys("Austen, Jane", "Emma") + AddBookKeys("Bronte, Anne", "Agnes Grey") +
            AddBookKeys("Carroll, Lewis", "Alice") + Lend("Carla", "", "04012024") + "P" +
            Lend("Bert") + "DPDC",
        nullptr},
       {"Y", [] { EXPECT_TRUE(OnScreen("Remove all records marked as deleted?")) << Screen(); }},
       {F(2), [] { EXPECT_TRUE(At(60, 15, "[ Due 04/01/2024 ]")) << Screen(); },
        "[ Item # 1 of 1 ]"},
       {kEsc, [] { EXPECT_TRUE(OnScreen("Return ALICE from Carla")) << Screen(); }}});
  EXPECT_EQ(DbfRows("AUTHOR,LOANED_TO"), std::vector<std::string>{" Carroll, Lewis|Carla"});
  EXPECT_EQ(LoanRows("BOOK,BORROWER,DUE,RETURNED,NOTE,NEW_BOOK"),
            (std::vector<std::string>{"1|Carla|2024-04-01|None||0",
                                      "0|Bert|2024-04-12|2024-03-15|Removed: Bronte, Anne : "
                                      "AGNES GREY|0"}));
}

// A ninth FO.CFG line sets the loan period; F4 writes it back after the eight.
TEST_F(LoansTest, TheLoanPeriodLineSetsTheDueDateAndSurvivesF4) {
  const std::string eight = "0\r\n5\r\n5\r\n60\r\n$\r\n      ISBN\r\nMedia Type\r\n1\r\n";
  std::ofstream("FO.CFG", std::ios::binary) << eight << "14\r\n";
  Run({{AddBookKeys("Austen, Jane", "Emma") + F(2), nullptr},
       {kEsc + F(4) + kEndForm + "1",
        [] { EXPECT_TRUE(At(12, 13, "      Due: 03/29/2024")) << Screen(); }}});
  std::ifstream in("FO.CFG", std::ios::binary);
  std::stringstream saved;
  saved << in.rdbuf();
  EXPECT_EQ(saved.str(), eight + "14\r\n");
}

TEST_F(LoansTest, TheNinthLineIsAPeriodOfOneTo999DaysOrDropped) {
  const std::string eight = "0\r\n5\r\n5\r\n60\r\n$\r\n      ISBN\r\nMedia Type\r\n1\r\n";
  struct {
    std::string ninth;
    int16_t days;
    std::string written;
  } cases[] = {
      {"", 28, eight},
      {"14\r\n", 14, eight + "14\r\n"},
      {"999\r\n", 999, eight + "999\r\n"},
      {"7 days\r\n", 7, eight + "7\r\n"},
      {"0\r\n", 28, eight},
      {"1000\r\n", 28, eight},
      {"weeks\r\n", 28, eight},
  };
  for (const auto& c : cases) {
    std::ofstream("FO.CFG", std::ios::binary) << eight << c.ninth;
    app::Reset();
    app::ReadSettings();
    EXPECT_EQ(app::AppState().settings.loan_days, c.days) << c.ninth;
    EXPECT_EQ(app::SettingsText(app::AppState().settings), c.written) << c.ninth;
  }
}

TEST(ReturnQuestion, DatesAsTheLoanHasThemAndLongQuestionsBroken) {
  EXPECT_EQ(app::ReturnQuestion("EMMA", "Smith, John", "01/02/2027", "01/30/2027"),
            "Return EMMA from Smith, John, lent 01/02/2027, due 01/30/2027? [y/n]");
  EXPECT_EQ(app::ReturnQuestion("EMMA", "Bert", "", ""), "Return EMMA from Bert? [y/n]");
  EXPECT_EQ(app::ReturnQuestion("EMMA", "Bert", "01/02/2027", ""),
            "Return EMMA from Bert, lent 01/02/2027? [y/n]");
  EXPECT_EQ(app::ReturnQuestion("THE LIFE AND OPINIONS OF TRISTRAM SHANDY, GENTLEMAN",
                                "Smith, John", "01/02/2027", "01/30/2027"),
            "Return THE LIFE AND OPINIONS OF TRISTRAM SHANDY, GENTLEMAN from Smith, John,;"
            "lent 01/02/2027, due 01/30/2027? [y/n]");
}

}  // namespace
}  // namespace app_test
