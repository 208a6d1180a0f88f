// The Report command and the want report on the headless catalogue: the bytes of a report in a
// file and on the printer, the field selection, a limit, the file-name check, the exports, the
// display report's temporary file, and a report started at end of file.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/find.h"
#include "app/reports.h"
#include "base/text.h"
#include "catalogue_fixture.h"
#include "runtime/runtime.h"
#include "schema/buffers.h"

namespace app_test {
namespace {

// Gives text the exact width of its field: blanks are added at the end, and text that is too long
// is cut.
std::string Pad(const std::string& text, size_t width) {
  std::string padded = text;
  padded.resize(width, ' ');
  return padded;
}

// Reads the file in binary, so CR, LF, form feed and the end mark can be compared as written. A
// file that cannot be opened gives an empty string and not an error.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Used for counting form feeds, and so the pages of a report.
int Count(const std::string& text, char c) {
  return static_cast<int>(std::count(text.begin(), text.end(), c));
}

// Gives n copies of a line with CR LF after each one. Lines(5, " ") is the top margin of a page:
// five lines of one blank.
std::string Lines(int n, const std::string& line) {
  std::string all;
  for (int i = 0; i < n; ++i) all += line + "\r\n";
  return all;
}

// The fields in which the test books differ; AppendBooks fills the others with the same text for
// all.
struct Book {
  std::string author, title;
  double cost, value;
};

// Appends books with every field filled, from inside the running catalogue.
void AppendBooks(const std::vector<Book>& books) {
  schema::BookRecord& b = schema::Records().book;
  for (const Book& book : books) {
    table::ClearRecord();
    b.author = Pad(book.author, 50);
    b.coauthor = Pad("", 50);
    b.title = Pad(book.title, 50);
    b.subject = Pad("NOVEL", 50);
    b.edition = Pad("FIRST", 50);
    b.publisher = Pad("JOHN MURRAY", 30);
    b.year = "1815";
    b.city = Pad("LONDON", 15);
    b.source = Pad("AUCTION", 50);
    b.condition = Pad("FINE", 50);
    b.cost = book.cost;
    b.value = book.value;
    b.buy_date = "03/01/2024";
    b.value_date = "03/10/2024";
    b.reference = Pad("R1", 50);
    b.location = Pad("SHELF 1", 20);
    b.loaned_to = Pad("", 20);
    b.key1 = Pad("0141439580", 20);
    b.key2 = Pad("BOOK", 20);
    b.note[0] = Pad("A NOTE", 70);
    for (int i = 1; i < 6; ++i) b.note[i] = Pad("", 70);
    table::Append();
  }
  table::GoTop();
}

void TwoBooks() {
  AppendBooks({{"AUSTEN, JANE", "EMMA", 10, 20}, {"BRONTE, CHARLOTTE", "JANE EYRE", 5, 30}});
}

// R opens the Report menu and F picks the file; the file name and Enter are to follow.
const std::string kFileChoice = "RF";

// Takes the amounts as text, so a test states the exact rounding and decimals it expects. The
// report date is the fixture's fixed day, not today's.
std::string Summary(const std::string& items, const std::string& cost, const std::string& value,
                    const std::string& average_cost, const std::string& average_value) {
  return "     Collection Summary:\r\n"
         "     ------------------------------\r\n"
         "        Report Date: 03/15/2024\r\n"
         "        Total Items: " +
         items +
         "\r\n"
         "         Total Cost: $" +
         cost +
         "\r\n"
         "        Total Value: $" +
         value +
         "\r\n"
         "       Average Cost: $" +
         average_cost +
         "\r\n"
         "      Average Value: $" +
         average_value + "\r\n";
}

using ReportTest = CatalogueTest;

// TwoBooks is the check of the first step and so runs before the keys of that step: the books are
// there when the report starts.
TEST_F(ReportTest, DefaultLayoutInAFile) {
  Run({{kFileChoice + "mylist" + kEnter, TwoBooks}, {"", nullptr}});
  std::string report = ReadAll(dir_ / "MYLIST.TXT");
  std::string page_start = "\f\r\n" + Lines(5, " ");
  ASSERT_EQ(report.substr(0, page_start.size()), page_start);
  std::string first = "     Author.....: " + Pad("AUSTEN, JANE", 50) + "\r\n";
  EXPECT_EQ(report.substr(page_start.size(), first.size()), first);
  // The lines come from both books: the cost is that of EMMA, the value that of JANE EYRE. Each is
  // looked for anywhere in the report.
  for (const std::string& line : std::vector<std::string>{
           "     Published..: 1815   Where Published: LONDON         \r\n",
           "     Cost:......: $10.00     Date Bought: 03/01/2024\r\n",
           "     Value:.....: $30.00     Value Date: 03/10/2024\r\n",
           "           ISBN.: 0141439580          \r\n",
           "     Media Type.: BOOK                \r\n",
           "     Notes......:\r\n     " + Pad("A NOTE", 70) + "\r\n\r\n",
       }) {
    EXPECT_NE(report.find(line), std::string::npos) << line;
  }
  // Every printed line starts with the margin; the others are the page's own lines.
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    // getline takes away the LF but leaves the CR, so an empty line reads as a CR alone.
    if (line == "\r" || line == " \r" || line == "\f\r") continue;
    EXPECT_EQ(line.substr(0, 5), "     ") << line;
  }
  // One form feed starts the page of books, one the page of the summary, and one ejects the last
  // page.
  EXPECT_EQ(Count(report, '\f'), 3);
  // Two books of 18 counted lines from line 6 on leave the page at 41: 14 lines fill it.
  std::string end = "\f\r\n" + Lines(5, " ") + Summary("2", "15.00", "50.00", "7.50", "25.00") +
                    Lines(14, " ") + "\f\r\n";
  // With a report shorter than the expected end, the subtraction below would wrap round to a huge
  // position and substr would throw.
  ASSERT_GE(report.size(), end.size());
  EXPECT_EQ(report.substr(report.size() - end.size()), end);
}

TEST_F(ReportTest, OnlyTitleWithoutPagination) {
  Run({{kFileChoice + "titles" + kEnter,
        [] {
          TwoBooks();
          // With 0 lines to a page there is no opening form feed, no top margin and no filling up;
          // only the eject at the end is left. The settings are changed inside the run, before the
          // keys of the report are sent.
          app::AppState().settings.lines_per_page = 0;
          app::AppState().print_fields.fill(false);
          // Flag 2 belongs to the title, the only field then printed.
          app::AppState().print_fields[2] = true;
        }},
       {"", nullptr}});
  std::string expected = "     Title......: " + Pad("EMMA", 50) + "\r\n\r\n" +
                         "     Title......: " + Pad("JANE EYRE", 50) + "\r\n\r\n" + "\r\n" +
                         Summary("2", "15.00", "50.00", "7.50", "25.00") + "\f\r\n";
  EXPECT_EQ(ReadAll(dir_ / "TITLES.TXT"), expected);
}

// The books are added before L sets the limit. The two by AUSTEN cost 10 and 1, hence the 11.00;
// the 5 of the BRONTE book must not be in the total.
TEST_F(ReportTest, LimitPrintsAndCountsOnlyMatchingBooks) {
  Run({{"L" + std::string("AUSTEN") + kEnter,
        [] {
          AppendBooks({{"AUSTEN, JANE", "EMMA", 10, 20},
                       {"BRONTE, CHARLOTTE", "JANE EYRE", 5, 30},
                       {"AUSTEN, JANE", "PERSUASION", 1, 2}});
        }},
       {kFileChoice + "lim" + kEnter, nullptr},
       {"", nullptr}});
  std::string report = ReadAll(dir_ / "LIM.TXT");
  EXPECT_EQ(report.find("BRONTE"), std::string::npos);
  EXPECT_NE(report.find("PERSUASION"), std::string::npos);
  EXPECT_NE(report.find("        Total Items: 2\r\n         Total Cost: $11.00\r\n"),
            std::string::npos);
}

// Setup's form stores each flag as it is left; Esc then returns to the destination menu.
TEST_F(ReportTest, SetupThenEscKeepsTheFlags) {
  // Three steps down from the first entry of the destination menu is Setup, and Enter opens its
  // form.
  std::string setup = "R" + kDown + kDown + kDown + kEnter;
  // An N clears a flag and moves on to the next. NN clears flags 0 and 1, Down passes over flag 2,
  // N clears flag 3, and Esc leaves the form.
  Run({{setup + "NN" + kDown + "N" + kEsc, TwoBooks},
       {"", [] { EXPECT_TRUE(At(52, 6, "Display")) << Screen(); }},
       {kEsc, nullptr},
       {"", nullptr}});
  // The array starts without values, so it is filled with true before the three cleared flags are
  // set.
  std::array<bool, 17> expected;
  expected.fill(true);
  expected[0] = expected[1] = expected[3] = false;
  EXPECT_EQ(app::AppState().print_fields, expected);
}

// Each name typed in the file-name entry, and whether a report file comes of it.
TEST_F(ReportTest, FileNameCheck) {
  struct Case {
    std::string typed;
    std::string file;  // the file the report writes, empty when the name is refused
  } cases[] = {
      {"mylist", "MYLIST.TXT"},
      {"out.lst", "OUT.LST"},
      {"A*B", ""},
      {"A?B", ""},
      {"?", ""},
      {"'\x1dHN", ""},  // control characters, as Ctrl+] and the like type them
      {"A\x1c\x1f", ""},
      {"\x7f", ""},
      {"fo.dbf", ""},
      {"Fo.Cfg", ""},
      {"want.ind", ""},
      {"fo.doc", ""},
      {"readonly", ""},
      {"subdir", ""},
      {"link.dat", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TearDown();
    SetUp();
    std::ofstream(dir_ / "READONLY.TXT") << "keep";
    chmod((dir_ / "READONLY.TXT").c_str(), 0444);
    std::filesystem::create_directory(dir_ / "SUBDIR.TXT");
    std::filesystem::create_symlink(dir_ / "FO.DBF", dir_ / "LINK.DAT");
    bool refused = false;
    static bool* seen = nullptr;
    seen = &refused;
    int tones = 0;
    Run({{kFileChoice + c.typed + kEnter,
          [&] {
            TwoBooks();
            tones = platform::headless::ToneCount();
          }},
         {" " + kEsc, [] { *seen = OnScreen("Invalid filename."); }},
         {"", nullptr}});
    EXPECT_EQ(refused, c.file.empty()) << Screen();
    if (!c.file.empty()) {
      EXPECT_NE(ReadAll(dir_ / c.file).find("Collection Summary:"), std::string::npos);
      continue;
    }
    EXPECT_GT(platform::headless::ToneCount(), tones);
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      std::string name = entry.path().filename().string();
      EXPECT_EQ(
          std::count_if(name.begin(), name.end(), [](char ch) { return ch < ' ' || ch == 127; }), 0)
          << name;
    }
    EXPECT_EQ(ReadAll(dir_ / "READONLY.TXT"), "keep");
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "SUBDIR.TXT"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "FO.CFG"));
    ReopenBooks();
    EXPECT_EQ(table::RecCount(), 2);
  }
}

