// Record movement and writing: positions, flags, filters, deletion marks, the index hooks.
#include <algorithm>
#include <vector>

#include "table_fixture.h"

namespace table_test {
namespace {

class RecordsTest : public TableTest {
 protected:
  // Appending makes the new record current, so the tests start on record 5, ED, and one SKIP from
  // there reaches the end of the file.
  void FivePeople() {
    OpenPeople();
    for (const char* name : {"ADA", "BOB", "CY", "DI", "ED"}) AddPerson(name);
  }
  // An empty table has record number 0 and gives an empty name. At end of file the number is not
  // 0, so the buffer's contents are returned.
  std::string Name() { return table::RecNo() > 0 ? person_.name.str() : ""; }
};

bool RejectAll() {
  return false;
}
// A filter gets no arguments and judges the record in the current area's buffer, so the record
// must be read before the filter is asked. The cast holds only while that buffer is a Person.
bool OnlyVowels() {
  auto* p = static_cast<Person*>(table::RecordBuffer());
  return std::string("AEIOU").find(p->name.s[0]) != std::string::npos;
}

TEST_F(RecordsTest, GoTopOnAnEmptyTableChangesNothing) {
  OpenPeople();
  table::GoTop();
  table::GoBottom();
  EXPECT_EQ(errors::ErrorCode(), 0);
  // With no record to go to, the number stays 0 and both end flags are set, without an error.
  EXPECT_EQ(table::RecNo(), 0);
  EXPECT_TRUE(table::dEOF());
  EXPECT_TRUE(table::dBOF());
}

TEST_F(RecordsTest, AFilterThatRejectsEverythingEndsAtEndOfFile) {
  FivePeople();
  table::Set_Filter_To(RejectAll);
  for (auto move : {table::GoTop, table::GoBottom}) {
    // Each move starts from a real record, so the end of file seen afterwards is its own result
    // and not left over from the move before.
    table::GO(3);
    move();
    // End of file is the position one beyond the count, here 5 + 1 = 6, with a blank buffer.
    EXPECT_EQ(table::RecNo(), 6);
    EXPECT_TRUE(table::dEOF());
    EXPECT_EQ(person_.name.str(), std::string(10, ' '));
  }
}

TEST_F(RecordsTest, SkipRunsOffBothEnds) {
  FivePeople();
  table::GoBottom();
  // The first step past the last record is allowed and blanks the buffer; only a further step
  // forward from there is an error.
  table::SKIP(1);
  EXPECT_EQ(errors::ErrorCode(), 0);
  EXPECT_EQ(table::RecNo(), 6);
  EXPECT_TRUE(table::dEOF());
  EXPECT_EQ(person_.name.str(), std::string(10, ' '));
  table::SKIP(1);
  EXPECT_EQ(errors::ErrorCode(), 212);
  EXPECT_EQ(errors::ErrorMessage(),
            "Database \"" + table::DbfFileName() + "\" is past EOF. [SKIP]");
  table::GoTop();
  // The start behaves differently from the end: there is no position before record 1, so the move
  // stays there with its data and sets dBOF. Repeating it is no error, and SKIP(-10) from record 4
  // stops at 1 as well.
  table::SKIP(-1);
  EXPECT_EQ(table::RecNo(), 1);
  EXPECT_TRUE(table::dBOF());
  EXPECT_EQ(Name(), "ADA       ");
  table::SKIP(-1);
  EXPECT_EQ(errors::ErrorCode(), 0);
  EXPECT_EQ(table::RecNo(), 1);
  table::SKIP(3);
  EXPECT_EQ(table::RecNo(), 4);
  table::SKIP(-10);
  EXPECT_EQ(table::RecNo(), 1);
  EXPECT_TRUE(table::dBOF());
}

TEST_F(RecordsTest, SkipOnAnEmptyTableReports) {
  OpenPeople();
  // A fresh empty table is at its end, so the forward skip is past EOF; backward is empty.
  table::SKIP(-1);
  EXPECT_EQ(errors::ErrorCode(), 212);
  // Past the end, empty and an invalid number all report 212, so only the message tells them
  // apart.
  EXPECT_EQ(errors::ErrorMessage(), "Database \"" + table::DbfFileName() + "\" is empty. [SKIP]");
}

TEST_F(RecordsTest, SkipCountsOnlyVisibleRecords) {
  FivePeople();
  table::Set_Filter_To(OnlyVowels);
  table::GoTop();
  EXPECT_EQ(Name(), "ADA       ");
  // Only ADA and ED pass the filter, so a skip of one goes from record 1 straight to record 5.
  table::SKIP(1);
  EXPECT_EQ(Name(), "ED        ");
  table::SKIP(-1);
  EXPECT_EQ(Name(), "ADA       ");
  table::GoBottom();
  EXPECT_EQ(Name(), "ED        ");
  table::SetHideDeleted(true);
  // The mark is set on ED, the current record. Hidden deletions and the filter apply together,
  // which leaves ADA as the last visible record.
  table::DeleteRec();
  table::GoBottom();
  EXPECT_EQ(Name(), "ADA       ");
}

TEST_F(RecordsTest, SkipZeroRereadsTheRecord) {
  FivePeople();
  table::GO(2);
  person_.name = "CHANGED";
  table::Replace();
  person_.name = "UNSAVED";
  // SKIP(0) stays in place but reads the record again, so an unsaved change in the buffer is lost
  // and the last written name returns.
  table::SKIP(0);
  EXPECT_EQ(Name(), "CHANGED   ");
}

TEST_F(RecordsTest, GoOutsideTheTable) {
  FivePeople();
  table::GO(2);
  for (int n : {0, 6}) {
    // A refused GO still moves the position to end of file. Unlike SKIP past the last record, it
    // does not blank the buffer.
    table::GO(n);
    EXPECT_EQ(errors::ErrorCode(), 212);
    EXPECT_EQ(errors::ErrorMessage(), "Invalid record number = " + std::to_string(n) +
                                          " Database \"" + table::DbfFileName() + "\" [GO]");
    EXPECT_TRUE(table::dEOF());
    EXPECT_EQ(table::RecNo(), 6);
    EXPECT_EQ(Name(), "BOB       ");  // the buffer keeps its contents
  }
}

TEST_F(RecordsTest, AppendMakesTheNewRecordCurrent) {
  OpenPeople();
  AddPerson("ADA");
  EXPECT_EQ(table::RecNo(), 1);
  EXPECT_EQ(table::RecCount(), 1);
  EXPECT_FALSE(table::dEOF());
  EXPECT_FALSE(table::dBOF());
}

TEST_F(RecordsTest, ReplaceNeedsACurrentRecord) {
  OpenPeople();
  table::Replace();
  EXPECT_EQ(errors::ErrorCode(), 212);
  EXPECT_EQ(errors::ErrorMessage(),
            "Database \"" + table::DbfFileName() + "\" is empty. [REPLACE]");
  AddPerson("ADA");
  // The table now has a record, but the position is beyond it, which gives the other message under
  // the same code.
  table::SKIP(1);
  table::Replace();
  EXPECT_EQ(errors::ErrorMessage(),
            "Database \"" + table::DbfFileName() + "\" is at EOF. [REPLACE]");
}

TEST_F(RecordsTest, DeletionMarks) {
  FivePeople();
  table::SKIP(1);  // end of file
  // At end of file there is nothing to mark. DeleteRec passes over this quietly, whereas Replace
  // reports it.
  table::DeleteRec();
  EXPECT_EQ(errors::ErrorCode(), 0);
  table::GO(1);
  table::DeleteRec();
  EXPECT_TRUE(table::Deleted());
  EXPECT_EQ(FileBytes("PEOPLE.DBF")[193], '*');
  // Deleted records are not hidden here, so the top is still record 1, and the read brings its
  // mark into the buffer.
  table::GoTop();
  EXPECT_EQ(table::RecNo(), 1);
  EXPECT_TRUE(person_.deleted);
  table::RecallRec();
  EXPECT_FALSE(table::Deleted());
  EXPECT_EQ(FileBytes("PEOPLE.DBF")[193], ' ');
}

TEST_F(RecordsTest, AnAfterMoveProcedureThatMovesTheRecordIsReported) {
  struct Case {
    const char* what;
    void (*operation)();
  };
  const Case cases[] = {
      {"GO", [] { table::GO(2); }},    {"SKIP", [] { table::SKIP(0); }},
      {"Replace", table::Replace},     {"DeleteRec", table::DeleteRec},
      {"RecallRec", table::RecallRec},
  };
  FivePeople();
  for (const Case& c : cases) {
    // The procedure has to be off while the case is set up, or GO(2) itself would be moved to
    // record 1 and report the error.
    table::SetAfterMove(nullptr);
    table::GO(2);
    // GoTopPhysical leaves record 2 for record 1 in the middle of the operation. Even SKIP(0) and
    // the writes, which should stay on their record, run the procedure and must notice this.
    table::SetAfterMove(table::GoTopPhysical);
    c.operation();
    EXPECT_EQ(errors::ErrorCode(), 224) << c.what;
    EXPECT_EQ(errors::ErrorMessage(), table::DbfFileName()) << c.what;
  }
}

TEST_F(RecordsTest, ReadHookSeesTheRecordJustRead) {
  // The hook is a lambda without captures, so the list has to be static, and it is cleared because
  // it outlives the test.
  static std::vector<int32_t> seen;
  seen.clear();
  FivePeople();
  table::SetRecordReadHook([] { seen.push_back(table::RecNo()); });
  table::GoTop();
  while (!table::dEOF()) table::SKIP(1);
  // Record 5 is reported twice, and the end of file position 6 does not appear.
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4, 5, 5}));
}

