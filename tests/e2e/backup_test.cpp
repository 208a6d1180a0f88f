// A catalogue anywhere, backup and restore, on the real binary: -C, --dir and FOLIANTA_DIR for
// the screen and the commands with the user's own file names kept beside the user; a backup
// refused beside the running program, restored byte for byte and checked; the restores that must
// write nothing; and a full disk that must leave no archive under the name.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBooksCsv = "Title,Author\r\nOne,Adams\r\nTwo,Baker\r\n";
// The export of those two books.
constexpr const char* kExported =
    "AUTHOR,COAUTHOR,TITLE,SUBJECT,EDITION,PUBLISHER,YEAR,CITY,SOURCE,CONDITION,COST,VALUE,"
    "BUY_DATE,VALUE_DATE,REFERENCE,LOCATION,LOANED_TO,KEY1,KEY2,NOTE1,NOTE2,NOTE3,NOTE4,NOTE5,"
    "NOTE6,MARK\r\n"
    "Adams,,ONE,,,,,,,,0.00,0.00,,,,,,,,,,,,,,F\r\n"
    "Baker,,TWO,,,,,,,,0.00,0.00,,,,,,,,,,,,,,F\r\n";

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  if (!fs::exists(dir)) return {"<no directory>"};
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

class BackupTest : public testing::Test {
 protected:
  void SetUp() override {
    if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
    fs::create_directory(user);
    fs::create_directory(cat);
    Write(user / "books.csv", kBooksCsv);
  }

  // The program run in the user's directory with a shell prefix (variables) and arguments.
  RunResult Run(const std::string& args, const std::string& env = "") const {
    return RunShell("cd " + Quote(user.string()) + " && " + env + " " + Quote(ProgramPath()) + " " +
                    args + " 2>&1");
  }
  static void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  // A catalogue of the two books in cat, with settings whose file name is in lower case.
  void MakeCatalogue() const {
    ASSERT_EQ(Run("-C ../cat import csv books.csv").status, 0);
    Write(cat / "fo.cfg", "0\r\n5\r\n10\r\n60\r\n$\r\n      ISBN\r\nMedia Type\r\n3\r\n");
  }

  test_support::Sandbox sandbox_{"backup", test_support::Sandbox::Cd::kStay};
  const fs::path root = sandbox_.dir();
  const fs::path user = root / "user";
  const fs::path cat = root / "cat";
};

TEST_F(BackupTest, EveryWayOfNamingTheCatalogueServesTheCommandsWithTheUsersFileNames) {
  struct Way {
    const char* name;
    std::string option;
    std::string env;
  } ways[] = {
      {"-C", "-C ../cat", ""},
      {"--dir", "--dir ../cat", ""},
      {"--dir=", "--dir=../cat", ""},
      {"FOLIANTA_DIR", "", "FOLIANTA_DIR=../cat"},
      {"-C before FOLIANTA_DIR", "-C ../cat", "FOLIANTA_DIR=../elsewhere"},
      {"absolute", "-C " + Quote(cat.string()), ""},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    fs::remove_all(cat);
    fs::create_directory(cat);
    RunResult r = Run(way.option + " import csv books.csv", way.env);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "Read as a spreadsheet (columns by name)\nAdded 2 books.\n");
    r = Run(way.option + " export csv out.csv", way.env);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadFile(user / "out.csv"), kExported);
    r = Run(way.option + " check", way.env);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "Sound: 3 records in 4 tables and 12 index files checked, 0 findings.\n");
    EXPECT_TRUE(fs::exists(cat / "FO.DBF"));
    EXPECT_EQ(Listing(user), (std::set<std::string>{"books.csv", "out.csv"}));
  }
  // An absolute FILE stays as it is; check's own DIR is the user's too, and wins over -C.
  RunResult r = Run("-C ../cat export csv " + Quote((root / "abs.csv").string()));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadFile(root / "abs.csv"), kExported);
  fs::create_directory(user / "sub");
  r = Run("-C ../cat check sub");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output, "folianta: check: no catalogue here (FO.DBF not found)\n");
}