// A report or an export started while the table stands at end of file (the limit let no book
// through) prints no book and leaves the program running.
TEST_F(ReportTest, StartedAtEndOfFile) {
  // The filter value is set before the filter, and GoTop then looks for a first matching book. As
  // no author is NOBODY, it ends at end of file, which the assertion confirms before the report
  // starts.
  auto at_end = [] {
    TwoBooks();
    app::AppState().filter_value = "NOBODY";
    table::Set_Filter_To(app::FilterMatch);
    table::GoTop();
    ASSERT_TRUE(table::dEOF());
  };
  // Six steps down the destination menu is the SDF export, as in the export test below.
  std::string sdf =
      "R" + kDown + kDown + kDown + kDown + kDown + kDown + kEnter + "none.sdf" + kEnter;
  EXPECT_EQ(Run({{kFileChoice + "empty" + kEnter, at_end},
                 {kEnter, nullptr},
                 {sdf, at_end},
                 {kEnter, nullptr},
                 {"", [] { EXPECT_TRUE(OnScreen("AUSTEN, JANE")) << Screen(); }}}),
            End::kScriptEnded);
  // With no items the averages must come out as 0.00 and not as a division by zero.
  EXPECT_NE(ReadAll(dir_ / "EMPTY.TXT").find(Summary("0", "0.00", "0.00", "0.00", "0.00")),
            std::string::npos);
  // An SDF file without records consists only of 0x1A, the DOS end-of-file mark.
  EXPECT_EQ(ReadAll(dir_ / "NONE.SDF"), "\x1A");
}

