// The companions on the real binary where they could harm the catalogue: started with a standard
// descriptor closed, writing to a full device, exporting a table an append left unfinished or a
// catalogue nobody may write, and checking and repairing what start-up would refuse or mend.
// Every case compares the catalogue's files byte for byte.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr long kFoRecord = 985;
constexpr long kNode = 71;  // index record size: key length 50 + 21

struct Spawned {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;) text.append(buf, n);
  std::fclose(file);
  return text;
}

// The program run in dir without a shell, standard output and error each caught in a file, then
// the descriptors in `closed` closed; as the user uid when it is not 0.
Spawned Spawn(const std::vector<std::string>& args, const fs::path& dir,
              const std::vector<int>& closed = {}, uid_t uid = 0) {
  std::vector<std::string> words = {ProgramPath()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Spawned result;
  if (out == nullptr || err == nullptr) return result;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    for (int fd : closed) close(fd);
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (uid != 0 && (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0)) {
      _exit(126);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = Contents(out);
  result.err = Contents(err);
  return result;
}

void Patch(const fs::path& file, long offset, const std::string& bytes) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(offset);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Le32(int32_t n) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  return b;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class CompanionSafetyTest : public testing::Test {
 protected:
  void SetUp() override {
    if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
  }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  // A catalogue of n books imported from a CSV file.
  void Catalogue(int n) const {
    std::string csv = "Author,Title,Subject\r\n";
    for (int i = 0; i < n; ++i) {
      csv += "Author" + std::to_string(n - i) + ",Title " + std::to_string(i) + ",Fiction\r\n";
    }
    Write("books.csv", csv);
    Spawned r = Spawn({"import", "csv", "books.csv"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  std::string Bytes(const std::string& name) const { return ReadFile(dir / name); }
  std::vector<std::string> Tables() const {
    return {Bytes("FO.DBF"), Bytes("WANT.DBF"), Bytes("CONTACT.DBF")};
  }

  test_support::Sandbox sandbox_{"safety", test_support::Sandbox::Cd::kStay};
  const fs::path dir = sandbox_.dir();
};

struct ClosedCase {
  const char* name;
  std::vector<std::string> args;
  int closed;         // the descriptor closed at the start
  bool foreign_want;  // a want list of another layout, which stops the run once it is open
};

// A table opened where a closed descriptor's number is free would take that number, and what
// goes to standard output or error would be written into it. Each run here ends in a failed
// write or an error, so its status is not 0; the tables stay as they were.
TEST_F(CompanionSafetyTest, AClosedStandardDescriptorNeverLetsATableTakeItsNumber) {
  Catalogue(1000);  // a CSV of more than one 64 KB chunk, written while the table is open
  const std::vector<std::string> made = Tables();
  const ClosedCase cases[] = {
      {"export, standard output closed", {"export", "csv"}, 1, false},
      {"export to a path that cannot be made, standard error closed",
       {"export", "csv", "/nonexistent/x.csv"},
       2,
       false},
      {"import that fails, standard error closed", {"import", "csv", "books.csv"}, 2, true},
  };
  for (const ClosedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Write("FO.DBF", made[0]);
    Write("WANT.DBF", c.foreign_want ? made[0] : made[1]);
    Write("CONTACT.DBF", made[2]);
    const std::vector<std::string> before = Tables();
    Spawned r = Spawn(c.args, dir, {c.closed});
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_TRUE(Tables() == before) << "a table was written";
    if (c.closed == 1) {
      EXPECT_EQ(r.err, "folianta: cannot write the CSV output\n");
    }
  }
}

TEST_F(CompanionSafetyTest, OutputThatCannotBeWrittenIsNeverSuccess) {
  Catalogue(3);
  std::vector<std::string> before = Tables();
  for (const char* command :
       {"export csv", "export want", "check", "import csv books.csv --dry-run", "--version"}) {
    RunResult r = RunShell("cd " + Quote(dir.string()) + " && " + Quote(ProgramPath()) + " " +
                           command + " >/dev/full 2>&1; echo $?");
    EXPECT_EQ(r.output, "2\n") << command;
  }
  Spawned r = Spawn({"export", "csv"}, dir, {});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Tables() == before);
}

// The header counts one record less than the file holds, as an append that died before its
// count leaves it. Export reads the table as it stands and says so; start-up would drop the
// record, and export must not do that for it.
TEST_F(CompanionSafetyTest, ExportReadsATableLeftByAnUnfinishedAppendWithoutChangingIt) {
  Catalogue(3);
  Patch(dir / "FO.DBF", 4, Le32(2));
  const std::string before = Bytes("FO.DBF");
  Spawned r = Spawn({"export", "csv", "out.csv"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "folianta: export: FO.DBF holds a record beyond its header's count, left by an append "
            "that did not finish; exported as the header counts it, without that record\n");
  EXPECT_TRUE(Bytes("FO.DBF") == before) << "export changed FO.DBF";
  const std::string csv = Bytes("out.csv");
  const size_t first = csv.find("\r\n") + 2;
  EXPECT_EQ(csv.substr(first, 18), "Author2,,TITLE 1,F");
  EXPECT_EQ(csv.substr(csv.find("\r\n", first) + 2, 18), "Author3,,TITLE 0,F");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << csv;
}

// Nothing of a catalogue is written by an export: it works where nothing may be written.
TEST_F(CompanionSafetyTest, ExportWorksOnAReadOnlyCatalogue) {
  Catalogue(3);
  uid_t user = geteuid() == 0 ? 65534 : 0;  // root writes anything: the run is another user's
  fs::path ro = dir / "ro";
  fs::create_directory(ro);
  for (const char* name : {"FO.DBF", "WANT.DBF", "CONTACT.DBF"}) {
    fs::copy_file(dir / name, ro / name);
    chmod((ro / name).c_str(), 0444);
  }
  chmod(dir.c_str(), 0755);
  chmod(ro.c_str(), 0555);
  const std::string before = ReadFile(ro / "FO.DBF");
  Spawned r = Spawn({"export", "csv"}, ro, {}, user);
  chmod(ro.c_str(), 0755);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(Has(r.out, "\r\nAuthor1,,TITLE 2,Fiction,")) << r.out;
  EXPECT_TRUE(ReadFile(ro / "FO.DBF") == before) << "export changed FO.DBF";
}

// An empty index whose file was cut to its header record: start-up cannot open it, so check
// reports it and --repair builds it anew.
TEST_F(CompanionSafetyTest, CheckFindsWhatStartUpWouldRefuse) {
  Catalogue(0);
  fs::resize_file(dir / "FOA.IND", kNode);
  Spawned r = Spawn({"check"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.out, "FOA.IND header: the file holds no root node\n")) << r.out;
  r = Spawn({"check", "--repair"}, dir);
  EXPECT_TRUE(Has(r.out, "Rebuilt FOA.IND.\n")) << r.out;
  EXPECT_EQ(fs::file_size(dir / "FOA.IND"), 2u * kNode);
  r = Spawn({"check"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
}

struct Leftover {
  const char* name;
  long cut_or_count;  // bytes written over the end mark, or the header's count
  const char* finding;
};

// What an append that did not finish leaves: check reports it, goes on to the indexes (one of
// which is damaged here too), changes nothing, and --repair mends the table as start-up does.
TEST_F(CompanionSafetyTest, CheckReportsAndRepairsWhatAnUnfinishedAppendLeaves) {
  Catalogue(3);
  const size_t header = Bytes("FO.DBF").size() - 3 * kFoRecord - 1;
  const std::string sound = Bytes("FO.DBF");
  const Leftover cases[] = {
      {"a record cut short", 300,
       "FO.DBF after record 3: 300 bytes of a record cut short where the end mark belongs "
       "(start-up cuts them off)\n"},
      {"a record not counted", 2,
       "FO.DBF header: counts 2 records, the file holds 1 more beyond the count (left by an "
       "append that did not finish; start-up drops it)\n"},
  };
  for (const Leftover& c : cases) {
    SCOPED_TRACE(c.name);
    Write("FO.DBF", sound);
    long records = 3;
    if (c.cut_or_count == 300) {
      Write("FO.DBF", sound.substr(0, sound.size() - 1) + std::string(300, ' '));
    } else {
      Patch(dir / "FO.DBF", 4, Le32(c.cut_or_count));
      records = c.cut_or_count;
    }
    Patch(dir / "FOT.IND", kNode + 12, Le32(99));  // node 1's Left
    const std::string damaged = Bytes("FO.DBF");
    Spawned r = Spawn({"check"}, dir);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Has(r.out, c.finding)) << r.out;
    EXPECT_TRUE(Has(r.out, "FOT.IND node 1: links to node 99")) << r.out;
    EXPECT_FALSE(Has(r.out + r.err, "Error #")) << r.out << r.err;
    EXPECT_TRUE(Bytes("FO.DBF") == damaged) << "check changed FO.DBF";

    r = Spawn({"check", "--repair"}, dir);
    EXPECT_TRUE(Has(r.out, "Cut FO.DBF back to the " + std::to_string(records) +
                               " records its header counts.\n"))
        << r.out;
    EXPECT_TRUE(Has(r.out, "Rebuilt FOT.IND.\n")) << r.out;
    EXPECT_EQ(Bytes("FO.DBF").size(), header + records * kFoRecord + 1);
    EXPECT_EQ(Bytes("FO.DBF").back(), '\x1A');
    r = Spawn({"check"}, dir);
    EXPECT_EQ(r.status, 0) << r.out;
  }
}

}  // namespace
}  // namespace e2e
