// `folianta stats` on the real binary over the thirty books of the fixture, imported as CSV: the
// CSV read back by python's csv module, the text table in the German number format, one group
// alone, a run beside the catalogue's lock that changes nothing, the refusals and an empty
// catalogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/thirty_books.h"
#include "tmux_session.h"

namespace e2e {
namespace {

class StatsCommandTest : public testing::Test {
 protected:
  void SetUp() override {
    if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
  }

  // In a command with a pipe, the exit status and the redirected errors are those of the last
  // program in it.
  RunResult Run(const std::string& command) const {
    return RunShell("cd " + Quote(dir.string()) + " && " + command + " 2>&1");
  }
  RunResult Folianta(const std::string& args) const {
    return Run(Quote(ProgramPath()) + " " + args);
  }
  void ImportBooks(const std::string& csv) const {
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the import reads it.
    std::ofstream(dir / "books.csv", std::ios::binary) << csv;
    RunResult r = Folianta("import csv books.csv");
    ASSERT_EQ(r.status, 0) << r.output;
  }

  test_support::Sandbox sandbox_{"stats", test_support::Sandbox::Cd::kStay};
  // Must stay below sandbox_: members are initialised in the order they are declared, and this one
  // reads the other.
  const std::filesystem::path dir = sandbox_.dir();
};

// Each CSV row as python's csv module reads it, its fields joined by "|".
constexpr const char* kReadBack =
    " | python3 -c \"import csv,sys\n"
    "for r in csv.reader(sys.stdin): print('|'.join(r))\"";

TEST_F(StatsCommandTest, CsvReadBackByPythonGivesTheFiguresOfTheThirtyBooks) {
  ImportBooks(test_support::ThirtyBooksCsv());
  RunResult r = Run(Quote(ProgramPath()) + " stats --csv" + kReadBack);
  ASSERT_EQ(r.status, 0) << r.output;
  // Within a group the rows go by number of books, then by value: Fiction and History both have 6,
  // and 246.25 comes before 225.50. "(all others)" stands last whatever its count, here 6 against
  // 4 for the first author. The books of each group add up to 30, since those without an entry are
  // counted under "(none)". The rows that only count something leave cost and value empty.
  EXPECT_EQ(r.output,
            "group|name|books|cost|value\n"
            "books||30|653.25|1539.25\n"
            "on loan||5||\n"
            "overdue||0||\n"
            "wants||0||\n"
            "contacts||1||\n"
            "subject|Poetry|10|337.00|820.50\n"
            "subject|Fiction|6|83.75|246.25\n"
            "subject|History|6|114.50|225.50\n"
            "subject|Travel|4|78.00|158.00\n"
            "subject|Science|2|37.50|82.00\n"
            "subject|(none)|2|2.50|7.00\n"
            "location|Shelf A|12|149.75|329.25\n"
            "location|Shelf B|8|440.00|1085.00\n"
            "location|Attic|6|25.00|45.50\n"
            "location|(none)|4|38.50|79.50\n"
            "condition|Very Good|10|168.50|378.00\n"
            "condition|Good|8|42.25|71.25\n"
            "condition|Fine|5|185.00|472.00\n"
            "condition|Near Fine|3|245.00|595.00\n"
            "condition|(none)|2|9.50|21.00\n"
            "condition|Poor|2|3.00|2.00\n"
            "decade|1950s|8|149.50|342.50\n"
            "decade|1960s|8|112.75|243.25\n"
            "decade|1980s|5|22.00|33.50\n"
            "decade|1920s|3|100.00|270.00\n"
            "decade|2000s|3|64.00|137.00\n"
            "decade|1890s|1|150.00|400.00\n"
            "decade|(none)|1|55.00|110.00\n"
            "decade|19??|1|0.00|3.00\n"
            "media|Hardcover|14|540.50|1319.00\n"
            "media|Paperback|10|68.75|128.25\n"
            "media|(none)|6|44.00|92.00\n"
            "publisher|Penguin|8|108.25|231.25\n"
            "publisher|(none)|8|40.00|78.00\n"
            "publisher|Faber|5|288.00|789.00\n"
            "publisher|Gollancz|5|83.00|167.00\n"
            "publisher|Collins|4|134.00|274.00\n"
            "author|Austen|4|52.50|176.50\n"
            "author|Bronte|3|181.25|469.75\n"
            "author|Chekhov|3|25.50|47.00\n"
            "author|Eliot|2|80.00|205.00\n"
            "author|Dickens|2|55.00|112.00\n"
            "author|Frost|2|16.00|26.00\n"
            "author|Pepys|1|55.00|110.00\n"
            "author|Joyce|1|40.00|85.00\n"
            "author|Gibbon|1|35.00|70.00\n"
            "author|Scott|1|28.00|64.00\n"
            "author|Milton|1|22.00|48.00\n"
            "author|Keats|1|15.00|30.00\n"
            "author|Nansen|1|11.00|26.00\n"
            "author|Rilke|1|13.00|26.00\n"
            "author|(all others)|6|24.00|44.00\n");
}

TEST_F(StatsCommandTest, OneGroupAsATextTableInTheGermanNumberFormat) {
  ImportBooks(test_support::ThirtyBooksCsv());
  // The variable has to stand before the program's path to hold for this one command, so the line
  // goes through Run and not Folianta.
  RunResult r = Run("COUNTRY=049 " + Quote(ProgramPath()) + " stats --by location");
  ASSERT_EQ(r.status, 0) << r.output;
  // The summary is printed even when one group is asked for. Difference is value less cost:
  // 1.539,25 - 653,25 = 886,00.
  EXPECT_EQ(r.output,
            "Books              30\n"
            "Total cost     653,25\n"
            "Total value  1.539,25\n"
            "Difference     886,00\n"
            "Out on loan         5\n"
            "Overdue             0\n"
            "Wants               0\n"
            "Contacts            1\n"
            "\n"
            "Location  Books    Cost     Value\n"
            "Shelf A      12  149,75    329,25\n"
            "Shelf B       8  440,00  1.085,00\n"
            "Attic         6   25,00     45,50\n"
            "(none)        4   38,50     79,50\n");
}

// While a running catalogue holds the table's lock, stats still counts and changes no byte.
TEST_F(StatsCommandTest, RunsBesideTheLockAndChangesNothing) {
  ImportBooks(test_support::ThirtyBooksCsv());
  std::string before = ReadFile(dir / "FO.DBF");
  // flock keeps the lock until the command it started has ended, so a stats that waited for the
  // lock would never return.
  RunResult r = Run("flock FO.DBF " + Quote(ProgramPath()) + " stats --by media --csv");
  ASSERT_EQ(r.status, 0) << r.output;
  // Read without python here, so the commas and the CRLF are the program's own.
  EXPECT_NE(r.output.find("media,Hardcover,14,540.50,1319.00\r\n"), std::string::npos) << r.output;
  EXPECT_EQ(ReadFile(dir / "FO.DBF"), before);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The message leaves out the "folianta: " in front and the line end, which the test
// adds.
struct RefusalCase {
  const char* name;
  const char* args;
  const char* message;
};

class StatsRefusalTest : public StatsCommandTest,
                         public testing::WithParamInterface<RefusalCase> {};

TEST_P(StatsRefusalTest, IsRefusedWithStatusTwo) {
  // Made a std::string because != on two char pointers would compare addresses, not text. One book
  // is enough for the other cases, which are refused for their arguments.
  if (std::string(GetParam().name) != "NoCatalogue") ImportBooks("AUTHOR\r\nOne\r\n");
  RunResult r = Folianta(std::string("stats ") + GetParam().args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output, std::string("folianta: ") + GetParam().message + "\n");
}

// A new case needs only a line here, but one that must run without a catalogue also has to be
// excepted by name in the test above.
INSTANTIATE_TEST_SUITE_P(
    Arguments, StatsRefusalTest,
    testing::Values(RefusalCase{"NoCatalogue", "", "no catalogue here: FO.DBF not found"},
                    RefusalCase{"UnknownGroup", "--by year",
                                "stats: unknown group 'year' (subject, location, condition, "
                                "decade, media, publisher or author)"},
                    RefusalCase{"ByWithoutGroup", "--by", "stats: unknown argument '--by'"},
                    RefusalCase{"Other", "--deleted", "stats: unknown argument '--deleted'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatsCommandTest, AnEmptyCatalogueHasOnlyItsSummaryRows) {
  // A CSV with nothing but its header still creates the catalogue, so stats answers with zeros
  // instead of refusing.
  ImportBooks("AUTHOR,TITLE\r\n");
  RunResult r = Run(Quote(ProgramPath()) + " stats --csv" + kReadBack);
  ASSERT_EQ(r.status, 0) << r.output;
  // No group has a row when there are no books. The one contact is there although the import
  // brought none.
  EXPECT_EQ(r.output,
            "group|name|books|cost|value\n"
            "books||0|0.00|0.00\n"
            "on loan||0||\n"
            "overdue||0||\n"
            "wants||0||\n"
            "contacts||1||\n");
}

}  // namespace
}  // namespace e2e