TEST_F(RecordsTest, ReadAheadStaysCoherentWithWrites) {
  OpenPeople();
  // Record n gets the age (n - 1) % 1000, which fits the three places of AGE and lets both passes
  // below check that each position brings its own record.
  for (int i = 0; i < 3000; ++i) AddPerson("P" + std::to_string(i), i % 1000);
  table::GoTop();
  table::SKIP(1);  // a sequential pass fills the window
  // Both writes touch records near the start that may already be held in memory; the next pass
  // must see the new name and the mark, not the earlier bytes.
  table::GO(5);
  person_.name = "FIVE";
  table::Replace();
  table::GO(6);
  table::DeleteRec();
  table::GoTop();
  for (int n = 1; n <= 3000; ++n) {
    ASSERT_EQ(table::RecNo(), n);
    if (n == 5) {
      EXPECT_EQ(Name(), "FIVE      ");
    }
    EXPECT_EQ(table::Deleted(), n == 6) << n;
    EXPECT_EQ(person_.age, (n - 1) % 1000) << n;
    table::SKIP(1);
  }
  EXPECT_TRUE(table::dEOF());
  table::GoBottom();
  // The same ages are checked backwards, where the records are asked for in the opposite order.
  // The last SKIP(-1) merely stays on record 1.
  for (int n = 3000; n >= 1; --n) {
    ASSERT_EQ(table::RecNo(), n);
    ASSERT_EQ(person_.age, (n - 1) % 1000);
    table::SKIP(-1);
  }
}

