// The command-line companions on the real binary: a CSV file in the shape other catalogue
// programs export imported and shown in Title order, the export read back by python's csv module,
// a round trip through an empty catalogue, and the refusals that must leave the files alone.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace e2e {
namespace {

// Title, Author, ISBN13, Publisher, Year Published, Date Added, as another program writes them,
// and a column that matches no field; one quoted field holds a comma and a line break, one author
// a letter CP437 lacks.
constexpr const char* kForeignCsv =
    "Title,Author,ISBN13,Publisher,Year Published,Date Added,Rating\r\n"
    "zebra stories,M\xc3\xbcller,9780000000001,Kleinverlag,1999,2021-04-01,A\r\n"
    "\"Apples, Pears\nand Plums\",\xc3\x98stergaard,9780000000002,Orchard,2005,2020-12-31,B\r\n"
    "Middle Way,Brown,,Press,1970,,C\r\n";

// Each test gets its own sandbox directory, and every program run names that directory itself, so
// nothing depends on where the test process was started. A later run in the same test sees the
// files an earlier one left, which is how a catalogue is imported once and then exported, damaged
// or checked.
class CompanionsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
  }

  // args goes to the shell unquoted, so it is split into words there; in is taken relative to dir.
  // Standard error is folded into the output, so a test can look for a message without knowing
  // which stream carried it. If the cd fails, the program is not started and the status is not 0.
  RunResult Run(const std::string& args, const std::string& in = ".") const {
    return RunShell("cd " + Quote((dir / in).string()) + " && " + Quote(ProgramPath()) + " " +
                    args + " 2>&1");
  }
  // Binary mode keeps the CSV's CR LF as given. The temporary stream closes at the end of the
  // statement, so the file is complete before the program is run on it.
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
  }

  test_support::Sandbox sandbox_{"companions", test_support::Sandbox::Cd::kStay};
  // Must stay below sandbox_: members are initialised in the order they are declared, and dir
  // reads sandbox_.
  const std::filesystem::path dir = sandbox_.dir();
};

TEST_F(CompanionsTest, ImportMatchesCommonColumnNamesAndReportsWhatItChanged) {
  Write("books.csv", kForeignCsv);
  RunResult r = Run("import csv books.csv");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Added 3 books."), std::string::npos) << r.output;
  // CP437 has the u with diaeresis, so that author is kept whole; only the O with a stroke is
  // stored as a plain O, hence 1.
  EXPECT_NE(r.output.find("Letters stored without their mark: 1."), std::string::npos);
  EXPECT_NE(r.output.find("Column ignored: Rating"), std::string::npos);

  // Read back with python's csv module: values, capitals, ISO dates, author order.
  RunResult check = RunShell(
      "cd " + Quote(dir.string()) + " && " + Quote(ProgramPath()) +
      " export csv | python3 -c \"import csv,sys\n"
      "rows = list(csv.DictReader(sys.stdin))\n"
      "for r in rows: print(r['AUTHOR'], '|', r['TITLE'], '|', r['KEY1'], '|', r['BUY_DATE'], "
      "'|', r['PUBLISHER'])\"");
  // A pipeline's status is by default that of its last command, here python, so a failed export
  // shows up in the compared rows rather than in this status.
  ASSERT_EQ(check.status, 0) << check.output;
  EXPECT_EQ(check.output,
            "Brown | MIDDLE WAY |  |  | Press\n"
            "M\xc3\xbcller | ZEBRA STORIES | 9780000000001 | 2021-04-01 | Kleinverlag\n"
            "Ostergaard | APPLES, PEARS AND PLUMS | 9780000000002 | 2020-12-31 | Orchard\n");
}

