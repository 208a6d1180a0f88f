// A table open in one area read a second time, for reading only, in another: the second sees
// every record the first has written, and the first keeps its lock, its record and its buffer
// after the second is closed.
#include "table_fixture.h"

namespace table_test {
namespace {

using ReadBesideTest = TableTest;

TEST_F(ReadBesideTest, AReadOnlyOpenBesideAWriterSeesItsRecordsAndLeavesItAsItWas) {
  OpenPeople();
  AddPerson("ADA", 36);
  AddPerson("BO", 41);
  table::GO(1);
  table::Select(2);
  table::USE("people ALIAS again");
  EXPECT_EQ(errors::ErrorCode(), 214) << "a second writer is refused";
  table::SetReadOnly(true);
  table::USE("people ALIAS again");
  ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  EXPECT_EQ(table::RecCount(), 2);
  table::GetDbfRecord(2);
  EXPECT_EQ(table::FileRecord().substr(0, 6), " BO   ");
  table::CloseDbf();
  table::SetReadOnly(false);
  EXPECT_TRUE(platform::LockedByAnother(Path("PEOPLE.DBF")));
  table::Select(1);
  EXPECT_EQ(table::RecNo(), 1);
  EXPECT_EQ(person_.name.str(), "ADA       ");
  AddPerson("CY");
  EXPECT_EQ(table::RecCount(), 3);
}

}  // namespace
}  // namespace table_test
