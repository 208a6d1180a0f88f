// Pack: the records that stay, the file that results, Esc and the abort question, failures.
#include <cstdio>
#include <filesystem>

#include "table_fixture.h"

namespace table_test {
namespace {

// Packs a table of five people and checks the file's bytes, the area's position and count, and
// what else lies in the directory. A test marks records through FivePeople, runs Pack, then reads
// the file with Names or compares it with a copy taken before. Faults, keys and hooks are set
// after FivePeople, because building the table reads and writes too.
class PackTest : public TableTest {
 protected:
  // Five people; the ones whose numbers are given are marked deleted.
  void FivePeople(std::initializer_list<int> deleted) {
    OpenPeople();
    for (const char* name : {"P1", "P2", "P3", "P4", "P5"}) AddPerson(name);
    for (int n : deleted) {
      table::GO(n);
      table::DeleteRec();
    }
    // Leaving the area on record 3 makes a later RecNo of 1 or 5 the result of Pack and not of the
    // setup.
    table::GO(3);
  }

  // Reads the names from the file and not through the area, as many as the header's count at
  // offset 4 says, deleted records included.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    std::string bytes = FileBytes("PEOPLE.DBF");
    for (uint32_t n = 0; n < U32At(bytes, 4); ++n) {
      // Records of 30 bytes follow a 193-byte header, and the + 1 steps over the deletion flag:
      // for n = 1 the name starts at 193 + 30 + 1 = 224.
      names.push_back(RTrim(bytes.substr(193 + 30 * n + 1, 10)));
    }
    return names;
  }

  static std::string RTrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  // Only the table itself is in the directory (no packed file left behind).
  void ExpectOnlyTheTable() {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      ++files;
      EXPECT_EQ(entry.path().filename(), "people.DBF");
    }
    EXPECT_EQ(files, 1);
  }
};

TEST_F(PackTest, RemovesTheDeletedRecordsKeepingTheOrder) {
  FivePeople({1, 3});
  table::Pack();
  ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  EXPECT_EQ(Names(), (std::vector<std::string>{"P2", "P4", "P5"}));
  std::string bytes = FileBytes("PEOPLE.DBF");
  EXPECT_EQ(bytes.size(), 193u + 3 * 30 + 1);
  EXPECT_EQ(bytes.back(), 0x1A);
  EXPECT_EQ(table::RecCount(), 3);
  EXPECT_EQ(table::RecNo(), 1);
  EXPECT_FALSE(table::dEOF());
  EXPECT_FALSE(table::dBOF());
  EXPECT_EQ(person_.name.str(), "P2        ");
  ExpectOnlyTheTable();
  // The table goes on working in its area.
  AddPerson("P6");
  table::CloseDbf();
  EXPECT_EQ(Names(), (std::vector<std::string>{"P2", "P4", "P5", "P6"}));
}

TEST_F(PackTest, AllDeletedLeavesAnEmptyTable) {
  FivePeople({1, 2, 3, 4, 5});
  table::Pack();
  EXPECT_EQ(table::RecCount(), 0);
  // With no record left the position is 0, both end flags are set and the buffer is blank.
  EXPECT_EQ(table::RecNo(), 0);
  EXPECT_TRUE(table::dEOF());
  EXPECT_TRUE(table::dBOF());
  EXPECT_EQ(person_.name.str(), std::string(10, ' '));
  EXPECT_EQ(FileBytes("PEOPLE.DBF").size(), 193u + 1);
}

TEST_F(PackTest, NothingDeletedRewritesOnlyHeaderAndEndMark) {
  FivePeople({});
  std::string before = FileBytes("PEOPLE.DBF");
  // A fixed clock gives the header's date bytes known values: 1999 is stored as 1999 - 1900 = 99,
  // which is 0x63, then month and day.
  platform::SetClockSource([] {
    platform::LocalTime t;
    t.year = 1999;
    t.month = 1;
    t.day = 2;
    return t;
  });
  table::Pack();
  std::string after = FileBytes("PEOPLE.DBF");
  EXPECT_EQ(after.substr(1, 3), std::string("\x63\x01\x02", 3));
  EXPECT_EQ(after.substr(4), before.substr(4));
  EXPECT_EQ(table::RecNo(), 1);
}