TEST_F(CompanionsTest, ExportLeavesDeletedBooksOutUnlessAskedAndWritesCosts) {
  Write("books.csv", "Author,Title,Price,Date Added\r\nAdams,One,12.5,2001-02-03\r\n"
                     "Baker,Two,\"$1,234.00\",\r\n");
  ASSERT_EQ(Run("import csv books.csv").status, 0);
  // Mark the second book deleted as any dBASE tool would: its record's first byte.
  {
    std::fstream fo(dir / "FO.DBF", std::ios::in | std::ios::out | std::ios::binary);
    char header[12];
    fo.read(header, sizeof header);
    auto u16 = [&](int at) { return (header[at] & 0xFF) | (header[at + 1] & 0xFF) << 8; };
    // The second record starts one record length past the header: bytes 8 and 9 give the header's
    // length, 10 and 11 the record's. A seek is also required between reading and writing on the
    // same stream. The block then closes the stream, so the mark is on disk before the export
    // runs.
    fo.seekp(u16(8) + u16(10));
    fo.put('*');
  }
  // Standard error is not sent into the pipe here, so python parses nothing but the CSV itself.
  auto costs = [&](const std::string& args) {
    return RunShell("cd " + Quote(dir.string()) + " && " + Quote(ProgramPath()) + " export csv " +
                    args +
                    " | python3 -c \"import csv,sys\n"
                    "for r in csv.DictReader(sys.stdin): print(r['AUTHOR'], r['COST'], "
                    "r['BUY_DATE'])\"")
        .output;
  };
  EXPECT_EQ(costs(""), "Adams 12.50 2001-02-03\n");
  // The price "$1,234.00" has lost its sign and comma. The blank after it is print's separator
  // before an empty BUY_DATE.
  EXPECT_EQ(costs("--deleted"), "Adams 12.50 2001-02-03\nBaker 1234.00 \n");
}

TEST_F(CompanionsTest, RoundTripThroughAnEmptyCatalogueGivesTheSameCsv) {
  Write("books.csv", kForeignCsv);
  ASSERT_EQ(Run("import csv books.csv").status, 0);
  // The comparison starts from the first export, not from books.csv, because the import has
  // already changed capitals, a letter and the line break; a second pass should find nothing left
  // to change.
  ASSERT_EQ(Run("export csv first.csv").status, 0);
  std::filesystem::create_directory(dir / "empty");
  ASSERT_EQ(Run("import csv ../first.csv", "empty").status, 0);
  ASSERT_EQ(Run("export csv ../second.csv", "empty").status, 0);
  std::string first = ReadFile(dir / "first.csv");
  // Two empty strings would also compare equal below, so this makes sure that something was
  // exported.
  EXPECT_NE(first.find("\r\n"), std::string::npos);
  EXPECT_EQ(first, ReadFile(dir / "second.csv"));
}

TEST_F(CompanionsTest, RefusalsAddNothingAndChangeNothing) {
  Write("broken.csv", "Title,Author\r\nGood,Book\r\n\"never closed,x\r\n");
  RunResult r = Run("import csv broken.csv");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("broken.csv line 3: a quoted field is not closed"), std::string::npos)
      << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir / "FO.DBF"));

  Write("books.csv", kForeignCsv);
  ASSERT_EQ(Run("import csv books.csv --dry-run").status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "FO.DBF"));
  ASSERT_EQ(Run("import csv books.csv").status, 0);
  std::string before = ReadFile(dir / "FO.DBF");

  // Refused in lower case too, although the table on disk is called FO.DBF.
  r = Run("export csv fo.dbf");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("one of the catalogue's own files"), std::string::npos) << r.output;

  // A running instance holds the table's lock: the import is refused with the lock's error.
  r = RunShell("cd " + Quote(dir.string()) + " && flock FO.DBF " + Quote(ProgramPath()) +
               " import csv books.csv 2>&1");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("Error #214"), std::string::npos) << r.output;
  // The bytes were taken before both refusals, so this one comparison covers the export and the
  // locked import.
  EXPECT_EQ(before, ReadFile(dir / "FO.DBF"));
}

TEST_F(CompanionsTest, ImportedBooksShowInTitleOrderOnTheScreen) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  Write("books.csv", kForeignCsv);
  ASSERT_EQ(Run("import csv books.csv").status, 0);
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start("cd " + Quote(dir.string()) + "\n" + Quote(ProgramPath()) + "\n"));
  ASSERT_TRUE(tmux.WaitFor("AUTHOR: Brown")) << tmux.Capture();
  tmux.SendKeys("O");
  ASSERT_TRUE(tmux.WaitFor("Put books in order by?")) << tmux.Capture();
  tmux.SendKeys("T");
  // Home goes to the start of the new order whichever book was showing when it changed. The walk
  // then gives APPLES, MIDDLE, ZEBRA, while the CSV had zebra first.
  tmux.SendKeys("Home");
  ASSERT_TRUE(tmux.WaitFor("TITLE: APPLES, PEARS AND PLUMS")) << tmux.Capture();
  tmux.SendKeys("Down");
  ASSERT_TRUE(tmux.WaitFor("TITLE: MIDDLE WAY")) << tmux.Capture();
  tmux.SendKeys("Down");
  ASSERT_TRUE(tmux.WaitFor("TITLE: ZEBRA STORIES")) << tmux.Capture();
  tmux.SendKeys("Q");
  ASSERT_TRUE(tmux.WaitFor("Are you sure you want to quit?")) << tmux.Capture();
  tmux.SendKeys("Y");
}