// The Limit, edit and Home sequence leaves the book screen on the lifted limit; the report that
// follows prints every book.
TEST_F(ReportTest, ReportAfterLimitEditHome) {
  // The edit changes the only book by BRONTE to DICKENS, so Home finds no match and the notice
  // comes. Once it is answered the limit is lifted, and the report counts both books.
  EXPECT_EQ(Run({{"L" + std::string("BRONTE") + kEnter, TwoBooks},
                 {"E" + std::string("DICKENS, CHARLES") + kEndForm + kHome, nullptr},
                 {kEnter, [] { EXPECT_TRUE(OnScreen("No books match the filter value.")); }},
                 {kFileChoice + "after" + kEnter, nullptr},
                 {"", nullptr}}),
            End::kScriptEnded);
  EXPECT_NE(ReadAll(dir_ / "AFTER.TXT").find("        Total Items: 2\r\n"), std::string::npos);
}

TEST_F(ReportTest, ExportsOfTwoBooks) {
  struct Case {
    int downs;
    std::string name;
    std::string expected;
  } cases[] = {
      {4, "books.wp", "two_books.wp"},
      {5, "books.ws", "two_books.ws"},
      {6, "books.sdf", "two_books.sdf"},
  };
  std::filesystem::path data = FOLIANTA_APP_TEST_DATA;
  std::vector<Step> steps;
  for (const Case& c : cases) {
    std::string keys = "R";
    for (int i = 0; i < c.downs; ++i) keys += kDown;
    steps.push_back({keys + kEnter + c.name + kEnter, steps.empty() ? TwoBooks : nullptr});
  }
  steps.push_back({"", [] { EXPECT_TRUE(OnScreen("AUSTEN, JANE")) << Screen(); }});
  Run(steps);
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(dir_ / base::UpperAscii(c.name)), ReadAll(data / c.expected)) << c.name;
  }
}