TEST_F(RecordsTest, ReadsPastTheEndOfTheFileReport213) {
  FivePeople();
  table::CloseDbf();
  std::string bytes = FileBytes("PEOPLE.DBF");
  // The count is stored from byte 4 with its lowest byte first, so this one byte turns 5 into 9.
  bytes[4] = 9;  // the header counts 9 records, the file holds 5
  WriteBytes(platform::ResolvePath("PEOPLE.DBF"), bytes);
  table::USE("people", person_);
  table::GO(5);
  EXPECT_EQ(errors::ErrorCode(), 0);
  // Record 6 lies within the count, so the number is valid and the failure is the read's 213, not
  // the 212 of GO. GoBottom aims at record 9 and fails likewise.
  table::GO(6);
  EXPECT_EQ(errors::ErrorCode(), 213);
  EXPECT_EQ(errors::ErrorMessage(), "File:  " + table::DbfFileName() + "  [GetDbfRecord]");
  table::GoBottom();
  EXPECT_EQ(errors::ErrorCode(), 213);
}

// A record's file bytes read beside the current record: its position, flags and record buffer
// (here an unsaved change) stay, and writes are seen at once.
TEST_F(RecordsTest, PeekFileRecordReadsWithoutMoving) {
  FivePeople();
  table::GO(5);
  table::DeleteRec();
  table::GO(3);
  person_.name = "BOBBY";
  table::Replace();
  table::GO(2);
  person_.name = "UNSAVED";
  // The first 11 bytes are the deletion flag and the name as they stand in the file, hence the
  // star for record 5.
  EXPECT_EQ(table::PeekFileRecord(4).substr(0, 11), " DI        ");
  EXPECT_EQ(table::PeekFileRecord(5).substr(0, 11), "*ED        ");
  EXPECT_EQ(table::PeekFileRecord(3).substr(0, 11), " BOBBY     ");
  EXPECT_EQ(table::PeekFileRecord(1).size(), table::FileRecord().size());
  EXPECT_EQ(errors::ErrorCode(), 0);
  EXPECT_EQ(table::RecNo(), 2);
  EXPECT_FALSE(table::dEOF());
  // The name has no padding, since no read or write has put the buffer into its stored form.
  EXPECT_EQ(Name(), "UNSAVED");
  for (int32_t n : {0, 6}) {
    // A number outside the table gives an empty text and 212, but the position stays on record 2,
    // where GO would have moved to end of file.
    EXPECT_EQ(table::PeekFileRecord(n), "");
    EXPECT_EQ(errors::ErrorCode(), 212) << n;
  }
  EXPECT_EQ(table::RecNo(), 2);
}