TEST_F(BackupTest, ADirectoryThatCannotBeEnteredStopsBeforeAnythingIsMade) {
  Write(user / "plain", "");
  struct Case {
    std::string args, env, message;
  } cases[] = {
      {"-C ../none check", "", "folianta: ../none: No such file or directory\n"},
      {"import csv books.csv", "FOLIANTA_DIR=../none",
       "folianta: ../none: No such file or directory\n"},
      {"--dir plain backup", "", "folianta: plain: Not a directory\n"},
      {"-C", "",
       "folianta: -C and --dir need a directory\n"
       "Try 'folianta --help' for the options.\n"},
      {"--dir= check", "",
       "folianta: -C and --dir need a directory\n"
       "Try 'folianta --help' for the options.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    RunResult r = Run(c.args, c.env);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, c.message);
    EXPECT_EQ(Listing(user), (std::set<std::string>{"books.csv", "plain"}));
    EXPECT_FALSE(fs::exists(root / "none"));
  }
}

// The program on the screen opens the catalogue named by -C and by FOLIANTA_DIR; while it runs,
// it holds the catalogue, and a backup is refused with the lock's error.
TEST_F(BackupTest, TheScreenOpensTheNamedCatalogueAndABackupBesideItIsRefused) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  MakeCatalogue();
  TmuxSession tmux;
  const std::string start = "cd " + Quote(user.string()) + "\n";
  ASSERT_TRUE(tmux.Start(start + Quote(ProgramPath()) + " -C ../cat\n" + tmux.WaitForGo("again") +
                         "FOLIANTA_DIR=../cat " + Quote(ProgramPath()) + "\necho END\n"));
  ASSERT_TRUE(tmux.WaitFor("AUTHOR: Adams")) << tmux.Capture();

  RunResult r = Run("-C ../cat backup saved.tar.gz");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output, "folianta: Error #214 (File already in use) File: " + cat.string() +
                          "/FO.DBF is already in use. [backup]\n");
  EXPECT_FALSE(fs::exists(user / "saved.tar.gz"));

  auto quit = [&] {
    tmux.SendKeys("Q");
    ASSERT_TRUE(tmux.WaitFor("Are you sure you want to quit?")) << tmux.Capture();
    tmux.SendKeys("Y");
  };
  quit();
  tmux.Go("again");
  ASSERT_TRUE(tmux.WaitFor("AUTHOR: Adams")) << tmux.Capture();
  tmux.SendKeys("N");
  ASSERT_TRUE(tmux.WaitFor("AUTHOR: Baker")) << tmux.Capture();
  quit();
  ASSERT_TRUE(tmux.WaitFor("END")) << tmux.Capture();
  EXPECT_EQ(Listing(user), (std::set<std::string>{"books.csv"}));

  r = Run("-C ../cat backup saved.tar.gz");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "Backed up 2 books to saved.tar.gz\n");
}

TEST_F(BackupTest, ABackupRestoredIntoAnEmptyDirectoryHoldsTheSameFilesAndIsSound) {
  MakeCatalogue();
  RunResult r = Run("-C ../cat backup");
  ASSERT_EQ(r.status, 0) << r.output;
  char today[16];
  std::time_t now = std::time(nullptr);
  std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
  const std::string name = std::string("FOLIANTA-") + today + ".tar.gz";
  EXPECT_EQ(r.output, "Backed up 2 books to " + name + "\n");
  ASSERT_TRUE(fs::exists(user / name));

  // A list the usual tools read, holding the settings under their own name.
  RunResult listed = RunShell("tar tzf " + Quote((user / name).string()) + " | sort");
  ASSERT_EQ(listed.status, 0);
  EXPECT_NE(listed.output.find("FO.DBF\n"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("fo.cfg\n"), std::string::npos) << listed.output;

  r = Run("restore " + name + " ../restored");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.rfind("Restored ", 0), 0u) << r.output;
  EXPECT_NE(
      r.output.find("\nSound: 3 records in 4 tables and 12 index files checked, 0 findings.\n"),
      std::string::npos)
      << r.output;
  const std::set<std::string> files = Listing(cat);
  EXPECT_EQ(Listing(root / "restored"), files);
  for (const std::string& file : files) {
    EXPECT_EQ(ReadFile(root / "restored" / file), ReadFile(cat / file)) << file;
  }

  // Without DIR the restore goes into the catalogue's directory, which must be empty.
  fs::create_directory(root / "fresh");
  r = Run("-C ../fresh restore " + name);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Listing(root / "fresh"), files);
}