// The printed report holds the file report's bytes and ends with the page eject alone.
TEST_F(ReportTest, PrinterAtAFileAndAtACommand) {
  // A plain name is a file to print into; a name that starts with a bar is a command that gets the
  // report on its standard input. Both end up in lp.out, so one check serves for both.
  for (const std::string& destination : {std::string("lp.out"), std::string("|cat > lp.out")}) {
    SCOPED_TRACE(destination);
    TearDown();
    SetUp();
    // Set after SetUp and before Run, so that the run starts with this printer.
    setenv("FOLIANTA_PRINTER", destination.c_str(), 1);
    // One run writes the report to the file and then to the printer, from the same two books.
    Run({{kFileChoice + "same" + kEnter + "RP", TwoBooks}, {"", nullptr}});
    std::string file = ReadAll(dir_ / "SAME.TXT");
    // The file must be longer than the three bytes cut off below, or the position would wrap
    // round.
    ASSERT_GT(file.size(), 3u);
    EXPECT_EQ(file.substr(file.size() - 3), "\f\r\n");
    EXPECT_EQ(ReadAll(dir_ / "lp.out"), file.substr(0, file.size() - 3) + "\f");
  }
}

// The directory does not exist, so the printer cannot be opened. The notice must come before
// printing starts, and the path must not be created.
TEST_F(ReportTest, PrinterNotReadyPrintsNothing) {
  setenv("FOLIANTA_PRINTER", "/no/such/directory/lp", 1);
  Run({{"RP", TwoBooks},
       {" ", [] { EXPECT_TRUE(OnScreen(" Printer is not ready. ")) << Screen(); }},
       {"", [] { EXPECT_TRUE(OnScreen("AUSTEN, JANE")) << Screen(); }}});
  EXPECT_FALSE(std::filesystem::exists("/no/such/directory/lp"));
}

