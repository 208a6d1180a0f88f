// What a death or another tool leaves in a table's place, and how opening, creating and packing
// deal with it: work files of a pack, records beyond the header's count, a table that a link
// names, a creation cut short.
#include <filesystem>

#include "table_fixture.h"

namespace table_test {
namespace {

namespace fs = std::filesystem;

class LeftoversTest : public TableTest {
 protected:
  void FivePeople() {
    OpenPeople();
    for (const char* name : {"P1", "P2", "P3", "P4", "P5"}) AddPerson(name);
    table::CloseDbf();
  }
  void SetCount(uint32_t count) {
    std::string bytes = FileBytes("PEOPLE.DBF");
    for (int b = 0; b < 4; ++b) bytes[4 + b] = static_cast<char>(count >> (8 * b) & 0xFF);
    WriteBytes(platform::ResolvePath("PEOPLE.DBF"), bytes);
  }
};

TEST_F(LeftoversTest, OpeningATableRemovesItsLeftoverWorkFilesOnly) {
  FivePeople();
  for (const char* name : {"PEOPLE.$00", "PEOPLE.$42", "PEOPLE.$CR", "PEOPLE.TXT", "OTHER.$00"}) {
    WriteBytes(Path(name), "left behind");
  }
  table::USE("people", person_);
  ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  for (const char* gone : {"PEOPLE.$00", "PEOPLE.$42", "PEOPLE.$CR"}) {
    EXPECT_FALSE(fs::exists(Path(gone))) << gone;
  }
  EXPECT_TRUE(fs::exists(Path("PEOPLE.TXT")));
  EXPECT_TRUE(fs::exists(Path("OTHER.$00")));
}

// A death between an appended record and its count leaves one record beyond the count: it was
// never counted and goes at the next open. More than one is not left so and is refused.
TEST_F(LeftoversTest, RecordsBeyondTheCount) {
  FivePeople();
  SetCount(4);
  table::USE("people", person_);
  ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  EXPECT_EQ(table::RecCount(), 4);
  table::CloseDbf();
  std::string bytes = FileBytes("PEOPLE.DBF");
  EXPECT_EQ(bytes.size(), 193u + 4 * 30 + 1);
  EXPECT_EQ(bytes.back(), 0x1A);

  SetCount(1);
  std::string before = FileBytes("PEOPLE.DBF");
  table::USE("people", person_);
  EXPECT_EQ(errors::ErrorCode(), 210);
  EXPECT_EQ(errors::ErrorMessage(), "File: " + platform::DisplayPath("PEOPLE.DBF") +
                                        " holds 3 records beyond its header's count of 1. [USE]");
  EXPECT_EQ(FileBytes("PEOPLE.DBF"), before);
}

// Opened for reading only, the same table is read as it stands: the uncounted record stays in
// the file (and is told of), the work files stay, the lock of a running program does not stop
// the open, and every write is refused with 105 before it reaches the file.
TEST_F(LeftoversTest, AReadOnlyOpenChangesNothing) {
  FivePeople();
  SetCount(4);
  WriteBytes(Path("PEOPLE.$00"), "left behind");
  const std::string before = FileBytes("PEOPLE.DBF");
  platform::File holder;  // as a running program holds the table
  ASSERT_EQ(holder.Open(Path("PEOPLE.DBF"), platform::File::Mode::kReadWrite), 0);
  ASSERT_EQ(holder.LockExclusive(), 0);
  table::SetReadOnly(true);
  table::USE("people", person_);
  table::SetReadOnly(false);
  ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  EXPECT_EQ(table::RecCount(), 4);
  EXPECT_EQ(table::RecordsBeyondCount(), 1);
  table::GO(4);
  EXPECT_EQ(person_.name.str(), "P4        ");

  const std::string file = platform::DisplayPath("PEOPLE.DBF");
  person_.name = "CHANGED";
  table::Replace();
  EXPECT_EQ(errors::ErrorCode(), 105);
  EXPECT_EQ(errors::ErrorMessage(), "File:  " + file + " [Replace/Append/PutDbfRecord]");
  table::Append();
  EXPECT_EQ(errors::ErrorCode(), 105);
  table::DeleteRec();
  EXPECT_EQ(errors::ErrorCode(), 105);
  EXPECT_EQ(errors::ErrorMessage(), "File:  " + file + " [DeleteRec/RecallRec]");
  table::Pack();
  EXPECT_EQ(errors::ErrorCode(), 105);
  EXPECT_EQ(errors::ErrorMessage(), "Error packing " + file);
  table::CloseDbf();
  EXPECT_EQ(FileBytes("PEOPLE.DBF"), before);
  EXPECT_TRUE(fs::exists(Path("PEOPLE.$00")));

  holder.Close();
  table::USE("people", person_);  // for writing: the repair of an open, as before
  ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  EXPECT_EQ(table::RecordsBeyondCount(), 0);
  EXPECT_EQ(FileBytes("PEOPLE.DBF").size(), 193u + 4 * 30 + 1);
  EXPECT_FALSE(fs::exists(Path("PEOPLE.$00")));
}

TEST_F(LeftoversTest, PackingALinkedTableReplacesTheFileTheLinkNames) {
  fs::create_directory(Path("store"));
  OpenPeople();
  table::CloseDbf();
  fs::rename(platform::ResolvePath("PEOPLE.DBF"), Path("store/BOOKS.DBF"));
  fs::create_symlink("store/BOOKS.DBF", Path("PEOPLE.DBF"));
  table::USE("people", person_);
  for (const char* name : {"P1", "P2", "P3"}) AddPerson(name);
  table::GO(2);
  table::DeleteRec();
  table::Pack();
  ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  table::CloseDbf();
  EXPECT_TRUE(fs::is_symlink(Path("PEOPLE.DBF")));
  std::string bytes = ReadBytes(Path("store/BOOKS.DBF"));
  EXPECT_EQ(U32At(bytes, 4), 2u);
  EXPECT_EQ(bytes.substr(193 + 30 + 1, 2), "P3");
  int files = 0;
  for (const auto& e : fs::directory_iterator(Path("store"))) files += e.is_regular_file();
  EXPECT_EQ(files, 1) << "a work file is left beside the target";
}

// Each write of a creation failing leaves no table of that name (nor its work file), so the
// next start creates it again instead of refusing an empty file.
TEST_F(LeftoversTest, ACreationCutShortLeavesNoTable) {
  for (int nth = 1; nth <= 2; ++nth) {
    SCOPED_TRACE(nth);
    platform::FailNthIo(platform::IoKind::kWrite, nth, 101);
    std::vector<table::FieldEntry> fields = PersonFields();
    table::CreateDbf("people", fields);
    EXPECT_EQ(errors::ErrorCode(), 101);
    platform::ClearIoFaults();
    EXPECT_FALSE(platform::FileExists("PEOPLE.DBF"));
    EXPECT_FALSE(platform::FileExists("PEOPLE.$CR"));
  }
  // A memo file that cannot be written leaves no table either.
  platform::FailNthIo(platform::IoKind::kWrite, 4, 101);
  table::CreateDbf("notes", {{"A", 'C', 1, 0}, {"B", 'M', 10, 0}});
  EXPECT_EQ(errors::ErrorCode(), 101);
  platform::ClearIoFaults();
  EXPECT_FALSE(platform::FileExists("NOTES.DBF"));
  platform::FailNthIo(platform::IoKind::kRename, 1, 5);
  std::vector<table::FieldEntry> fields = PersonFields();
  table::CreateDbf("people", fields);
  EXPECT_EQ(errors::ErrorCode(), 5);
  platform::ClearIoFaults();
  EXPECT_FALSE(platform::FileExists("PEOPLE.DBF"));
  EXPECT_FALSE(platform::FileExists("PEOPLE.$CR"));
}

}  // namespace
}  // namespace table_test
