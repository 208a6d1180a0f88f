// A full disk under the real program: each run gets a file-size limit (RLIMIT_FSIZE, with SIGXFSZ
// ignored, so a write beyond it fails with EFBIG as one on a full disk fails with ENOSPC) placed
// to hit the writes of an append, an edit, a Clean, the index builds at start and an export.
// A screen run the limit stops halts with 101 and the file's name and gives the terminal back (a
// command-line run fails naming the file); the next run without a limit shows every book
// completed before, each once, with valid indexes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "crash/catalogue_check.h"
#include "crash/dbf_reader.h"
#include "crash/session.h"

namespace crash {
namespace {

namespace fs = std::filesystem;

constexpr int kBooks = 40;

uint64_t SizeOf(const fs::path& file) {
  std::error_code ec;
  uint64_t size = fs::file_size(file, ec);
  return ec ? 0 : size;
}

// Appends books to the program's own empty FO.DBF, byte by byte from its header, and removes
// the book indexes so that the next start builds them. Books of odd number carry the deletion
// mark when marked is set.
void AddBooks(const fs::path& dir, int n, bool marked) {
  DbfTable t = ReadDbf((dir / "FO.DBF").string());
  ASSERT_TRUE(t.fault.empty()) << t.fault;
  std::string file;
  {
    std::ifstream in(dir / "FO.DBF", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    file = all.str().substr(0, t.header_len + t.header_count * t.record_len);
  }
  for (int i = 1; i <= n; ++i) {
    std::string rec(t.record_len, ' ');
    rec[0] = marked && i % 2 == 1 ? '*' : ' ';
    auto put = [&](const std::string& name, const std::string& value) {
      for (const DbfField& f : t.fields) {
        if (f.name == name) rec.replace(f.offset, value.size(), value);
      }
    };
    char id[16];
    std::snprintf(id, sizeof id, "%03d", i);
    put("AUTHOR", std::string("Author ") + id);
    put("TITLE", std::string("TITLE ") + id);
    put("SUBJECT", i % 3 == 0 ? "Poetry" : "History");
    put("BUY_DATE", "19900101");
    put("VALUE_DATE", "19900101");
    put("COST", "     0.00");
    put("VALUE", "     0.00");
    put("MARK", "F");
    put("NOTE1", std::string("#") + std::to_string(i));
    file += rec;
  }
  uint32_t count = t.header_count + static_cast<uint32_t>(n);
  for (int b = 0; b < 4; ++b) file[4 + b] = static_cast<char>(count >> (8 * b) & 0xFF);
  file += '\x1a';
  std::ofstream(dir / "FO.DBF", std::ios::binary | std::ios::trunc) << file;
  for (const char* name : {"FOA.IND", "FOS.IND", "FOT.IND", "FOD.IND", "FOL.IND"}) {
    fs::remove(dir / name);
  }
}

// Starts the program, waits for the book screen and leaves by Quit; false on a halt.
bool StartAndQuit(const fs::path& dir, std::string* why) {
  PtyProgram p;
  p.Start(Env("FOLIANTA_BIN"), dir.string(), {});
  if (!p.WaitFor(AtMenu, 30000)) {
    *why = "no book screen:\n" + p.screen().Text() + p.screen().console();
    return false;
  }
  p.Send("Q");
  p.WaitFor([](const Screen& s) { return Shows(s, "Are you sure"); });
  p.Send("Y");
  int status = p.Wait();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *why = "quit ended with status " + std::to_string(status) + p.screen().console();
    return false;
  }
  return true;
}

// The catalogue the cases start from: 40 books (half of them marked for Clean) with indexes.
void MakeCatalogue(const fs::path& dir, bool marked) {
  std::string why;
  ASSERT_TRUE(StartAndQuit(dir, &why)) << why;
  AddBooks(dir, kBooks, marked);
  ASSERT_TRUE(StartAndQuit(dir, &why)) << why;
}

struct Scenario {
  const char* name;
  bool marked;                                   // books of odd number marked for deletion
  std::function<void(const fs::path&)> before;   // changes to the files before the run
  std::function<std::vector<uint64_t>(const fs::path&)> limits;
  std::vector<std::string> command;              // a command-line run, or empty for the screen
  const char* names;                             // the file a halt must name
  const char* not_said;                          // a text a halt must not give, or ""
  // The keys of the action, sent at the book screen; the run then quits when it is still there.
  std::function<void(PtyProgram&)> action;
  // Keys sent before the limit is set on the running program; without them the limit holds
  // from the start.
  std::function<void(PtyProgram&)> warm = nullptr;
};

void PressAtMenu(PtyProgram& p, const std::string& keys) {
  if (p.WaitFor(AtMenu)) p.Send(keys);
}

void AddBook(PtyProgram& p) {
  PressAtMenu(p, "A");
  p.WaitFor([](const Screen& s) { return s.cursor_visible(); });
  p.Send("New book\r\rNEW TITLE\x17");
}

// Marks the first book and takes the mark away: the table's end mark is then in place, and its
// rewriting at the first change after opening lies behind.
void MarkAndUnmarkFirstBook(PtyProgram& p) {
  PressAtMenu(p, "T");
  PressAtMenu(p, "D");
  p.WaitFor([](const Screen& s) { return AtMenu(s) && s.Row(1).find("DELETED") != std::string::npos; });
  p.Send("D");
  p.WaitFor([](const Screen& s) { return AtMenu(s) && s.Row(1).find("DELETED") == std::string::npos; });
}

void EditFirstBook(PtyProgram& p) {
  PressAtMenu(p, "E");
  p.WaitFor([](const Screen& s) { return s.cursor_visible(); });
  p.Send("\x19Renamed author\x17");
}

void Clean(PtyProgram& p) {
  PressAtMenu(p, "C");
  p.WaitFor([](const Screen& s) { return Shows(s, "Remove all records marked as deleted?"); });
  p.Send("Y");
}

// The report of every book to the file OUT.TXT.
void ReportToFile(PtyProgram& p) {
  PressAtMenu(p, "R");
  p.WaitFor([](const Screen& s) { return Shows(s, " Output to: "); });
  p.Send("F");
  p.WaitFor([](const Screen& s) { return Shows(s, "Filename: ") && s.cursor_visible(); });
  p.Send("OUT\r");
}

// The settings dialog left as it stands, and the first background colour chosen: FO.CFG is
// written.
void SaveSettings(PtyProgram& p) {
  PressAtMenu(p, "\x1bOS");
  p.WaitFor([](const Screen& s) { return s.cursor_visible(); });
  p.Send("\x17");
  p.WaitFor([](const Screen& s) { return Shows(s, "Main screen background?"); });
  p.Send("1");
}

// Limits around a file's size: writes from just at it to a record beyond.
std::function<std::vector<uint64_t>(const fs::path&)> Around(const char* file,
                                                             std::vector<int64_t> deltas) {
  return [file, deltas](const fs::path& dir) {
    std::vector<uint64_t> out;
    int64_t size = static_cast<int64_t>(SizeOf(dir / file));
    for (int64_t d : deltas) out.push_back(static_cast<uint64_t>(std::max<int64_t>(0, size + d)));
    return out;
  };
}

const Scenario kScenarios[] = {
    // The record goes over the end mark at size - 1; the end mark follows it 985 bytes on.
    {"Append", false, nullptr, Around("FO.DBF", {-1, 0, 1, 400, 984, 985}), {}, "FO.DBF", "", AddBook},
    // The first book's record, bytes 865 to 1849, rewritten in place. (An index file is always
    // smaller than its table, so no limit stops an index write alone; the crash test ends the
    // program at each of those writes instead.)
    {"Edit", false, nullptr,
     [](const fs::path&) { return std::vector<uint64_t>{865, 1200, 1849}; }, {}, "FO.DBF", "",
     EditFirstBook, MarkAndUnmarkFirstBook},
    // The packed copy is written from its start; half the books stay.
    {"Clean", true, nullptr, Around("FO.DBF", {-30000, -20000, -1}), {}, "FO.", "PutDbfRecord", Clean},
    // A missing index is built at start.
    {"IndexBuild", false, [](const fs::path& dir) { fs::remove(dir / "FOT.IND"); },
     [](const fs::path&) { return std::vector<uint64_t>{0, 21, 71, 1000, 2800}; }, {}, "FOT.IND", "",
     nullptr},
    {"Report", false, nullptr,
     [](const fs::path&) { return std::vector<uint64_t>{0, 100, 2000}; }, {}, "OUT.TXT", "",
     ReportToFile},
    {"Settings", false, nullptr, [](const fs::path&) { return std::vector<uint64_t>{0, 5, 20}; },
     {}, "FO.CFG", "", SaveSettings},
    {"Export", false, nullptr,
     [](const fs::path&) { return std::vector<uint64_t>{0, 100, 1000}; },
     {"export", "csv", "BOOKS.CSV"}, "BOOKS.CSV", "", nullptr},
};

void PrintTo(const Scenario& sc, std::ostream* os) { *os << sc.name; }

class FullDiskTest : public testing::TestWithParam<Scenario> {};

TEST_P(FullDiskTest, HaltsWith101AndTheNextStartShowsEveryCompletedBook) {
  const Scenario& sc = GetParam();
  int halted = 0;
  ScratchDir scratch;
  fs::path master = scratch.path() / "master";
  fs::create_directory(master);
  MakeCatalogue(master, sc.marked);
  if (HasFatalFailure()) return;
  std::vector<uint64_t> limits = sc.limits(master);
  for (size_t i = 0; i < limits.size(); ++i) {
    SCOPED_TRACE("file size limit " + std::to_string(limits[i]));
    fs::path dir = scratch.path() / ("run" + std::to_string(i));
    fs::copy(master, dir);
    if (sc.before) sc.before(dir);
    DbfTable before = ReadDbf((dir / "FO.DBF").string());

    PtyProgram p;
    if (!sc.warm) p.SetFileSizeLimit(static_cast<long long>(limits[i]));
    p.SetArgs(sc.command);
    ASSERT_TRUE(p.Start(Env("FOLIANTA_BIN"), dir.string(), {}));
    if (sc.warm) {
      sc.warm(p);
      ASSERT_TRUE(p.WaitFor(AtMenu));
      ASSERT_TRUE(p.LimitFileSize(static_cast<long long>(limits[i])));
    }
    if (sc.command.empty()) {
      if (sc.action) sc.action(p);
      p.WaitFor([](const Screen& s) { return AtMenu(s); }, 20000);
      if (p.Running()) {
        p.Send("Q");
        p.WaitFor([](const Screen& s) { return Shows(s, "Are you sure"); });
        p.Send("Y");
      }
    }
    int status = p.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << p.screen().console();
    const std::string console = Joined(p.screen().console());
    if (WEXITSTATUS(status) != 0 && !sc.command.empty()) {
      // A command-line run says which file it could not write and fails.
      ++halted;
      EXPECT_NE(console.find(sc.names), std::string::npos) << console;
    } else if (WEXITSTATUS(status) != 0) {
      ++halted;
      EXPECT_EQ(WEXITSTATUS(status), 101) << console;
      EXPECT_NE(console.find("Error # 101 (Disk write error"), std::string::npos) << console;
      EXPECT_NE(console.find(sc.names), std::string::npos) << console;
      if (sc.not_said[0] != '\0') {
        EXPECT_EQ(console.find(sc.not_said), std::string::npos) << console;
      }
      EXPECT_FALSE(p.screen().alternate());
      EXPECT_TRUE(p.screen().cursor_visible());
    }

    std::string why;
    ASSERT_TRUE(StartAndQuit(dir, &why)) << why;
    DbfTable after = ReadDbf((dir / "FO.DBF").string());
    EXPECT_EQ(CheckShape("FO.DBF", after), "");
    // Every book stays, once; those marked for Clean may have gone.
    std::multiset<std::string> is;
    for (const DbfRecord& r : after.records) is.insert(RTrim(r["NOTE1"]));
    std::set<std::string> once(is.begin(), is.end());
    EXPECT_EQ(once.size(), is.size()) << "a book is there twice";
    for (const DbfRecord& r : before.records) {
      std::string note = RTrim(r["NOTE1"]);
      if (r.deleted && sc.marked) {
        EXPECT_LE(is.count(note), 1u) << note;
      } else {
        EXPECT_EQ(is.count(note), 1u) << note << " lost";
      }
    }
    EXPECT_EQ(CheckCatalogueIndexes(dir), "");
  }
  EXPECT_GT(halted, 0) << "no limit stopped the run";
}

INSTANTIATE_TEST_SUITE_P(Limits, FullDiskTest, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace crash