TEST_F(ReportTest, PrinterFailingWhilePrintingWaitsAndEscHaltsWith160) {
  // /dev/full can be opened but fails each write as if the disk were full. The printer therefore
  // seems ready, and the error comes only while the report is being printed.
  setenv("FOLIANTA_PRINTER", "/dev/full", 1);
  EXPECT_EQ(Run({{"RP", TwoBooks},
                 {kEsc,
                  [] {
                    EXPECT_TRUE(At(1, 1, "Paper OUT. Waiting for printer.  Press <Esc> to abort."))
                        << Screen();
                  },
                  "Waiting for printer."}}),
            End::kHalt);
  EXPECT_EQ(halt_code_, 160);
  // 160 fits in the one byte of a process's exit status, so the halt code is passed on unchanged.
  EXPECT_EQ(errors::ExitStatus(halt_code_), 160);
}

// While the printer's message holds the top line, the clock (columns 2-11 of that line) is
// stopped, so its ticks leave the message whole; it runs again once the message is gone. The
// waiting message ends when the printer comes back, the form-feed question with Ignore.
TEST_F(ReportTest, ClockKeepsOffThePrintersMessages) {
  struct Case {
    std::string printer;
    std::string message;
    std::string answer;
  } cases[] = {
      {"/dev/full", "Paper OUT. Waiting for printer.  Press <Esc> to abort.", " "},
      {"|false", "[8] Printer is not available. Abort, Retry, or Ignore? ", "I"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    TearDown();
    SetUp();
    setenv("FOLIANTA_PRINTER", c.printer.c_str(), 1);
    Run({{"RP", TwoBooks},
         {c.answer,
          [&] {
            EXPECT_FALSE(screen::ClockRunning());
            std::this_thread::sleep_for(std::chrono::milliseconds(700));  // a dozen ticks
            EXPECT_TRUE(At(1, 1, c.message)) << Screen();
            // The printer comes back: the waiting ends by itself at its next look at it, the
            // question still waits for its answer.
            setenv("FOLIANTA_PRINTER", (dir_ / "lp.out").c_str(), 1);
            platform::printer::Reset();
          },
          c.message.substr(0, 20)},
         {"", [] {
            EXPECT_TRUE(screen::ClockRunning());
            EXPECT_TRUE(OnScreen("AUSTEN, JANE")) << Screen();
          }}});
  }
}

TEST_F(ReportTest, WantReportInAFile) {
  auto wants = [] {
    table::Select(2);
    schema::WantRecord& w = schema::Records().want;
    table::ClearRecord();
    w.author = Pad("ELIOT, GEORGE", 50);
    w.title = Pad("MIDDLEMARCH", 50);
    w.edition = Pad("FIRST", 50);
    w.note = Pad("ANY CONDITION", 50);
    table::Append();
    table::Select(1);
  };
  Run({{F(9) + "F" + "wants" + kEnter, wants}, {"", nullptr}});
  std::string expected =
      "     \r\n\f\r\n" + Lines(5, " ") +
      "     Want List\r\n"
      "     Date: 03/15/2024\r\n"
      "     \r\n"
      "     Author...: " +
      Pad("ELIOT, GEORGE", 50) + "\r\n" + "     Title....: " + Pad("MIDDLEMARCH", 50) + "\r\n" +
      "     Edition..: " + Pad("FIRST", 50) + "\r\n" +
      "     Note.....: " + Pad("ANY CONDITION", 50) + "\r\n" + "\r\n" + Lines(40, " ") + "\f\r\n";
  EXPECT_EQ(ReadAll(dir_ / "WANTS.TXT"), expected);
}

// The names of the display reports' files present in the directory.
std::vector<std::string> TempFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    // Takes names in the current directory that end in .TMP in capitals and have something before
    // the dot.
    std::string name = entry.path().filename().string();
    if (name.size() > 4 && name.substr(name.size() - 4) == ".TMP") names.push_back(name);
  }
  return names;
}

