// A catalogue anywhere, on the real binary: -C, --dir and FOLIANTA_DIR for the commands, with
// the user's own file names kept beside the user.
#include <gtest/gtest.h>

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
    EXPECT_EQ(r.output, "Added 2 books.\n");
    r = Run(way.option + " export csv out.csv", way.env);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadFile(user / "out.csv"), kExported);
    r = Run(way.option + " check", way.env);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "Sound: 3 records in 3 tables and 7 index files checked, 0 findings.\n");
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

}  // namespace
}  // namespace e2e