// Byte patches another program (or a damaged disk) could leave.
void Patch(const std::filesystem::path& file, long offset, const std::string& bytes) {
  // Opening for input as well as output keeps the rest of the file; output alone would empty it.
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(offset);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
// Low byte first, as the tables and indexes store their numbers: 99 becomes 63 00 00 00 in hex.
std::string Le32(int32_t n) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  return b;
}
constexpr long kNode = 71;        // index record size: key length 50 + 21
constexpr long kFoRecord = 985;
constexpr long kTitleAt = 101;    // TITLE within a book record
// The deletion mark's byte, then the widths of the fields before BUY_DATE: 418 in all.
constexpr long kBuyDateAt = 1 + 50 * 5 + 30 + 4 + 15 + 50 + 50 + 9 + 9;

// The header length a table's bytes 8 and 9 give.
long HeaderLength(const std::filesystem::path& table) {
  // The masks matter where char is signed: a byte of 0x80 or more would otherwise turn negative
  // and spoil the sum.
  std::string bytes = ReadFile(table);
  return (bytes[8] & 0xFF) | (bytes[9] & 0xFF) << 8;
}

struct Damage {
  const char* name;
  const char* file;
  std::function<void(const std::filesystem::path&)> apply;
  const char* finding;  // expected in the output
  // True for index damage, which --repair rebuilds; for damage in the table itself the test puts
  // the saved bytes back.
  bool repairable;
};

TEST_F(CompanionsTest, CheckFindsEachKindOfDamageChangesNothingAndRepairs) {
  Write("books.csv", kForeignCsv);
  ASSERT_EQ(Run("import csv books.csv").status, 0);
  RunResult sound = Run("check");
  ASSERT_EQ(sound.status, 0) << sound.output;
  // Three books were imported; the fourth record is in another of the catalogue's tables, since
  // the count covers them all.
  EXPECT_NE(sound.output.find("Sound: 4 records"), std::string::npos) << sound.output;

  // Node n starts at n * kNode because the header takes the first record: node 2's Right is at
  // byte 150, node 1's Left at 83. The table's count is at byte 4, so it claims 9 records where 3
  // exist. The stale key case turns ZEBRA STORIES into ZZZZA STORIES in the table while the index
  // keeps the old key.
  const Damage cases[] = {
      {"cycle", "FOA.IND",
       [](const auto& f) { Patch(f, 2 * kNode + 8, Le32(1)); },  // node 2's Right names the root
       "FOA.IND node", true},
      {"node out of range", "FOT.IND",
       [](const auto& f) { Patch(f, 1 * kNode + 12, Le32(99)); }, "FOT.IND node 1", true},
      {"stale key", "FO.DBF",
       [](const auto& f) { Patch(f, HeaderLength(f) + kTitleAt, "ZZZZ"); },
       "differs from record 1's key now, [ZZZZ", false},
      {"count past the file", "FO.DBF",
       [](const auto& f) { Patch(f, 4, Le32(9)); }, "FO.DBF header: counts 9 records", false},
      {"date of letters", "FO.DBF",
       [](const auto& f) { Patch(f, HeaderLength(f) + kFoRecord + kBuyDateAt, "19AB0101"); },
       "FO.DBF record 2: BUY_DATE holds \"19AB0101\", not a date", false},
  };
  // The cases share one catalogue, so each must leave it sound again, by repair or by restoring
  // the bytes, or the next would report its damage too.
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    std::filesystem::path file = dir / d.file;
    std::string before = ReadFile(file);
    d.apply(file);
    std::string damaged = ReadFile(file);
    RunResult r = Run("check");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(d.finding), std::string::npos) << r.output;
    EXPECT_EQ(ReadFile(file), damaged) << "check changed " << d.file;
    if (d.repairable) {
      RunResult repaired = Run("check --repair");
      EXPECT_NE(repaired.output.find(std::string("Rebuilt ") + d.file), std::string::npos)
          << repaired.output;
      RunResult again = Run("check");
      EXPECT_EQ(again.status, 0) << again.output;
    } else {
      std::ofstream(file, std::ios::binary) << before;
    }
  }
}