TEST_F(PackTest, ProgressReadsEveryRecord) {
  // Static, so that the hook's lambda can count without a capture.
  static int reads;
  reads = 0;
  FivePeople({2});
  table::SetRecordReadHook([] { ++reads; });
  table::Pack();
  EXPECT_EQ(reads, 5 + 1);  // each record, then record 1 again
}

// The question stands on the message row while it waits, and the row is drawn again as it was
// after the answer, whichever it is.
TEST_F(PackTest, TheAbortQuestionsRowComesBackAfterTheAnswer) {
  for (const char* answer : {"n", "Y"}) {
    SCOPED_TRACE(answer);
    FivePeople({2});
    const std::string frame = "\xC9" + std::string(78, '\xCD') + "\xBB";
    // Fills all 80 cells of the row, 1 + 78 + 1, with a known frame and colour, so that a cell not
    // restored shows up.
    for (int col = 0; col < 80; ++col)
      platform::PutCell(col, 1, {static_cast<uint8_t>(frame[col]), 0x1F});
    platform::SetCursorPos(5, 10);
    const std::string row = platform::headless::RowText(1);
    const std::string attrs = platform::headless::RowAttrs(1);
    table::SetEscapeEnabled(true);
    platform::headless::FeedKeys("\x1b");
    std::string asked;
    // Runs once the fed keys are used up, while the question waits. It records the row, then feeds
    // x and q, which must not count as an answer, before the real one.
    platform::headless::SetIdle([&] {
      asked = platform::headless::RowText(1);
      platform::headless::FeedKeys("xq");
      platform::headless::FeedKeys(answer);
      platform::headless::SetIdle({});
    });
    table::Pack();
    EXPECT_EQ(asked, "Abort Pack? [y/n] " + std::string(62, ' '));
    EXPECT_EQ(platform::headless::RowText(1), row);
    EXPECT_EQ(platform::headless::RowAttrs(1), attrs);
    EXPECT_EQ(platform::CursorCol(), 5);
    EXPECT_EQ(platform::CursorRow(), 10);
    // With n the pack goes on and drops P2, leaving 4 records; Y stops it with all 5 in place.
    EXPECT_EQ(table::RecCount(), *answer == 'n' ? 4 : 5);
    table::CloseDbf();
  }
}

TEST_F(PackTest, EscAndYesLeavesTheTableExactlyAsItWas) {
  FivePeople({1, 3});
  std::string before = FileBytes("PEOPLE.DBF");
  table::SetEscapeEnabled(true);
  table::SetFlushAfterWrite(true);
  // The first keys are read before records 1, 2 and 3; by the Esc the pack has moved P2.
  platform::headless::FeedKeys(std::string("a\0\x3b", 3));
  platform::headless::FeedKeys("b\x1bY");
  table::Pack();
  EXPECT_EQ(errors::ErrorCode(), 0);
  EXPECT_EQ(FileBytes("PEOPLE.DBF"), before);
  EXPECT_EQ(table::RecCount(), 5);
  EXPECT_EQ(table::RecNo(), 5);  // the last record, as GoBottom leaves it
  EXPECT_TRUE(table::FlushAfterWrite());
  ExpectOnlyTheTable();
}

TEST_F(PackTest, EscIsIgnoredWhileEscapeIsOff) {
  FivePeople({1});
  platform::headless::FeedKeys("\x1bY");
  table::Pack();
  EXPECT_EQ(table::RecCount(), 4);
}

