// The program's own figures: the whole catalogue on the headless terminal, driven by scripted
// keys, so each figure includes the screen work a user waits for. Every screen the program
// waits on is turned into terminal output by the real backend's renderer, as the real terminal
// would send it.
//
//   program_figures <catalogue dir> <small catalogue dir>
//   program_figures --loans <catalogue dir> <loans>
//
// Both directories hold FO.DBF; the first also gets the other tables and every index file.
// Prints one line per figure, seconds unless named otherwise:
//   startup_build <s>         start-up building all nine index files, to the first book screen
//   startup <s>               start-up with every index file present, to the first book screen
//   startup_small <s>         the same in the small catalogue
//   next_keys <s> <bytes>     10,000 presses of N (Next) in Title order, and the terminal output
//                             per press
//   search_nowhere <s>        Search for a text found nowhere, from Enter to the "not found."
//                             notice
//   rss <start> <after search> <peak> <after next>   resident sizes in KiB: at the first book
//                             screen, back in the menu after the Searches (made before the Next
//                             presses), the largest over the whole run, and after the Next presses
//   duplicate_check <worst s> <mean s> <new book s>   Add of a book already in the catalogue,
//                             from the Ctrl+W that ends the form to the warning on the terminal
//                             (the worst and the mean of kDuplicateChecks books), and of a new
//                             book, from the Ctrl+W to the menu again (the check, then the append)
// With --loans the directory's FO.DBF gets that many books lent (every n-th book, one loan each,
// lent over the last 60 days for 28 days, so that about half are overdue), and the figures are:
//   loans_list <open s> <per screen s> <screens>   Shift+F2 to the list shown, then PgDn to its
//                             end: the mean time a screen takes
//   lend <lend s> <return s>  F2, a borrower and Ctrl+W to the book screen again, and F2 and Y,
//                             each the mean over 100 books not out
// The times are each the best of several runs.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "app/state.h"
#include "base/text.h"
#include "catalogue_gen.h"
#include "datetime/dates.h"
#include "datetime/times.h"
#include "dialogs/message_box.h"
#include "dialogs/progress.h"
#include "errors/errors.h"
#include "forms/forms.h"
#include "index/index.h"
#include "page_cache.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "platform/render.h"
#include "platform/reset.h"
#include "platform/terminal.h"
#include "runtime/runtime.h"
#include "schema/buffers.h"
#include "schema/tables.h"
#include "screen/clock.h"
#include "screen/screen.h"
#include "table/table.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNextPresses = 10000;
constexpr int kStartupRuns = 10;
constexpr int kBuildRuns = 3;
constexpr int kSearchRuns = 3;
constexpr const char* kNowhere = "Xylophone Quartz";
constexpr const char* kIndexFiles[] = {"FOA.IND", "FOS.IND", "FOT.IND",  "FOD.IND",    "FOL.IND",
                                       "FOI.IND", "FON.IND", "WANT.IND", "CONTACT.IND"};
constexpr int kDuplicateChecks = 20;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
long StatusKiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  }
  return 0;
}

// The terminal output that brings the user's screen up to what the program shows now.
struct Terminal {
  platform::render::Shown shown;
  size_t Send() {
    std::vector<platform::Cell> cells(platform::kScreenCells);
    platform::ReadCells(0, cells.data(), platform::kScreenCells);
    platform::render::Frame frame{cells.data(), platform::CursorCol(), platform::CursorRow(),
                                  platform::CursorShape()};
    platform::render::Options options;
    options.monochrome = platform::MonochromeDisplay();
    return platform::render::Update(shown, frame, options).size();
  }
};

// The script of one run, called whenever the program waits for a key and none is left (polling
// false). While a Search runs, the script also sees the engine's and the notice's looks at the
// keyboard (polling true), so that it can answer the notice that ends the Search; it is not
// asked otherwise, since a key wait with a poller sleeps between looks. A wait for a key that
// gets none ends the run.
using Script = std::function<void(bool polling)>;
const Script* g_script = nullptr;