TEST_F(CompanionsTest, CheckSaysWhenTheCatalogueIsOpenAndWhenThereIsNone) {
  RunResult none = Run("check");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.output.find("no catalogue here"), std::string::npos) << none.output;

  Write("books.csv", kForeignCsv);
  ASSERT_EQ(Run("import csv books.csv").status, 0);
  // The catalogue is passed as an argument here instead of being the current directory. Unlike the
  // import, check is not refused by the lock: it reports it and still ends with 0.
  RunResult r = RunShell("flock " + Quote((dir / "FO.DBF").string()) + " " +
                         Quote(ProgramPath()) + " check " + Quote(dir.string()) + " 2>&1");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("open in a running folianta"), std::string::npos) << r.output;
}

// Under a terminal the companions set no screen hooks, so creating the tables, building the
// indexes, exporting and checking draw nothing: the bytes on the terminal are the messages and
// data alone, with no escape sequence, no activity mark and no notice among them.
TEST_F(CompanionsTest, OnATerminalTheBytesAreOnlyTheCompanionsOwn) {
  // Runs the program with stdin, stdout and stderr on a raw 80 x 25 pseudo-terminal (no line-end
  // translation), and collects every byte it writes there.
  auto on_terminal = [&](std::vector<std::string> args) {
    RunResult result;
    termios raw{};
    // It only changes flags in the structure it is given, so raw has to be zeroed first.
    cfmakeraw(&raw);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, &raw, &size);
    if (pid < 0) return result;
    if (pid == 0) {
      // _exit, not exit: the child is a copy of the test process and must not run its exit
      // handlers or flush its buffered output a second time.
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm", 1);
      std::string program = ProgramPath();
      std::vector<char*> argv{program.data()};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    pollfd p{master, POLLIN, 0};
    char buf[4096];
    ssize_t n = 0;
    // Once the child has closed the terminal and its output is drained, read returns 0 or an
    // error, and either ends the loop. The 20 seconds limit each silence, not the whole run.
    while (poll(&p, 1, 20000) > 0 && (n = read(master, buf, sizeof buf)) > 0) {
      result.output.append(buf, static_cast<size_t>(n));
    }
    // Closed before the wait: a child still running gets a hangup instead of blocking on a
    // terminal nobody reads.
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  };

  Write("books.csv", "Author,Title\r\nAdams,One\r\nBaker,Two\r\n");
  RunResult import = on_terminal({"import", "csv", "books.csv"});
  EXPECT_EQ(import.status, 0);
  EXPECT_EQ(import.output, "Read as a spreadsheet (columns by name)\nAdded 2 books.\n");
  // Shows that the indexes were built during that run, so the exact output above covers that work
  // as well.
  ASSERT_TRUE(std::filesystem::exists(dir / "FOT.IND"));

  RunResult csv = on_terminal({"export", "csv"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.output,
            "AUTHOR,COAUTHOR,TITLE,SUBJECT,EDITION,PUBLISHER,YEAR,CITY,SOURCE,CONDITION,COST,"
            "VALUE,BUY_DATE,VALUE_DATE,REFERENCE,LOCATION,LOANED_TO,KEY1,KEY2,NOTE1,NOTE2,NOTE3,"
            "NOTE4,NOTE5,NOTE6,MARK\r\n"
            "Adams,,ONE,,,,,,,,0.00,0.00,,,,,,,,,,,,,,F\r\n"
            "Baker,,TWO,,,,,,,,0.00,0.00,,,,,,,,,,,,,,F\r\n");

  std::filesystem::remove(dir / "FOA.IND");
  RunResult repair = on_terminal({"check", "--repair"});
  // The status tells what was found, not what was mended: 1 even though the index was rebuilt. The
  // next check gives 0.
  EXPECT_EQ(repair.status, 1);
  EXPECT_EQ(repair.output,
            "FOA.IND is missing (start-up builds it)\n"
            "Faults found: 3 records in 4 tables and 12 index files checked, 1 finding.\n"
            "Rebuilt FOA.IND.\n");
  RunResult check = on_terminal({"check"});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.output, "Sound: 3 records in 4 tables and 12 index files checked, 0 findings.\n");
}

}  // namespace
}  // namespace e2e
