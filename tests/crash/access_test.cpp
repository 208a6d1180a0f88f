// Denied and odd files under the real program: a read-only book table, a directory the user may
// not write to, a book table that is a directory or a link to nothing, and a second run in the
// same directory. Each ends in a clear halt with its code and the file's name, leaves every file
// as it was and gives the terminal back; the first run beside a second one keeps working.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "crash/dbf_reader.h"
#include "crash/session.h"

namespace crash {
namespace {

namespace fs = std::filesystem;

// A catalogue with one book, made by the program and left by Quit.
void MakeCatalogue(const fs::path& dir) {
  PtyProgram p;
  ASSERT_TRUE(p.Start(Env("FOLIANTA_BIN"), dir.string(), {}));
  ASSERT_TRUE(p.WaitFor(AtMenu)) << p.screen().Text() << p.screen().console();
  p.Send("A");
  ASSERT_TRUE(p.WaitFor([](const Screen& s) { return s.cursor_visible(); }));
  p.Send("Kept\x17");
  ASSERT_TRUE(p.WaitFor([](const Screen& s) { return AtMenu(s) && Shows(s, "of 1 ]"); }));
  p.Send("Q");
  ASSERT_TRUE(p.WaitFor([](const Screen& s) { return Shows(s, "Are you sure"); }));
  p.Send("Y");
  int status = p.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << p.screen().console();
}

struct OddCase {
  const char* name;
  std::function<void(const fs::path&)> setup;
  bool as_user;  // permissions must hold, so a root test runs the program as nobody
  int code;
  const char* names;  // the file the halt must name
  const char* says;   // what the halt must say about it
};

void PrintTo(const OddCase& c, std::ostream* os) { *os << c.name; }

class OddFileTest : public testing::TestWithParam<OddCase> {};

TEST_P(OddFileTest, HaltsClearlyNamingTheFileAndChangesNothing) {
  const OddCase& c = GetParam();
  if (c.as_user && Unprivileged() != 0 && !RunnableByOthers(Env("FOLIANTA_BIN"))) {
    GTEST_SKIP() << "running as root, and another user cannot run " << Env("FOLIANTA_BIN");
  }
  ScratchDir scratch;
  fs::path dir = scratch.path() / "cat";
  fs::create_directory(dir);
  chmod(dir.c_str(), 0777);
  MakeCatalogue(dir);
  if (HasFatalFailure()) return;
  if (c.as_user && Unprivileged() != 0) {
    uid_t user = Unprivileged();
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(chown(e.path().c_str(), user, user), 0);
    EXPECT_EQ(chown(dir.c_str(), user, user), 0);
  }
  c.setup(dir);
  auto before = Snapshot(dir);

  PtyProgram p;
  ASSERT_TRUE(p.Start(Env("FOLIANTA_BIN"), dir.string(), {}, c.as_user ? Unprivileged() : 0));
  int status = p.Wait();
  const std::string console = Joined(p.screen().console());
  ASSERT_TRUE(WIFEXITED(status)) << console;
  EXPECT_EQ(WEXITSTATUS(status), c.code) << console;
  EXPECT_NE(console.find("Program halted."), std::string::npos) << console;
  char code_line[64];
  std::snprintf(code_line, sizeof code_line, "Error # %3d (", c.code);
  EXPECT_NE(console.find(code_line), std::string::npos) << console;
  EXPECT_NE(console.find(c.names), std::string::npos) << console;
  EXPECT_FALSE(p.screen().alternate()) << "the terminal was left on the program's screen";
  EXPECT_TRUE(p.screen().cursor_visible());
  EXPECT_EQ(Snapshot(dir), before);
  EXPECT_NE(console.find(c.says), std::string::npos) << console;
}

void ReadOnlyBookTable(const fs::path& dir) { chmod((dir / "FO.DBF").c_str(), 0444); }

void UnwritableDirectoryWithAnIndexToBuild(const fs::path& dir) {
  fs::remove(dir / "FOT.IND");
  chmod(dir.c_str(), 0555);
}

void BookTableIsADirectory(const fs::path& dir) {
  fs::remove(dir / "FO.DBF");
  fs::create_directory(dir / "FO.DBF");
}

void BookTableLinksToNothing(const fs::path& dir) {
  fs::remove(dir / "FO.DBF");
  fs::create_symlink("BOOKS.DBF", dir / "FO.DBF");
}

INSTANTIATE_TEST_SUITE_P(
    Access, OddFileTest,
    testing::Values(
        OddCase{"ReadOnlyBookTable", ReadOnlyBookTable, true, 5, "FO.DBF", "Failure to open"},
        OddCase{"UnwritableDirectory", UnwritableDirectoryWithAnIndexToBuild, true, 5, "FOT.IND",
                "Error creating index file"},
        // Not a table missing: nothing is to be created in its place.
        OddCase{"BookTableIsADirectory", BookTableIsADirectory, false, 5, "FO.DBF",
                "a directory of that name is in the way"},
        OddCase{"DanglingLink", BookTableLinksToNothing, false, 2, "FO.DBF",
                "is a link to BOOKS.DBF, which does not exist"}),
    [](const testing::TestParamInfo<OddCase>& info) { return info.param.name; });

TEST(SecondRunTest, IsRefusedWith214AndTheFirstKeepsWorking) {
  ScratchDir scratch;
  fs::path dir = scratch.path();
  MakeCatalogue(dir);
  if (HasFatalFailure()) return;
  PtyProgram first;
  ASSERT_TRUE(first.Start(Env("FOLIANTA_BIN"), dir.string(), {}));
  ASSERT_TRUE(first.WaitFor(AtMenu));
  auto before = Snapshot(dir);

  PtyProgram second;
  ASSERT_TRUE(second.Start(Env("FOLIANTA_BIN"), dir.string(), {}));
  int status = second.Wait();
  const std::string& console = second.screen().console();
  ASSERT_TRUE(WIFEXITED(status)) << console;
  EXPECT_EQ(WEXITSTATUS(status), 214) << console;
  EXPECT_NE(console.find("Error # 214 (File already in use)"), std::string::npos) << console;
  EXPECT_NE(console.find(".DBF"), std::string::npos) << console;
  EXPECT_FALSE(second.screen().alternate());
  EXPECT_EQ(Snapshot(dir), before);

  ASSERT_TRUE(first.Running());
  first.Send("A");
  ASSERT_TRUE(first.WaitFor([](const Screen& s) { return s.cursor_visible(); }));
  first.Send("Second\x17");
  ASSERT_TRUE(first.WaitFor([](const Screen& s) { return AtMenu(s) && Shows(s, "of 2 ]"); }))
      << first.screen().Text();
  first.Send("Q");
  ASSERT_TRUE(first.WaitFor([](const Screen& s) { return Shows(s, "Are you sure"); }));
  first.Send("Y");
  EXPECT_EQ(first.Wait(), 0);
  DbfTable books = ReadDbf((dir / "FO.DBF").string());
  ASSERT_EQ(books.records.size(), 2u);
  EXPECT_EQ(RTrim(books.records[1]["AUTHOR"]), "Second");
}

}  // namespace
}  // namespace crash