void Polled() {
  (*g_script)(true);
}

void Run(const Script& script) {
  platform::ResetAll();
  g_script = &script;
  platform::headless::SetIdle([] { (*g_script)(false); });
  try {
    app::RunCatalogue();
  } catch (const platform::headless::ScriptEnded&) {
  } catch (const errors::Halt& halt) {
    std::fprintf(stderr, "program_figures: halted with error %d\n", halt.code);
    std::exit(1);
  }
  screen::StopClock();
  runtime::SetIdleProc(nullptr);
  platform::headless::SetIdle({});
  errors::RunExitProcs();
  g_script = nullptr;
}

// Seconds from the program's start to its first book screen on the terminal.
double StartUp() {
  Clock::time_point start = Clock::now(), shown{};
  Terminal terminal;
  Run([&](bool polling) {
    if (polling) return;
    terminal.Send();
    shown = Clock::now();
  });
  return Seconds(start, shown);
}

// The catalogue in the current directory and its index files read into the page cache.
void WarmCatalogue() {
  bench::Warm({"FO.DBF"});
  for (const char* name : kIndexFiles) bench::Warm({name});
}

// The shortest of several runs, as the Google Benchmark figures are taken (bench/best_of.h).
double Best(int runs, const std::function<double()>& run) {
  double best = run();
  for (int i = 1; i < runs; ++i) best = std::min(best, run());
  return best;
}

struct Session {
  double next_seconds = 0;
  double bytes_per_press = 0;
  double search_seconds = 0;
  long rss_start = 0;
  long rss_after_next = 0;
  long rss_after_search = 0;
};

// The notice that ends a Search without a match stands on row 13.
bool NotFoundShown() {
  return platform::headless::RowText(12).find("not found.") != std::string::npos;
}

// Start-up, the Searches (each answered at its notice), then Title order, Top and the Next
// presses. The Searches come first so that the resident size after them is compared with the
// size at start-up alone, not with the index pages the Next presses map.
Session SearchAndNext() {
  Session s;
  Terminal terminal;
  enum class Step { kStarted, kSearch, kPrompt, kSearching, kOrdered, kNext, kDone };
  Step step = Step::kStarted;
  int presses = 0, searches = 0;
  size_t bytes = 0;
  Clock::time_point from{};
  Run([&](bool polling) {
    if (polling) {
      if (step != Step::kSearching || !NotFoundShown()) return;
      s.search_seconds += Seconds(from, Clock::now());
      ++searches;
      platform::headless::FeedKeys("\x1b");
      runtime::SetIdleProc(nullptr);
      step = Step::kSearch;
      return;
    }
    size_t sent = terminal.Send();
    Clock::time_point now = Clock::now();
    switch (step) {
      case Step::kStarted:
        s.rss_start = StatusKiB("VmRSS");
        step = Step::kSearch;
        [[fallthrough]];
      case Step::kSearch:
        if (searches < kSearchRuns) {
          platform::headless::FeedKeys("S");
          step = Step::kPrompt;
          return;
        }
        s.rss_after_search = StatusKiB("VmRSS");
        platform::headless::FeedKeys("OT");  // Order, Title
        step = Step::kOrdered;
        return;
      case Step::kPrompt:  // the search starts at Enter
        bench::Warm({"FO.DBF"});
        platform::headless::FeedKeys(std::string(kNowhere) + "\r");
        runtime::SetIdleProc(&Polled);
        from = Clock::now();
        step = Step::kSearching;
        return;
      case Step::kOrdered:
        platform::headless::FeedKeys("T");  // Top
        step = Step::kNext;
        return;
      case Step::kNext:
        if (presses == 0) from = now;
        if (presses > 0) bytes += sent;
        if (presses == kNextPresses) {
          s.next_seconds = Seconds(from, now);
          s.bytes_per_press = static_cast<double>(bytes) / kNextPresses;
          s.rss_after_next = StatusKiB("VmRSS");
          step = Step::kDone;
          return;
        }
        ++presses;
        platform::headless::FeedKeys("N");
        return;
      default:
        return;
    }
  });
  if (step != Step::kDone) {
    std::fprintf(stderr, "program_figures: the session ended early (step %d, press %d):\n",
                 static_cast<int>(step), presses);
    for (int row = 0; row < platform::kScreenRows; ++row) {
      std::fprintf(stderr, "%s\n", platform::headless::RowUtf8(row).c_str());
    }
    std::exit(1);
  }
  s.search_seconds /= kSearchRuns;
  return s;
}