TEST_F(RecordsTest, ActivityIndicatorTurnsOnReadsAndWrites) {
  FivePeople();
  // Coordinates count from 1 with the column first, so (3, 2) is cell (2, 1).
  table::ActivityAt(3, 2);
  table::GoTop();
  EXPECT_EQ(platform::GetCell(2, 1).ch, ' ');  // off: nothing written
  table::ShowActivity();
  // Positions off the screen are pulled to its edge: column 90 becomes the last cell, 79, and row
  // 0 the first row.
  table::ActivityAt(90, 0);
  EXPECT_EQ(platform::GetCell(79, 0).ch, 16);
  // Each record read advances the sign by one step, and after four steps it is back at 16.
  const uint8_t spinner[] = {31, 17, 30, 16};
  for (uint8_t ch : spinner) {
    table::SKIP(1);
    EXPECT_EQ(platform::GetCell(79, 0).ch, ch);
  }
  table::SetZeroBasedCoords(true);
  // Moving the indicator blanks its old cell and draws the current sign in the new one.
  table::ActivityAt(4, 0);  // row 4, column 0
  EXPECT_EQ(platform::GetCell(79, 0).ch, ' ');
  EXPECT_EQ(platform::GetCell(0, 4).ch, 16);
}

// A controlling index that orders the records by descending number.
struct FakeIndex {
  // Record numbers in index order; pos is the place of the current key in this list.
  std::vector<int32_t> order;
  size_t pos = 0;
  bool at_end = false;
  bool at_start = false;
  int appended = 0, replaced = 0, saved = 0, closed = 0, reindexed = 0;
};
// The hooks are lambdas without captures, so the state they share has to be global.
FakeIndex fake;

