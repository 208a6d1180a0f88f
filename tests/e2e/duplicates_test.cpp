// folianta duplicates on the real binary: the groups of a catalogue imported from CSV, as text
// and as CSV, beside a running instance's lock and without changing a file; and the label that
// leaves the ISBN groups out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tmux_session.h"

namespace e2e {
namespace {

// Books 1 and 6 share an ISBN in its two lengths' forms, 3 and 4 an ISBN-10 and its ISBN-13,
// 7 and 8 a 979 number written two ways; 1, 2 and 6 share author and title in other case and
// punctuation, as do 5 (to be marked deleted) and 9. Book 10 has a twin in nothing.
constexpr const char* kBooks =
    "Author,Title,ISBN\r\n"
    "\"Austen, Jane\",Emma,0-14-143958-0\r\n"
    "\"AUSTEN ,JANE\",emma!,\r\n"
    "\"Sagan, Carl\",Cosmos,0-394-50294-9\r\n"
    "\"Druyan, Ann\",Cosmos (companion),9780394502946\r\n"
    "\"Eco, Umberto\",Baudolino,\r\n"
    "\"Austen, Jane\",Emma,0141439580\r\n"
    "Woolf,Orlando,979-10-90636-07-1\r\n"
    "Woolf,Orlando again,9791090636071\r\n"
    "\"eco ,umberto\",BAUDOLINO,\r\n"
    "\"Calvino, Italo\",Palomar,0-15-170736-7\r\n";

constexpr const char* kGroups =
    "Same ISBN 9780141439587:\n"
    "      1  Austen, Jane | EMMA | ISBN: 0-14-143958-0\n"
    "      6  Austen, Jane | EMMA | ISBN: 0141439580\n"
    "\n"
    "Same ISBN 9780394502946:\n"
    "      3  Sagan, Carl | COSMOS | ISBN: 0-394-50294-9\n"
    "      4  Druyan, Ann | COSMOS (COMPANION) | ISBN: 9780394502946\n"
    "\n"
    "Same ISBN 9791090636071:\n"
    "      7  Woolf | ORLANDO | ISBN: 979-10-90636-07-1\n"
    "      8  Woolf | ORLANDO AGAIN | ISBN: 9791090636071\n"
    "\n"
    "Same author and title:\n"
    "      1  Austen, Jane | EMMA | ISBN: 0-14-143958-0\n"
    "      2  AUSTEN ,JANE | EMMA!\n"
    "      6  Austen, Jane | EMMA | ISBN: 0141439580\n"
    "\n"
    "Same author and title:\n"
    "      5  Eco, Umberto | BAUDOLINO  (marked deleted)\n"
    "      9  eco ,umberto | BAUDOLINO\n"
    "\n"
    "5 groups of books that may be duplicates.\n";

class DuplicatesTest : public testing::Test {
 protected:
  void SetUp() override {
    if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
    std::ofstream(dir / "books.csv", std::ios::binary) << kBooks;
    ASSERT_EQ(Run("import csv books.csv --allow-duplicates").status, 0);
    // Book 5 marked deleted, as any dBASE tool marks it: its record's first byte.
    std::fstream fo(dir / "FO.DBF", std::ios::in | std::ios::out | std::ios::binary);
    char header[12];
    fo.read(header, sizeof header);
    auto u16 = [&](int at) { return (header[at] & 0xFF) | (header[at + 1] & 0xFF) << 8; };
    fo.seekp(u16(8) + 4 * u16(10));
    fo.put('*');
  }

  RunResult Run(const std::string& args) const {
    return RunShell("cd " + Quote(dir.string()) + " && " + Quote(ProgramPath()) + " " + args);
  }

  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      files[entry.path().filename().string()] = ReadFile(entry.path());
    }
    return files;
  }

  test_support::Sandbox sandbox_{"duplicates", test_support::Sandbox::Cd::kStay};
  const std::filesystem::path dir = sandbox_.dir();
};

TEST_F(DuplicatesTest, ListsTheGroupsBesideARunningInstanceAndChangesNothing) {
  const auto before = Files();
  // flock holds the lock a running catalogue holds.
  RunResult r = RunShell("cd " + Quote(dir.string()) + " && flock FO.DBF " + Quote(ProgramPath()) +
                         " duplicates");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, kGroups);
  EXPECT_EQ(Files(), before);
}

TEST_F(DuplicatesTest, CsvForASpreadsheet) {
  RunResult r = Run("duplicates --csv");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output,
            "GROUP,RULE,RECORD,AUTHOR,TITLE,ISBN,DELETED\r\n"
            "1,ISBN,1,\"Austen, Jane\",EMMA,0-14-143958-0,F\r\n"
            "1,ISBN,6,\"Austen, Jane\",EMMA,0141439580,F\r\n"
            "2,ISBN,3,\"Sagan, Carl\",COSMOS,0-394-50294-9,F\r\n"
            "2,ISBN,4,\"Druyan, Ann\",COSMOS (COMPANION),9780394502946,F\r\n"
            "3,ISBN,7,Woolf,ORLANDO,979-10-90636-07-1,F\r\n"
            "3,ISBN,8,Woolf,ORLANDO AGAIN,9791090636071,F\r\n"
            "4,AUTHOR AND TITLE,1,\"Austen, Jane\",EMMA,0-14-143958-0,F\r\n"
            "4,AUTHOR AND TITLE,2,\"AUSTEN ,JANE\",EMMA!,,F\r\n"
            "4,AUTHOR AND TITLE,6,\"Austen, Jane\",EMMA,0141439580,F\r\n"
            "5,AUTHOR AND TITLE,5,\"Eco, Umberto\",BAUDOLINO,,T\r\n"
            "5,AUTHOR AND TITLE,9,\"eco ,umberto\",BAUDOLINO,,F\r\n");
}

// Under another label the field is not compared; an author-and-title group that an ISBN group
// hid before (none here) would show again.
TEST_F(DuplicatesTest, ARenamedLabelLeavesTheIsbnGroupsOut) {
  std::ofstream(dir / "FO.CFG", std::ios::binary)
      << "0\r\n5\r\n5\r\n60\r\n$\r\nShelf\r\nMedia Type\r\n1\r\n";
  RunResult r = Run("duplicates");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output,
            "Same author and title:\n"
            "      1  Austen, Jane | EMMA | SHELF: 0-14-143958-0\n"
            "      2  AUSTEN ,JANE | EMMA!\n"
            "      6  Austen, Jane | EMMA | SHELF: 0141439580\n"
            "\n"
            "Same author and title:\n"
            "      5  Eco, Umberto | BAUDOLINO  (marked deleted)\n"
            "      9  eco ,umberto | BAUDOLINO\n"
            "\n"
            "2 groups of books that may be duplicates.\n");
}

TEST_F(DuplicatesTest, NoGroupsAndNoCatalogueAndAWrongArgument) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directory(dir);
  RunResult none =
      RunShell("cd " + Quote(dir.string()) + " && " + Quote(ProgramPath()) + " duplicates 2>&1");
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.output, "folianta: no catalogue here: FO.DBF not found\n");
  std::ofstream(dir / "one.csv", std::ios::binary) << "Author,Title\r\nEco,Baudolino\r\n";
  ASSERT_EQ(Run("import csv one.csv").status, 0);
  RunResult r = Run("duplicates");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "No duplicates found.\n");
  RunResult wrong = Run("duplicates --all 2>&1");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.output, "folianta: duplicates: unknown argument '--all' (only --csv)\n");
}

}  // namespace
}  // namespace e2e