// The record count in the header of FO.DBF in the current directory.
int64_t BookCount() {
  std::ifstream fo("FO.DBF", std::ios::binary);
  unsigned char header[8] = {};
  fo.read(reinterpret_cast<char*>(header), sizeof header);
  return header[4] | header[5] << 8 | header[6] << 16 | static_cast<int64_t>(header[7]) << 24;
}

// The keys that type a book into the Add form up to its last field: author, title, then the
// ISBN field (the eighteenth).
std::string BookKeys(const bench::BookRecord& b, const std::string& title) {
  return "A" + base::RTrim(b.author.view()) + "\r\r" + title + std::string(15, '\r') +
         base::RTrim(b.key1.view());
}

bool Shown(const char* text) {
  for (int row = 0; row < platform::kScreenRows; ++row) {
    if (platform::headless::RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

// The generated ISBNs mostly have a wrong check digit: the question about it is answered Y, and
// the time is taken from that answer, when the form ends.
bool AnsweredCheckDigit(Clock::time_point* from) {
  if (!Shown("Keep as typed?")) return false;
  *from = Clock::now();
  platform::headless::FeedKeys("y");
  return true;
}

struct Checks {
  double worst = 0;
  double mean = 0;
  double new_book = 0;
};

// Adds of kDuplicateChecks books of the catalogue, spread over it, each answered N and left with
// Esc (nothing written), then one new book, which the check lets through to the append.
Checks DuplicateChecks(int64_t books) {
  Checks c;
  Terminal terminal;
  enum class Step { kMenu, kTyped, kAsked, kBack, kNewTyped, kNewSaved, kDone };
  Step step = Step::kMenu;
  int checked = 0;
  Clock::time_point from{};
  bench::BookRecord b;
  Run([&](bool polling) {
    if (polling) return;
    terminal.Send();
    Clock::time_point now = Clock::now();
    switch (step) {
      case Step::kMenu:
        if (checked == kDuplicateChecks) {
          bench::MakeBook(static_cast<uint64_t>(books) + 1, &b);
          platform::headless::FeedKeys(BookKeys(b, "An Unheard Of Book"));
          step = Step::kNewTyped;
          return;
        }
        bench::MakeBook(static_cast<uint64_t>(checked * (books / kDuplicateChecks)), &b);
        platform::headless::FeedKeys(BookKeys(b, base::RTrim(b.title.view())));
        step = Step::kTyped;
        return;
      case Step::kTyped:
        from = Clock::now();
        platform::headless::FeedKeys("\x17");
        step = Step::kAsked;
        return;
      case Step::kAsked: {
        if (AnsweredCheckDigit(&from) || !Shown("Save anyway?")) return;
        double seconds = Seconds(from, now);
        c.worst = std::max(c.worst, seconds);
        c.mean += seconds / kDuplicateChecks;
        platform::headless::FeedKeys("n");
        step = Step::kBack;
        return;
      }
      case Step::kBack:
        ++checked;
        platform::headless::FeedKeys("\x1b");
        step = Step::kMenu;
        return;
      case Step::kNewTyped:
        from = Clock::now();
        platform::headless::FeedKeys("\x17");
        step = Step::kNewSaved;
        return;
      case Step::kNewSaved:
        if (AnsweredCheckDigit(&from)) return;
        c.new_book = Seconds(from, now);
        step = Step::kDone;
        return;
      default:
        return;
    }
  });
  if (step != Step::kDone) {
    std::fprintf(stderr, "program_figures: the duplicate checks ended early (step %d, book %d)\n",
                 static_cast<int>(step), checked);
    std::exit(1);
  }
  return c;
}

// ---- The loans figures ----

constexpr int kLendRounds = 100;
constexpr int kListRuns = 3;
constexpr int kListRows = 13;  // a PgDn moves the loans list this many lines

// Lends `loans` books of the catalogue in the current directory straight through the engine and
// removes every index file, so that the next start builds them over the loans.
void LendBooks(int32_t loans) {
  platform::ResetAll();
  runtime::Start();
  table::Start();
  datetime::SetCenturyOn();
  table::Select(schema::kBookArea);
  table::USE("FO", schema::Records().book);
  const int32_t books = table::RecCount();
  // The generated books carry LOANED_TO texts of their own: only the loans made here stay out.
  for (int32_t n = 1; n <= books; ++n) {
    table::GO(n);
    if (schema::Records().book.loaned_to.view().find_first_not_of(' ') == std::string::npos) {
      continue;
    }
    schema::Records().book.loaned_to = "";
    table::Replace();
  }
  std::filesystem::remove("LOANS.DBF");
  std::vector<table::FieldEntry> fields = schema::CatalogueFields("LOANS.DBF");
  table::CreateDbf("LOANS.DBF", fields);
  table::Select(schema::kLoanArea);
  table::USE("LOANS", schema::Records().loan);
  const int32_t today = datetime::DayNumber(datetime::Today());
  const int32_t step = std::max(1, books / loans);
  for (int32_t i = 0; i < loans; ++i) {
    const int32_t book = 1 + (i * step) % books;
    const std::string borrower = "Borrower " + std::to_string(i % 97);
    table::Select(schema::kBookArea);
    table::GO(book);
    schema::Records().book.loaned_to = borrower;
    table::Replace();
    table::Select(schema::kLoanArea);
    table::ClearRecord();
    schema::LoanRecord& loan = schema::Records().loan;
    loan.book = book;
    loan.borrower = borrower;
    loan.lent = datetime::DateOfDay(today - i % 60);
    loan.due = datetime::DateOfDay(today - i % 60 + 28);
    table::Append();
  }
  table::CloseAll();
  for (const char* name : kIndexFiles) std::filesystem::remove(name);
  for (const char* name : {"LOANS.IND", "LOANDUE.IND", "LOANLENT.IND"}) {
    std::filesystem::remove(name);
  }
}

struct ListFigures {
  double open = 0;
  double per_screen = 0;
  int screens = 0;
};

// Shift+F2, then PgDn until the list stands on its last page.
ListFigures LoansList(int32_t loans) {
  ListFigures f;
  Terminal terminal;
  enum class Step { kStarted, kOpened, kPaging, kDone } step = Step::kStarted;
  const int pages = loans / kListRows + 1;
  Clock::time_point from{};
  Run([&](bool polling) {
    if (polling) return;
    terminal.Send();
    const Clock::time_point now = Clock::now();
    switch (step) {
      case Step::kStarted:
        platform::headless::FeedKeys(std::string(1, '\0') + static_cast<char>(85));
        from = Clock::now();
        step = Step::kOpened;
        return;
      case Step::kOpened:
        f.open = Seconds(from, now);
        from = now;
        step = Step::kPaging;
        [[fallthrough]];
      case Step::kPaging:
        if (f.screens == pages) {
          f.per_screen = Seconds(from, now) / pages;
          step = Step::kDone;
          return;
        }
        ++f.screens;
        platform::headless::FeedKeys(std::string(1, '\0') + static_cast<char>(81));
        return;
      default:
        return;
    }
  });
  return f;
}

struct LendFigures {
  double lend = 0;
  double give_back = 0;
};

// On books not out, one after the other in author order: F2, a name, Ctrl+W; then F2 and Y.
LendFigures LendAndReturn() {
  LendFigures f;
  Terminal terminal;
  enum class Step { kMove, kLent, kReturned, kDone } step = Step::kMove;
  int rounds = 0;
  Clock::time_point from{};
  Run([&](bool polling) {
    if (polling) return;
    terminal.Send();
    const Clock::time_point now = Clock::now();
    switch (step) {
      case Step::kMove:
        if (!base::RTrim(schema::Records().book.loaned_to.view()).empty()) {
          platform::headless::FeedKeys("N");
          return;
        }
        platform::headless::FeedKeys(std::string(1, '\0') + static_cast<char>(60) + "Lena" +
                                     "\x17");
        from = Clock::now();
        step = Step::kLent;
        return;
      case Step::kLent:
        f.lend += Seconds(from, now);
        platform::headless::FeedKeys(std::string(1, '\0') + static_cast<char>(60) + "Y");
        from = Clock::now();
        step = Step::kReturned;
        return;
      case Step::kReturned:
        f.give_back += Seconds(from, now);
        if (++rounds == kLendRounds) {
          step = Step::kDone;
          return;
        }
        platform::headless::FeedKeys("N");
        step = Step::kMove;
        return;
      default:
        return;
    }
  });
  if (step != Step::kDone) {
    std::fprintf(stderr, "program_figures: the lending ended early (round %d)\n", rounds);
    std::exit(1);
  }
  f.lend /= kLendRounds;
  f.give_back /= kLendRounds;
  return f;
}

int LoansFigures(const std::filesystem::path& dir, int32_t loans) {
  std::filesystem::current_path(dir);
  LendBooks(loans);
  StartUp();  // builds the index files
  WarmCatalogue();
  bench::Warm({"LOANS.DBF", "LOANS.IND", "LOANDUE.IND", "LOANLENT.IND"});
  ListFigures list = LoansList(loans);
  for (int i = 1; i < kListRuns; ++i) {
    ListFigures again = LoansList(loans);
    if (again.per_screen < list.per_screen) list = again;
  }
  LendFigures lend = LendAndReturn();
  platform::CloseTerminal();
  std::printf("loans_list %.5f %.6f %d\n", list.open, list.per_screen, list.screens);
  std::printf("lend %.6f %.6f\n", lend.lend, lend.give_back);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--loans") {
    platform::OpenTerminal(platform::Backend::kHeadless);
    return LoansFigures(std::filesystem::absolute(argv[2]), std::atoi(argv[3]));
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: program_figures <catalogue dir> <small catalogue dir>\n");
    return 2;
  }
  const std::filesystem::path big = std::filesystem::absolute(argv[1]);
  const std::filesystem::path small = std::filesystem::absolute(argv[2]);
  platform::OpenTerminal(platform::Backend::kHeadless);

  std::filesystem::current_path(big);
  double build = Best(kBuildRuns, [] {
    for (const char* name : kIndexFiles) std::filesystem::remove(name);
    bench::WriteBack();  // untimed, as before the peer's runs
    bench::Warm({"FO.DBF"});
    return StartUp();
  });
  WarmCatalogue();  // once: reading the files before every run would leave its caches cold
  double startup = Best(kStartupRuns, StartUp);
  Session session = SearchAndNext();
  Checks checks = DuplicateChecks(BookCount());
  long peak = StatusKiB("VmHWM");

  std::filesystem::current_path(small);
  StartUp();  // builds the small catalogue's index files
  WarmCatalogue();
  double startup_small = Best(kStartupRuns, StartUp);

  platform::CloseTerminal();
  std::printf("startup_build %.4f\n", build);
  std::printf("startup %.5f\n", startup);
  std::printf("startup_small %.5f\n", startup_small);
  std::printf("next_keys %.4f %.1f\n", session.next_seconds, session.bytes_per_press);
  std::printf("search_nowhere %.4f\n", session.search_seconds);
  std::printf("rss %ld %ld %ld %ld\n", session.rss_start, session.rss_after_search, peak,
              session.rss_after_next);
  std::printf("duplicate_check %.6f %.6f %.6f\n", checks.worst, checks.mean, checks.new_book);
  return 0;
}
