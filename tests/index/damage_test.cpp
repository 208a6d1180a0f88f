// Damaged and foreign index files: refused at open or reported as 254 when a walk meets a
// bad link, never a hang or a read outside the file. Also the node cache's reach.
#include "index/check.h"
#include "index/engine.h"
#include "index_fixture.h"

namespace index_test {
namespace {

using Recs = std::vector<int32_t>;

class DamageTest : public IndexTest {
 protected:
  // ITEMS with seven names and NAMES.IND over them (root 1, children 2 and 3, leaves 4-7).
  void SetUpIndex() {
    OpenTable();
    AddAll({"D", "B", "F", "A", "C", "E", "G"});
    Build(NameKey, "names");
    bytes_ = FileBytes("NAMES.IND");
    name_ = platform::DisplayPath("NAMES.IND");
  }
  void Damage(int node, size_t field, int32_t value) {
    PutI32(bytes_, node * 31 + field, value);
    WriteBytes("NAMES.IND", bytes_);
  }
  std::string NodeMessage(int64_t n) const {
    return "Invalid Node Number (" + std::to_string(n) + ") in DBF Area 1, Order 1 " + name_;
  }

  std::string bytes_;
  std::string name_;
};

constexpr size_t kSelf = 4, kRight = 8, kLeft = 12, kParent = 16;

TEST_F(DamageTest, OpenRefusesForeignHeaders) {
  SetUpIndex();
  std::string good = bytes_;
  bytes_[0] = 0x32;
  WriteBytes("NAMES.IND", bytes_);
  indexes::SET_INDEX_TO(NameKey, "names", 1);
  EXPECT_EQ(errors::ErrorCode(), 223);
  EXPECT_EQ(errors::ErrorMessage(), "Index file version mismatch: " + name_);
  EXPECT_FALSE(indexes::IndexIsOpen());

  bytes_ = good;
  Damage(0, 13, 8);
  indexes::SET_INDEX_TO(NameKey, "names", 1);
  EXPECT_EQ(errors::ErrorCode(), 222);
  EXPECT_EQ(errors::ErrorMessage(), "Index file corrupted. \r\nRecord count mismatch between " +
                                        name_ + " and " + table::DbfFileName());

  bytes_ = good;
  bytes_[10] = 9;  // one less than the key maker gives
  WriteBytes("NAMES.IND", bytes_);
  indexes::SET_INDEX_TO(NameKey, "names", 1);
  EXPECT_EQ(errors::ErrorCode(), 216);
  std::string expected =
      "Incorrect key length returned by user defined key maker.\r\nExpected Length=   9";
  EXPECT_EQ(errors::ErrorMessage().substr(0, expected.size()), expected);

  bytes_[10] = static_cast<char>(120);
  WriteBytes("NAMES.IND", bytes_);
  indexes::SET_INDEX_TO(NameKey, "names", 1);
  EXPECT_EQ(errors::ErrorCode(), 216);
  EXPECT_FALSE(indexes::IndexIsOpen());
}

TEST_F(DamageTest, ATruncatedFileReportsTheReadError) {
  SetUpIndex();
  WriteBytes("NAMES.IND", bytes_.substr(0, 15));
  indexes::SET_INDEX_TO(NameKey, "names", 1);
  EXPECT_EQ(errors::ErrorCode(), 100);
  EXPECT_EQ(errors::ErrorMessage(), "Error reading index file: " + name_);

  WriteBytes("NAMES.IND", bytes_.substr(0, 6 * 31 + 10));  // node 6 cut short, node 7 gone
  indexes::SET_INDEX_TO(NameKey, "names NOCACHE", 1);
  ASSERT_EQ(errors::ErrorCode(), 0);
  Walk();
  EXPECT_EQ(errors::ErrorCode(), 100);
  EXPECT_EQ(errors::ErrorMessage(), "Error reading index file: " + name_);
  indexes::FIND("G");
  EXPECT_EQ(errors::ErrorCode(), 254);
  EXPECT_EQ(errors::ErrorMessage(), NodeMessage(7));
}

struct LinkCase {
  const char* label;
  int node;
  size_t field;
  int32_t value;
  int64_t reported;
};

class BadLinkTest : public DamageTest, public ::testing::WithParamInterface<LinkCase> {};

// Walking both ways and seeking every key ends with 254 naming the bad node, never hangs.
TEST_P(BadLinkTest, WalksReport254) {
  const LinkCase& c = GetParam();
  SetUpIndex();
  Damage(c.node, c.field, c.value);
  indexes::SET_INDEX_TO(NameKey, "names", 1);
  int failures = errors::ErrorCode() == 254;
  if (errors::ErrorCode() == 0) {
    Walk();
    failures += errors::ErrorCode() == 254;
    WalkBack();
    failures += errors::ErrorCode() == 254;
    for (const char* text : {"A", "C", "E", "G", "H"}) {
      indexes::FIND(text);
      failures += errors::ErrorCode() == 254;
    }
  }
  EXPECT_GT(failures, 0);
  EXPECT_EQ(errors::ErrorCode() == 0 || errors::ErrorCode() == 254, true) << errors::ErrorCode();
  if (errors::ErrorCode() == 254) {
    EXPECT_EQ(errors::ErrorMessage(), NodeMessage(c.reported));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadLinkTest,
                         ::testing::Values(LinkCase{"PastTheEnd", 2, kLeft, 999, 999},
                                           LinkCase{"Negative", 3, kRight, -5, -5},
                                           LinkCase{"SelfNotItself", 5, kSelf, 6, 5},
                                           LinkCase{"LeftCycleToRoot", 4, kLeft, 1, 1},
                                           LinkCase{"RightCycle", 7, kRight, 3, 3},
                                           LinkCase{"ParentCycle", 2, kParent, 4, 2}),
                         [](const auto& info) { return std::string(info.param.label); });

// A failure that shows the file damaged marks its header at once (RecordCount -1, which the
// check at the next start finds stale) and keeps the mark through the close; the damage note,
// when set, ends the message. A failure of the link to a record's node (212) counts as well.
TEST_F(DamageTest, AFailureFromDamageLeavesTheFileMarked) {
  SetUpIndex();
  Damage(5, kRight, 999);  // C's node, off the ways to the first and last keys
  indexes::SetDamageNote("Rebuild it.");
  Open(NameKey, "names", 1);
  Walk();
  EXPECT_EQ(errors::ErrorCode(), 254);
  EXPECT_EQ(errors::ErrorMessage(), NodeMessage(999) + "\r\nRebuild it.");
  EXPECT_EQ(I32At(FileBytes("NAMES.IND"), 13), -1);
  indexes::CloseIndexes();
  EXPECT_EQ(I32At(FileBytes("NAMES.IND"), 13), -1);
  EXPECT_EQ(indexes::FindingText(
                indexes::CheckIndexFile("names.ind", indexes::CheckScope::kEnds, {}).findings[0]),
            "header: the index was left in the middle of a change (RecordCount -1)");

  SetUpIndex();
  Damage(5, 0, 0x7FFFFFFF);  // the node of record 5 names another record
  Open(NameKey, "names", 1);
  table::GO(5);
  EXPECT_EQ(errors::ErrorCode(), 212);
  EXPECT_EQ(I32At(FileBytes("NAMES.IND"), 13), -1);
}

bool Nothing() {
  return false;
}

// The header names another record as the last key: stepping past the real last node must still
// end, for SoftSeek and for a table whose filter hides every record.
TEST_F(DamageTest, AStepThatCannotMoveEndsTheWalk) {
  SetUpIndex();
  Damage(0, 6, 4);
  Open(NameKey, "names", 1);
  indexes::SoftSeek("ZZ");
  EXPECT_EQ(table::RecNo(), 7);
  table::Set_Filter_To(Nothing);
  table::GoTop();
  EXPECT_TRUE(table::dEOF());
}

// A node naming a record the table does not have: the node of record 5 is missing, and no map
// of record numbers grows to the damaged number.
TEST_F(DamageTest, ANodeOfAnUnknownRecordIsNotFoundByItsRecord) {
  SetUpIndex();
  Damage(5, 0, 0x7FFFFFFF);
  Open(NameKey, "names", 1);
  table::GO(5);
  EXPECT_EQ(errors::ErrorCode(), 212);
  EXPECT_EQ(errors::ErrorMessage(), "Record with key: \"C\" not in index: " + name_ + ". [GO]");
}

TEST_F(DamageTest, FollowingAZeroLinkReports254) {
  SetUpIndex();
  Damage(5, kParent, 0);  // leaf C claims to be a root
  Open(NameKey, "names", 1);
  table::GO(5);
  Rec().name = "CC";
  table::Replace();
  EXPECT_EQ(errors::ErrorCode(), 254);
  EXPECT_EQ(errors::ErrorMessage(), NodeMessage(0));
}

// Without the read buffer: node 256 of the controlling index comes from the cache once read,
// node 257 never does; a second order and a NOCACHE order read every node from the file.
TEST_F(DamageTest, TheCacheHoldsNodesUpTo256OfTheControllingIndex) {
  indexes::SetReadBufferMemory(0);
  OpenTable();
  for (int i = 0; i < 300; ++i) Add("N" + std::to_string(1000 + i));
  Build(NameKey, "names");
  Build(NameKey, "second");
  Open(NameKey, "names", 1);
  Open(NameKey, "second", 2);
  auto served_from_cache = [](int slot, int32_t n) {
    indexes::Slot s = indexes::WorkSlot(slot);
    indexes::Load(s, n);
    platform::FailNthIo(platform::IoKind::kRead, 1, 100);
    bool cached = true;
    try {
      indexes::Load(s, n);
    } catch (const indexes::Abandon&) {
      cached = false;
    }
    platform::FailNthIo(platform::IoKind::kRead, 0, 0);
    return cached;
  };
  EXPECT_TRUE(served_from_cache(1, 1));
  EXPECT_TRUE(served_from_cache(1, 256));
  EXPECT_FALSE(served_from_cache(1, 257));
  EXPECT_FALSE(served_from_cache(2, 5));
  indexes::SET_ORDER_TO(2);  // the cache now serves the second index
  EXPECT_TRUE(served_from_cache(1, 5));
  Open(NameKey, "names NOCACHE", 1);
  indexes::SET_ORDER_TO(1);
  EXPECT_FALSE(served_from_cache(1, 5));
  errors::ClearError();
}

}  // namespace
}  // namespace index_test

namespace index_test {
namespace {

// With the read buffer every record is read from the file once, and written nodes replace the
// buffer's copies.
TEST_F(DamageTest, TheReadBufferReadsEachBlockOnceAndFollowsWrites) {
  OpenTable();
  for (int i = 0; i < 300; ++i) Add("N" + std::to_string(1000 + i));
  Build(NameKey, "names");
  Open(NameKey, "names NOCACHE", 1);
  EXPECT_EQ(Walk().size(), 300u);
  platform::FailNthIo(platform::IoKind::kRead, 1, 100);
  indexes::Slot s = indexes::WorkSlot(1);
  EXPECT_NO_THROW(indexes::Load(s, 257));
  platform::FailNthIo(platform::IoKind::kRead, 0, 0);
  Rename(5, "A");  // rewrites nodes the buffer holds
  EXPECT_EQ(Walk().front(), 5);
  indexes::CloseIndexes();
  indexes::SetReadBufferMemory(0);
  Open(NameKey, "names", 1);
  EXPECT_EQ(Walk().front(), 5);
}

}  // namespace
}  // namespace index_test