// From a catalogue directory 150 characters deep, beside a file of the user's called TEXT.TMP:
// the report is shown from a file of its own, which is gone afterwards.
TEST_F(ReportTest, DisplayReportFromADeepDirectory) {
  // A round adds 17 characters, a slash and 16 letters, until the path has at least 150.
  std::filesystem::path deep = dir_;
  while (deep.string().size() < 150) deep /= "deeper_directory";
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  // The program must neither write its report into this file nor erase it.
  std::ofstream("TEXT.TMP") << "the user's";
  // Static, so that the lambda can fill it without a capture. The report is read while it is on
  // the screen, because its file is gone after Esc.
  static std::string shown;
  Run({{"RD", TwoBooks},
       {kEsc,
        [] {
          ASSERT_FALSE(app::ReportTempFile().empty());
          shown = ReadAll(app::ReportTempFile());
          EXPECT_TRUE(OnScreen("     Author.....: AUSTEN, JANE")) << Screen();
        }},
       {"", [] { EXPECT_TRUE(OnScreen("Send report to screen, printer, or file")) << Screen(); }}});
  // The current directory must still be the deep one, or TempFiles would be looking in another
  // place.
  EXPECT_GE(std::filesystem::current_path().string().size(), 150u);
  EXPECT_EQ(shown.substr(0, 3), "\f\r\n");
  EXPECT_NE(shown.find("Collection Summary:"), std::string::npos);
  EXPECT_EQ(TempFiles(), std::vector<std::string>{"TEXT.TMP"});
  EXPECT_EQ(ReadAll("TEXT.TMP"), "the user's");
  EXPECT_TRUE(app::ReportTempFile().empty());
}

// A halt or a signal while the report is on the screen still erases its file.
TEST_F(ReportTest, DisplayReportFileErasedByAHaltAndBySignal) {
  EXPECT_EQ(Run({{"RD", TwoBooks},
                 {"x", [] { errors::SetError(5, "halted for the test"); }},
                 {"", nullptr}}),
            End::kHalt);
  EXPECT_TRUE(TempFiles().empty());
  TearDown();
  SetUp();
  try {
    Run({{"RD", TwoBooks},
         {"x", [] { platform::headless::SimulateSignal(SIGTERM); }},
         {"", nullptr}});
    ADD_FAILURE() << "the signal did not end the run";
  } catch (const platform::Terminated& t) {
    EXPECT_EQ(t.signal, SIGTERM);
    // What the program's outermost frame does on a signal.
    screen::StopClock();
    runtime::SetIdleProc(nullptr);
    platform::headless::SetIdle({});
    errors::RunExitProcs();
  }
  EXPECT_TRUE(TempFiles().empty());
}

// No book is added, so R must give the notice in place of the destination menu, and the menu must
// not open once the notice is answered either.
TEST_F(ReportTest, EmptyCatalogueShowsTheNotice) {
  Run({{"R", nullptr},
       {" ", [] { EXPECT_TRUE(OnScreen("Database is empty.")) << Screen(); }},
       {"", [] { EXPECT_FALSE(OnScreen("WordPerfect")) << Screen(); }}});
}

}  // namespace
}  // namespace app_test
