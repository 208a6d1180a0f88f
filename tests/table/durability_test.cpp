// Failure paths of every write and read, a death between any two writes, and the lock that
// keeps a second process out.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "table_fixture.h"

namespace table_test {
namespace {

// Arms one I/O operation to fail through platform::FailNthIo, runs a table call, then compares the
// reported code and text with what the engine counts and what the file holds. The file is read
// back as raw bytes, so a test sees the state that a death at that moment would leave. Some tests
// also fork a child, which either exits without closing its table or tries to open one the parent
// holds. A failure has to be armed just before the call it is meant for, because operations are
// counted from the arming.
class DurabilityTest : public TableTest {
 protected:
  // The table file as a reader finds it after a death right now: the header counts only whole
  // records, and every counted record is one of the names written.
  void ExpectConsistentFile(int32_t at_least, int32_t at_most) {
    std::string bytes = FileBytes("PEOPLE.DBF");
    ASSERT_GE(bytes.size(), 193u);
    int32_t count = static_cast<int32_t>(U32At(bytes, 4));
    EXPECT_GE(count, at_least);
    EXPECT_LE(count, at_most);
    // The header takes 193 bytes and a record 30, so a count of 2 needs at least 253 bytes. The
    // file may be longer, since a record whose header update failed lies past the count.
    EXPECT_LE(193u + 30u * count, bytes.size());
    for (int32_t n = 0; n < count; ++n) {
      // Byte 0 of a record is its deletion mark, so the name starts one byte in: for record 2 at
      // 193 + 30 + 1 = 224.
      EXPECT_EQ(bytes.substr(193 + 30 * n + 1, 1), "P") << "record " << n + 1;
    }
  }
};

// The header goes to the file through a mapping of its first bytes; where the file system
// refuses the mapping it goes by a write. Both ways are tested.
enum class HeaderWay { kMapped, kWritten };

std::string WayName(HeaderWay way) {
  return way == HeaderWay::kMapped ? "mapped" : "written";
}

TEST_F(DurabilityTest, ADeathBetweenAnyTwoWritesOfAnAppendLeavesOnlyWholeRecordsCounted) {
  for (HeaderWay way : {HeaderWay::kMapped, HeaderWay::kWritten}) {
    SCOPED_TRACE(WayName(way));
    // Armed before the table is opened, so that the first attempt to map the header fails and the
    // header goes by a write.
    if (way == HeaderWay::kWritten) platform::FailNthIo(platform::IoKind::kMap, 1, 31);
    OpenPeople();
    AddPerson("P1");
    // The record is the first write of an append, and a written header is the second. A pass whose
    // nth write never comes is a plain append and must satisfy the same check.
    for (int nth = 1; nth <= 3; ++nth) {
      SCOPED_TRACE(nth);
      const int32_t before = table::RecCount();
      table::ClearRecord();
      person_.name = "P" + std::to_string(nth + 1);
      platform::FailNthIo(platform::IoKind::kWrite, nth, 101);
      table::Append();
      // Disarms a failure the append did not reach; it would otherwise strike a write of the next
      // pass.
      platform::FailNthIo(platform::IoKind::kWrite, 0, 0);
      // The new record may be lost but no earlier one, which leaves two permitted counts.
      ExpectConsistentFile(before, before + 1);
      // Only a failed record write has the same outcome in both ways: an error and an unchanged
      // count. Later writes depend on how the header travels.
      if (nth == 1) {
        EXPECT_EQ(errors::ErrorCode(), 101);
        EXPECT_EQ(errors::ErrorMessage(),
                  "File:  " + table::DbfFileName() + " [Replace/Append/PutDbfRecord]");
        EXPECT_EQ(table::RecCount(), before);
      }
    }
    table::CloseDbf();
    std::filesystem::remove(platform::ResolvePath("PEOPLE.DBF"));
  }
}

TEST_F(DurabilityTest, AProcessThatDiesAfterItsWritesLeavesThemInTheFile) {
  for (HeaderWay way : {HeaderWay::kMapped, HeaderWay::kWritten}) {
    SCOPED_TRACE(WayName(way));
    OpenPeople();
    AddPerson("P1");
    AddPerson("P2");
    table::CloseDbf();
    // The table is closed before the fork, so the child opens it for itself and the parent holds
    // no state that could complete the file afterwards.
    pid_t pid = fork();
    if (pid == 0) {
      if (way == HeaderWay::kWritten) platform::FailNthIo(platform::IoKind::kMap, 1, 31);
      table::USE("people", person_);
      table::GO(1);
      table::DeleteRec();
      for (const char* name : {"P3", "P4", "P5"}) AddPerson(name);
      _exit(errors::ErrorCode());  // no close: the exit procedures never run
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::string bytes = FileBytes("PEOPLE.DBF");
    EXPECT_EQ(U32At(bytes, 4), 5u);
    // Two records from the parent and three from the child give 193 + 150 + 1 = 344 bytes, the
    // last being the end mark.
    EXPECT_EQ(bytes.size(), 193u + 5 * 30 + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
    EXPECT_EQ(bytes[193], '*');
    EXPECT_EQ(bytes.substr(193 + 4 * 30 + 1, 2), "P5");
    std::filesystem::remove(platform::ResolvePath("PEOPLE.DBF"));
  }
}

TEST_F(DurabilityTest, AShortRecordWriteIsReportedAndLeavesTheCount) {
  OpenPeople();
  AddPerson("P1");
  platform::FailNthIo(platform::IoKind::kWrite, 1, 101);
  // With one record in the table, number 2 is the place just past the end, so this call would add
  // a record.
  table::PutDbfRecord(2);
  EXPECT_EQ(errors::ErrorCode(), 101);
  EXPECT_EQ(table::RecCount(), 1);
  EXPECT_EQ(table::RecNo(), 1);
  table::CloseDbf();
  EXPECT_EQ(U32At(FileBytes("PEOPLE.DBF"), 4), 1u);
  // 224 bytes after the close: nothing of the failed second record is left between record 1 and
  // the end mark.
  EXPECT_EQ(FileBytes("PEOPLE.DBF").size(), 193u + 30 + 1);
}

TEST_F(DurabilityTest, ReplaceAndMarksBringTheHeaderUpToDate) {
  OpenPeople();
  AddPerson("P1");
  table::CloseDbf();
  platform::SetClockSource([] {
    platform::LocalTime t;
    t.year = 2003;
    t.month = 4;
    t.day = 5;
    return t;
  });
  // A table written by another tool, without its end mark.
  std::string bytes = FileBytes("PEOPLE.DBF");
  bytes.pop_back();
  WriteBytes(platform::ResolvePath("PEOPLE.DBF"), bytes);
  for (auto write : {table::Replace, table::DeleteRec}) {
    table::USE("people", person_);
    write();
    bytes = FileBytes("PEOPLE.DBF");
    // The date is stored as three binary bytes, the year counted from 1900: 2003 gives 103, which
    // is 0x67.
    EXPECT_EQ(bytes.substr(1, 3), std::string("\x67\x04\x05", 3));
    EXPECT_EQ(bytes.size(), 193u + 30 + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
    table::CloseDbf();
  }
}

TEST_F(DurabilityTest, EveryUpdateButAnAppendReadsTheDateAfresh) {
  OpenPeople();
  AddPerson("P1");
  struct Case {
    int year;
    void (*write)();
  };
  const Case cases[] = {{2003, table::DeleteRec}, {2004, table::RecallRec}, {2005, table::Replace}};
  for (const Case& c : cases) {
    // Static because the clock lambda captures nothing; a static local can be read in it all the
    // same.
    static int year;
    year = c.year;
    platform::SetClockSource([] {
      platform::LocalTime t;
      t.year = year;
      return t;
    });
    c.write();
    EXPECT_EQ(FileBytes("PEOPLE.DBF")[1], static_cast<char>(c.year - 1900)) << c.year;
  }
}

// One failing call; suffix is the bracketed tail that follows the table's file name in the
// message.
struct WriteFailure {
  const char* what;
  std::function<void()> call;
  const char* suffix;
};

TEST_F(DurabilityTest, EveryWriteFailureIsReportedWithItsText) {
  const WriteFailure cases[] = {
      {"replace", table::Replace, " [Replace/Append/PutDbfRecord]"},
      {"delete", table::DeleteRec, " [DeleteRec/RecallRec]"},
      {"recall", table::RecallRec, " [DeleteRec/RecallRec]"},
  };
  OpenPeople();
  AddPerson("P1");
  for (const WriteFailure& c : cases) {
    platform::FailNthIo(platform::IoKind::kWrite, 1, 5);
    c.call();
    EXPECT_EQ(errors::ErrorCode(), 5) << c.what;
    EXPECT_EQ(errors::ErrorMessage(), "File:  " + table::DbfFileName() + c.suffix) << c.what;
  }
}

TEST_F(DurabilityTest, CreationFailuresAreReported) {
  const std::string table = platform::DisplayPath("NEW.DBF");
  const std::string memo = platform::DisplayPath("NEW.DBT");
  struct Case {
    int nth;
    std::string message;
  };
  // The message tells which step made the nth write: the first is reported by the creation itself,
  // the second by the close that ends it, and the fourth names the memo file, which exists because
  // field B is of type M.
  const Case cases[] = {
      {1, "Error writing " + table + ". [CreateDbf]"},
      {2, "File:  " + table + " [CloseDbf(" + table + ")]"},
      {4, memo + " [CreateDbf]"},
  };
  for (const Case& c : cases) {
    platform::FailNthIo(platform::IoKind::kWrite, c.nth, 101);
    table::CreateDbf("new", {{"A", 'C', 1, 0}, {"B", 'M', 10, 0}});
    EXPECT_EQ(errors::ErrorCode(), 101) << c.nth;
    EXPECT_EQ(errors::ErrorMessage(), c.message) << c.nth;
  }
}

TEST_F(DurabilityTest, SearchAndPackReportWhatTheyCannotDo) {
  OpenPeople();
  AddPerson("P1");
  uint8_t field = 0;
  platform::FailNthIo(platform::IoKind::kRead, 1, 100);
  table::Search("p1", field, true);
  EXPECT_EQ(errors::ErrorCode(), 100);
  EXPECT_EQ(errors::ErrorMessage(), "File:  " + table::DbfFileName() + "  [Search]");
  // A search that breaks off on a read error must leave the caller's field number as it was.
  EXPECT_EQ(field, 0);
  platform::FailNthIo(platform::IoKind::kWrite, 1, 101);
  table::Pack();  // nothing deleted: the end mark is written in place
  EXPECT_EQ(errors::ErrorCode(), 101);
  EXPECT_EQ(errors::ErrorMessage(), "Error packing " + table::DbfFileName());
}

TEST_F(DurabilityTest, ReadFailuresAreReported) {
  OpenPeople();
  for (int i = 0; i < 3; ++i) AddPerson("P" + std::to_string(i));
  table::CloseDbf();
  // USE reads the header first and then the first record. Failing read 1 therefore gives the
  // header's message and failing read 2 that of GetDbfRecord; in both cases the area must end up
  // empty.
  platform::FailNthIo(platform::IoKind::kRead, 1, 5);
  table::USE("people", person_);
  EXPECT_EQ(errors::ErrorCode(), 5);
  EXPECT_EQ(errors::ErrorMessage(), "Error reading " + platform::DisplayPath("PEOPLE.DBF"));
  EXPECT_FALSE(table::AreaInUse(1));
  platform::FailNthIo(platform::IoKind::kRead, 2, 100);
  table::USE("people", person_);
  EXPECT_EQ(errors::ErrorCode(), 100);
  EXPECT_EQ(errors::ErrorMessage(),
            "File:  " + platform::DisplayPath("PEOPLE.DBF") + "  [GetDbfRecord]");
  EXPECT_FALSE(table::AreaInUse(1));
}

TEST_F(DurabilityTest, AHeaderThatCouldNotBeWrittenIsWrittenAtClose) {
  platform::FailNthIo(platform::IoKind::kMap, 1, 31);  // only a written header can fail
  OpenPeople();
  person_.name = "P1";
  platform::FailNthIo(platform::IoKind::kWrite, 2, 101);  // the record goes, its header fails
  table::Append();
  EXPECT_EQ(errors::ErrorCode(), 101);
  EXPECT_EQ(table::RecCount(), 1);  // the record itself is whole
  // Engine and file disagree at this point, 1 record against 0. The close has to notice the stale
  // header and write it again.
  EXPECT_EQ(U32At(FileBytes("PEOPLE.DBF"), 4), 0u);
  table::CloseDbf();
  EXPECT_EQ(errors::ErrorCode(), 0);
  EXPECT_EQ(U32At(FileBytes("PEOPLE.DBF"), 4), 1u);
}

// Runs body in a child process and returns its exit status.
int InChild(const std::function<int()>& body) {
  pid_t pid = fork();
  // _exit keeps the child from returning into the test runner and from running the exit handlers
  // it inherited.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status; -1 cannot be mistaken for one, as those lie
  // between 0 and 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int OpenInFreshEngine() {
  // The fork copies the parent's open areas. Resetting them makes the answer come from the lock on
  // the file and not from the inherited list of open tables.
  table::Reset();
  errors::SetReportAtOnce(false);
  Person other{};
  table::USE("people", other);
  // An exit status keeps only the low 8 bits, so 256 would arrive as 0. Codes other than 214 and 0
  // are folded into 1 to stay recognisable as failures.
  return errors::ErrorCode() == 214 ? 214 : errors::ErrorCode() == 0 ? 0 : 1;
}

TEST_F(DurabilityTest, ASecondProcessFindsTheTableInUse) {
  OpenPeople();
  AddPerson("P1");
  AddPerson("P2");
  EXPECT_EQ(InChild(OpenInFreshEngine), 214);
  table::GO(1);
  table::DeleteRec();
  table::Pack();
  ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  EXPECT_EQ(InChild(OpenInFreshEngine), 214);  // the packed file is locked too
  table::CloseDbf();
  EXPECT_EQ(InChild(OpenInFreshEngine), 0);
}

}  // namespace
}  // namespace table_test