void InstallFakeIndex() {
  fake = FakeIndex();
  // This refers to the table's own hook list, so the assignments below take effect at once. The
  // fake must be installed before records are added, or their keys would be missing from order.
  table::IndexHookTable& h = table::IndexHooks();
  h.index_engine_present = true;
  h.IndexIsOpen = [] { return true; };
  h.FindFirstRec = [] {
    fake.pos = 0;
    fake.at_start = fake.at_end = fake.order.empty();
    return fake.order.empty() ? 0 : fake.order[0];
  };
  h.FindLastRec = [] {
    fake.pos = fake.order.size() - 1;
    return fake.order[fake.pos];
  };
  h.FindNextRec = [] {
    // At the last key the place stays and the end flag is set. With order {3, 2, 1} and pos 2 the
    // hook returns record 1 again, so the caller must look at IndexAtEnd. FindPrevRec does the
    // same at the start.
    fake.at_end = fake.pos + 1 >= fake.order.size();
    if (!fake.at_end) ++fake.pos;
    return fake.order[fake.pos];
  };
  h.FindPrevRec = [] {
    fake.at_start = fake.pos == 0;
    if (!fake.at_start) --fake.pos;
    return fake.order[fake.pos];
  };
  h.IndexAtEnd = [] { return fake.at_end; };
  h.IndexAtStart = [] { return fake.at_start; };
  h.IndexSetEnd = [] { fake.at_end = true; };
  h.IndexSetStart = [] { fake.at_start = true; };
  // Sets the place from the table's current record after a move that did not go through the index.
  // A record without a key counts as the index's end.
  h.SyncToRecord = [] {
    auto it = std::find(fake.order.begin(), fake.order.end(), table::RecNo());
    fake.at_end = it == fake.order.end();
    fake.at_start = false;
    if (!fake.at_end) fake.pos = it - fake.order.begin();
  };
  h.SaveKeys = [] { ++fake.saved; };
  h.ReplaceKeys = [] { ++fake.replaced; };
  h.AppendKeys = [] {
    ++fake.appended;
    // Inserting each new number in front keeps the order descending: 1, then 2 1, then 3 2 1.
    fake.order.insert(fake.order.begin(), table::RecNo());
  };
  h.CloseIndexes = [] { ++fake.closed; };
  h.REINDEX = [] { ++fake.reindexed; };
}

TEST_F(RecordsTest, MovesFollowTheControllingIndexAndWritesKeepItCurrent) {
  OpenPeople();
  InstallFakeIndex();
  for (const char* name : {"ADA", "BOB", "CY"}) AddPerson(name);
  EXPECT_EQ(fake.appended, 3);
  EXPECT_EQ(fake.order, (std::vector<int32_t>{3, 2, 1}));
  table::GoTop();
  EXPECT_EQ(Name(), "CY        ");
  table::SKIP(1);
  EXPECT_EQ(Name(), "BOB       ");
  table::SKIP(1);
  // The index runs out after record 1, yet the table's end of file is still count + 1 = 4,
  // whatever the order.
  table::SKIP(1);
  EXPECT_EQ(table::RecNo(), 4);
  EXPECT_TRUE(table::dEOF());
  table::GoBottom();
  EXPECT_EQ(Name(), "ADA       ");
  // From record 1 the index leads back over 2 to 3 and stops there, so dBOF is set on CY although
  // it is the last record in the file.
  table::SKIP(-5);
  EXPECT_EQ(Name(), "CY        ");
  EXPECT_TRUE(table::dBOF());
  person_.name = "CYRUS";
  table::Replace();
  EXPECT_EQ(fake.replaced, 1);
  table::GO(2);
  // GO takes a record number, not a place in the index, and must bring the index to the same
  // record for later skips.
  EXPECT_EQ(fake.order[fake.pos], 2);
  EXPECT_GT(fake.saved, 0);
  table::CloseDbf();
  EXPECT_EQ(fake.closed, 1);
}

}  // namespace
}  // namespace table_test
