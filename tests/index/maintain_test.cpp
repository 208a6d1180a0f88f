// Appends and replaces keeping every open index current, the node moves of a deletion, and the
// mended cases: a stale stored key, a childless root, and the recycled node number.
#include <filesystem>

#include "index/check.h"
#include "index/engine.h"
#include "index_fixture.h"

namespace index_test {
namespace {

using Recs = std::vector<int32_t>;

TEST_F(IndexTest, AppendsKeepEveryOpenIndexCurrentAndTheHeadersWritten) {
  OpenTable();
  Build(NameKey, "names");
  Build(TagKey, "tags DESCENDING");
  Open(NameKey, "names", 1);
  Open(TagKey, "tags descending", 2);
  const std::pair<const char*, const char*> rows[] = {
      {"M", "2"}, {"C", "9"}, {"X", "1"}, {"C", "5"}, {"A", "5"}};
  for (const auto& [name, tag] : rows) Add(name, tag);
  EXPECT_EQ(Walk(), (Recs{5, 2, 4, 1, 3}));
  HeaderImage names = HeaderOf(FileBytes("NAMES.IND"));
  EXPECT_EQ(names.first, 5);
  EXPECT_EQ(names.last, 3);
  EXPECT_EQ(names.count, 5);
  HeaderImage tags = HeaderOf(FileBytes("TAGS.IND"));
  EXPECT_EQ(tags.first, 2);
  EXPECT_EQ(tags.last, 3);
  EXPECT_EQ(tags.count, 5);
  indexes::SET_ORDER_TO(2);
  EXPECT_EQ(Walk(), (Recs{2, 4, 5, 1, 3}));
}

TEST_F(IndexTest, ARekeyedRecordComesAfterTheEqualKeys) {
  OpenTable();
  AddAll({"A", "B", "B", "C"});
  Build(NameKey, "names");
  Open(NameKey, "names", 1);
  Rename(1, "B");
  EXPECT_EQ(Walk(), (Recs{2, 3, 1, 4}));
  Rename(4, "B");
  Rename(2, "A");
  Rename(2, "B");
  EXPECT_EQ(Walk(), (Recs{3, 1, 4, 2}));
  EXPECT_EQ(WalkBack(), (Recs{2, 4, 1, 3}));
  indexes::FIND("B");
  EXPECT_EQ(table::RecNo(), 3);
}

TEST_F(IndexTest, AReplaceThatKeepsTheKeyWritesNoNode) {
  OpenTable();
  AddAll({"A", "B", "C"});
  Build(NameKey, "names");
  Build(TagKey, "tags");
  Open(NameKey, "names", 1);
  Open(TagKey, "tags", 2);
  std::string names = FileBytes("NAMES.IND");
  std::string tags = FileBytes("TAGS.IND");
  table::GO(2);
  Rec().tag = "ZZ";
  table::Replace();
  EXPECT_EQ(FileBytes("NAMES.IND"), names);
  EXPECT_NE(FileBytes("TAGS.IND"), tags);
}

TEST_F(IndexTest, TheOnlyRecordIsRekeyedInPlace) {
  OpenTable();
  Add("FIRST");
  Build(NameKey, "names");
  Open(NameKey, "names", 1);
  Rename(1, "SECOND");
  std::string bytes = FileBytes("NAMES.IND");
  ASSERT_EQ(bytes.size(), 2u * 31);
  NodeImage root = NodeAt(bytes, 10, 1);
  EXPECT_EQ(root.key, Padded("SECOND", 10));
  EXPECT_EQ(root.recno, 1);
  EXPECT_EQ(root.right | root.left | root.parent, 0);
}

struct RootCase {
  const char* label;
  std::vector<std::string> built;     // records in the index file as built
  std::vector<std::string> appended;  // then appended with the index open
  int32_t renamed;                    // the record at the root, renamed
  std::string name;
  int32_t new_root;  // the record that takes node 1
  Recs order;
};

class RootDeletionTest : public IndexTest, public ::testing::WithParamInterface<RootCase> {};

TEST_P(RootDeletionTest, NodeOneStaysTheRoot) {
  const RootCase& c = GetParam();
  OpenTable();
  AddAll(c.built);
  Build(NameKey, "names");
  Open(NameKey, "names", 1);
  AddAll(c.appended);
  Rename(c.renamed, c.name);
  NodeImage root = NodeAt(FileBytes("NAMES.IND"), 10, 1);
  EXPECT_EQ(root.recno, c.new_root);
  EXPECT_EQ(root.parent, 0);
  EXPECT_EQ(Walk(), c.order);
  EXPECT_EQ(WalkBack(), Recs(c.order.rbegin(), c.order.rend()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RootDeletionTest,
    ::testing::Values(
        RootCase{"RightChild", {"A", "B"}, {}, 1, "C", 2, {2, 1}},
        RootCase{"RightChildWithGrandchildren", {"A", "D"}, {"C", "E"}, 1, "F", 2, {3, 2, 4, 1}},
        RootCase{"LeftChild", {"M"}, {"C"}, 1, "Z", 2, {2, 1}},
        RootCase{"LeftChildWithGrandchildren", {"M"}, {"F", "C", "H"}, 1, "A", 2, {1, 3, 2, 4}},
        RootCase{"TwoChildren", {"A", "B", "C", "D", "E"}, {}, 3, "BB", 4, {1, 2, 3, 4, 5}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(IndexTest, AStaleStoredKeyIsReportedInsteadOfMovingAnotherRecordsNode) {
  OpenTable();
  AddAll({"SMITH", "JONES", "SMITH"});
  Build(NameKey, "names");
  Rename(2, "SMITH");  // behind the index's back
  Open(NameKey, "names", 1);
  std::string before = FileBytes("NAMES.IND");
  table::GoTop();  // JONES's node, record 2: the stored key is SMITH
  ASSERT_EQ(table::RecNo(), 2);
  Rec().name = "BROWN";
  table::Replace();
  EXPECT_EQ(errors::ErrorCode(), 254);
  EXPECT_EQ(errors::ErrorMessage(), "Stored Key " + Padded("SMITH", 10) + " not found. " +
                                        platform::DisplayPath("NAMES.IND") + " [REPLACE]");
  // The nodes as they were; the header says the index was left in a change, so the check
  // at the next start finds it stale.
  PutI32(before, 13, indexes::kChangingCount);
  EXPECT_EQ(FileBytes("NAMES.IND"), before);
}

TEST_F(IndexTest, DeletingAChildlessRootOfALargerTableIsRefused) {
  OpenTable();
  Add("ONLY");
  Build(NameKey, "names");
  Add("SECOND");
  std::string bytes = FileBytes("NAMES.IND");
  PutI32(bytes, 13, 2);  // the header claims both records
  WriteBytes("NAMES.IND", bytes);
  Open(NameKey, "names", 1);
  table::GO(1);
  Rec().name = "RENAMED";
  table::Replace();
  EXPECT_EQ(errors::ErrorCode(), 254);
  EXPECT_EQ(errors::ErrorMessage(),
            "Invalid Node Number (0) in DBF Area 1, Order 1 " + platform::DisplayPath("NAMES.IND"));
  PutI32(bytes, 13, indexes::kChangingCount);
  EXPECT_EQ(FileBytes("NAMES.IND"), bytes);
}

std::string LongerForLong() {
  return NameKey() + (Rec().name.str().rfind("LONG", 0) == 0 ? "+" : "");
}

TEST_F(IndexTest, AKeyMakerWhoseLengthChangesIsRefused) {
  OpenTable();
  AddAll({"A", "B"});
  Build(LongerForLong, "names");
  Open(LongerForLong, "names", 1);
  std::string tail = "\r\nKey= [LONG      +] " + platform::DisplayPath("NAMES.IND");
  table::GO(1);
  Rec().name = "LONG";
  table::Replace();
  EXPECT_EQ(errors::ErrorCode(), 216);
  EXPECT_EQ(errors::ErrorMessage(),
            "Incorrect key length returned by user defined key maker.\r\nExpected Length=  10" +
                tail + " [REPLACE]");
  table::ClearRecord();
  Rec().name = "LONG";
  table::Append();
  EXPECT_EQ(errors::ErrorCode(), 216);
  EXPECT_EQ(
      errors::ErrorMessage(),
      "Incorrect key length returned by user defined key maker.\r\nExpected Length=  10" + tail);
  table::GoTop();  // record 1, LONG in the table: its keys cannot be remembered
  EXPECT_EQ(errors::ErrorCode(), 216);
  EXPECT_EQ(errors::ErrorMessage(),
            "Incorrect key length returned by user defined key maker.\r\nExpected Length=  10" +
                tail + " [REPLACE/APPEND]");
  table::GO(1);
  EXPECT_EQ(errors::ErrorCode(), 216);
  EXPECT_EQ(errors::ErrorMessage(),
            "Incorrect key length returned by user defined key maker.\r\nExpected Length=  10" +
                tail + " [GO]");
}

// An append whose insertion fails in one index leaves that index counting one record less, so
// that it is refused when opened again, while the other index took the record. (Without the
// read buffer, so that every node is written with a write that can fail.)
TEST_F(IndexTest, AFailedInsertionLeavesTheIndexDetectablyStale) {
  indexes::SetReadBufferMemory(0);
  OpenTable();
  AddAll({"A", "B", "C"});
  Build(NameKey, "names");
  Build(TagKey, "tags");
  Open(NameKey, "names", 1);
  Open(TagKey, "tags", 2);
  // The table's writes and the name index's two node writes come first: the fifth write falls
  // in the tag index's insertion.
  platform::FailNthIo(platform::IoKind::kWrite, 5, 101);
  table::ClearRecord();
  Rec().name = "D";
  table::Append();
  EXPECT_EQ(errors::ErrorCode(), 101);
  EXPECT_EQ(errors::ErrorMessage(),
            "Error writing index file: " + platform::DisplayPath("TAGS.IND"));
  platform::FailNthIo(platform::IoKind::kWrite, 0, 0);
  indexes::CloseIndexes();
  Open(NameKey, "names", 1);
  EXPECT_EQ(Walk(), (Recs{1, 2, 3, 4}));
  indexes::SET_INDEX_TO(TagKey, "tags", 2);
  EXPECT_EQ(errors::ErrorCode(), 222);
}

// A replace cut short at any of its writes leaves each index either as it should be or saying
// in its header that it was left in a change, also after it is closed; the check then finds it
// stale, so start-up rebuilds it.
TEST_F(IndexTest, AReplaceCutShortLeavesEveryIndexCurrentOrMarked) {
  indexes::SetReadBufferMemory(0);  // every node write a write to the file, that can fail
  for (int nth = 1; nth <= 8; ++nth) {
    SCOPED_TRACE(nth);
    OpenTable();
    AddAll({"A", "B", "C", "D", "E"});
    Build(NameKey, "names");
    Build(TagKey, "tags");
    Open(NameKey, "names", 1);
    Open(TagKey, "tags", 2);
    table::GO(2);
    Rec().name = "Z";
    Rec().tag = "Q";
    platform::FailNthIo(platform::IoKind::kWrite, nth, 101);
    table::Replace();
    platform::ClearIoFaults();
    indexes::CloseIndexes();
    table::CloseDbf();
    table::USE("items", item_[table::CurrentArea()]);
    using Order = std::pair<const char*, indexes::KeyMaker>;
    for (auto [file, key_maker] : {Order{"NAMES.IND", NameKey}, Order{"TAGS.IND", TagKey}}) {
      indexes::CheckExpect expect;
      expect.record_count = table::RecCount();
      expect.key_of = [key_maker](int32_t recno) {
        table::GO(recno);
        return key_maker();
      };
      indexes::CheckResult result = indexes::CheckIndexFile(
          platform::ResolvePath(file), indexes::CheckScope::kTree, expect);
      bool marked = result.header.record_count == indexes::kChangingCount;
      EXPECT_TRUE(result.Sound() || marked) << file;
    }
    table::CloseDbf();
    for (const char* file : {"ITEMS.DBF", "NAMES.IND", "TAGS.IND"}) {
      std::filesystem::remove(platform::ResolvePath(file));
    }
  }
}

// The recycled node number belongs to one index: a second deletion before an insertion leaves
// the older number behind, and another index never takes it.
TEST_F(IndexTest, RecycledNodeNumbersStayWithTheirIndex) {
  OpenTable();
  AddAll({"A", "B", "C", "D", "E"});
  Build(NameKey, "names");
  Build(TagKey, "tags");
  Open(NameKey, "names", 1);
  Open(TagKey, "tags", 2);
  indexes::Slot names = indexes::WorkSlot(1);
  indexes::MakeCurrent(names, indexes::Load(names, 4));  // leaf A
  indexes::DeleteKey(names);
  indexes::MakeCurrent(names, indexes::Load(names, 5));  // leaf C
  indexes::DeleteKey(names);
  EXPECT_EQ(errors::ErrorCode(), 0);
  EXPECT_EQ(names.d->recycled, 5);

  Add("F", "Q");  // six records: the tag index gets node 6, the name index reuses 5
  indexes::Slot tags = indexes::WorkSlot(2);
  EXPECT_EQ(indexes::Current(tags).self, 6);
  EXPECT_EQ(indexes::Current(names).self, 5);
  EXPECT_EQ(names.d->recycled, 0);
}

}  // namespace
}  // namespace index_test