// Writes of the packed file, its lock and its rename over the table.
TEST_F(PackTest, AFailureLeavesTheOldTableAndNoPackedFile) {
  const struct {
    platform::IoKind kind;
    int nth;
    int code;
  } faults[] = {{platform::IoKind::kWrite, 1, 101},
                {platform::IoKind::kWrite, 2, 101},
                {platform::IoKind::kWrite, 3, 101},
                {platform::IoKind::kLock, 1, 5},
                {platform::IoKind::kRename, 1, 5}};
  for (const auto& fault : faults) {
    SCOPED_TRACE(static_cast<int>(fault.kind) * 10 + fault.nth);
    FivePeople({1, 3});
    std::string before = FileBytes("PEOPLE.DBF");
    // The fault is armed after the copy is taken and cleared before the file is read again, so
    // that it meets only the pack's own work.
    platform::FailNthIo(fault.kind, fault.nth, fault.code);
    table::Pack();
    platform::ClearIoFaults();
    EXPECT_EQ(errors::ErrorCode(), fault.code);
    EXPECT_EQ(FileBytes("PEOPLE.DBF"), before);
    ExpectOnlyTheTable();
    table::CloseDbf();
    std::filesystem::remove(platform::ResolvePath("PEOPLE.DBF"));
  }
}

TEST_F(PackTest, WithEveryWorkFileNameTakenThePackIsRefusedAndTouchesNothing) {
  FivePeople({1, 3});
  std::string before = FileBytes("PEOPLE.DBF");
  // The names are taken after the table is open, because opening it removes leftover files of this
  // kind. The format gives two digits, 00 to 99.
  for (int i = 0; i < 100; ++i) {
    char ext[8];
    std::snprintf(ext, sizeof ext, "$%02d", i);
    WriteBytes(Path(std::string("PEOPLE.") + ext), "work file " + std::to_string(i));
  }
  table::Pack();
  EXPECT_EQ(errors::ErrorCode(), 5);
  EXPECT_EQ(errors::ErrorMessage(), "Error packing " + table::DbfFileName() + ": the work-file names " +
                                        platform::DisplayPath("PEOPLE.$00") +
                                        " to .$99 are all taken [Pack]");
  EXPECT_EQ(FileBytes("PEOPLE.DBF"), before);
  EXPECT_EQ(ReadBytes(Path("PEOPLE.$00")), "work file 0");
  EXPECT_EQ(ReadBytes(Path("PEOPLE.$99")), "work file 99");
  std::filesystem::remove(Path("PEOPLE.$57"));
  table::Pack();  // one name free again
  EXPECT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  EXPECT_EQ(table::RecCount(), 3);
  // The one free name served for the work file, which then became the table, so nothing remains
  // under it.
  EXPECT_FALSE(std::filesystem::exists(Path("PEOPLE.$57")));
}

TEST_F(PackTest, AReadFailureEndsThePack) {
  FivePeople({1});
  table::CloseDbf();
  std::string bytes = FileBytes("PEOPLE.DBF");
  bytes[4] = 7;  // two records that are not in the file
  WriteBytes(platform::ResolvePath("PEOPLE.DBF"), bytes);
  table::USE("people", person_);
  // Opening accepts the count of 7; the pack fails on reaching record 6, which the 5 stored
  // records cannot supply.
  table::Pack();
  EXPECT_EQ(errors::ErrorCode(), 213);
  EXPECT_EQ(FileBytes("PEOPLE.DBF"), bytes);
  ExpectOnlyTheTable();
}

TEST_F(PackTest, RebuildsTheIndexesOfTheArea) {
  static int rebuilt;
  rebuilt = 0;
  FivePeople({2});
  // The hooks are one shared table, so the test ends by putting back a fresh one.
  table::IndexHookTable& hooks = table::IndexHooks();
  hooks.index_engine_present = true;
  hooks.IndexIsOpen = [] { return true; };
  hooks.REINDEX = [] { ++rebuilt; };
  table::Pack();
  EXPECT_EQ(rebuilt, 1);
  EXPECT_EQ(table::RecNo(), 1);  // record 1 in file order, not index order
  hooks = table::IndexHookTable();
}

}  // namespace
}  // namespace table_test