TEST_F(BackupTest, ARestoreThatWouldOverwriteOrLeaveTheDirectoryWritesNothing) {
  MakeCatalogue();
  ASSERT_EQ(Run("-C ../cat backup good.tar.gz").status, 0);
  RunResult made = RunShell(
      "cd " + Quote(user.string()) +
      " && python3 -c \"import io, sys, tarfile\n"
      "def make(path, names):\n"
      "    with tarfile.open(path, 'w:gz') as t:\n"
      "        for n in names:\n"
      "            i = tarfile.TarInfo(n); i.size = 5; t.addfile(i, io.BytesIO(b'bytes'))\n"
      "make('up.tar.gz', ['FO.DBF', '../x'])\n"
      "make('abs.tar.gz', ['FO.DBF', sys.argv[1]])\n"
      "\" " +
      Quote((root / "abs_x").string()));
  ASSERT_EQ(made.status, 0) << made.output;
  fs::create_directory(root / "full");
  Write(root / "full" / "FO.DBF", "mine");

  struct Case {
    const char* archive;
    const char* dir;
    std::string message;
  } cases[] = {
      {"good.tar.gz", "../full", "folianta: restore: ../full: not empty; nothing was restored\n"},
      {"up.tar.gz", "../into",
       "folianta: restore: up.tar.gz: ../x leaves the directory; nothing was restored\n"},
      {"abs.tar.gz", "../into",
       "folianta: restore: abs.tar.gz: " + (root / "abs_x").string() +
           " is an absolute name; nothing was restored\n"},
      {"none.tar.gz", "../into",
       "folianta: restore: none.tar.gz: No such file or directory; nothing was restored\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    RunResult r = Run(std::string("restore ") + c.archive + " " + c.dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, c.message);
    EXPECT_EQ(Listing(root / "full"), (std::set<std::string>{"FO.DBF"}));
    EXPECT_EQ(ReadFile(root / "full" / "FO.DBF"), "mine");
    EXPECT_FALSE(fs::exists(root / "into"));
    EXPECT_FALSE(fs::exists(root / "x"));
    EXPECT_FALSE(fs::exists(root / "abs_x"));
  }
}

// A disk that fills up midway, as a file size limit makes it: the program must not die of the
// limit's signal, and the name holds no archive, or the older file it held.
TEST_F(BackupTest, ABackupOnAFullDiskLeavesNoArchiveUnderTheName) {
  // Books of letters drawn at random, so that their archive does not fit in 16 KiB.
  RunResult made = RunShell(
      "cd " + Quote(user.string()) +
      " && python3 -c \"import random\n"
      "random.seed(7)\n"
      "rows = ['Title,Author']\n"
      "for i in range(2000):\n"
      "    rows.append(''.join(random.choice('abcdefghijklmnop') for _ in range(40)) + ',' +\n"
      "                ''.join(random.choice('qrstuvwxyz') for _ in range(30)))\n"
      "open('many.csv', 'w').write('\\r\\n'.join(rows) + '\\r\\n')\n\"");
  ASSERT_EQ(made.status, 0) << made.output;
  ASSERT_EQ(Run("-C ../cat import csv many.csv").status, 0);

  for (const char* before : {"", "the old backup"}) {
    SCOPED_TRACE(before);
    fs::remove(user / "saved.tar.gz");
    if (*before != '\0') Write(user / "saved.tar.gz", before);
    RunResult r = Run("-C ../cat backup saved.tar.gz", "ulimit -f 16 &&");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "folianta: backup: " + (user / "saved.tar.gz").string() +
                            ": File too large; saved.tar.gz was not written\n");
    if (*before == '\0') {
      EXPECT_EQ(Listing(user), (std::set<std::string>{"books.csv", "many.csv"}));
    } else {
      EXPECT_EQ(Listing(user), (std::set<std::string>{"books.csv", "many.csv", "saved.tar.gz"}));
      EXPECT_EQ(ReadFile(user / "saved.tar.gz"), before);
    }
  }
  RunResult r = Run("-C ../cat backup saved.tar.gz");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "Backed up 2000 books to saved.tar.gz\n");
}

}  // namespace
}  // namespace e2e
