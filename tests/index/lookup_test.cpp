// Looking up the records of a key prefix in any open order: every record counts, deleted and
// filtered out ones too, and neither the table nor the controlling order moves.
#include <vector>

#include "index_fixture.h"

namespace index_test {
namespace {

// In name order: ADAMS 5, JONES 3, SMITH 2, SMITH 4, SMITHSON 6, SMYTHE 1; the tags in tag
// order: A 2, A 6, B 1, B 3, B 5, C 4.
const std::vector<std::pair<std::string, std::string>> kItems = {
    {"SMYTHE", "B"}, {"SMITH", "A"}, {"JONES", "B"},
    {"SMITH", "C"},  {"ADAMS", "B"}, {"SMITHSON", "A"}};

struct LookupCase {
  const char* label;
  int order;
  std::string prefix;
  size_t limit;
  std::vector<int32_t> records;
};

class LookupTest : public IndexTest, public ::testing::WithParamInterface<LookupCase> {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    OpenTable();
    for (const auto& [name, tag] : kItems) Add(name, tag);
    Build(NameKey, "names");
    Build(TagKey, "tags");
    Open(NameKey, "names", 1);
    Open(TagKey, "tags", 2);
  }
};

TEST_P(LookupTest, RecordsOfThePrefixInIndexOrder) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(indexes::RecordsWithKeyPrefix(c.order, c.prefix, c.limit), c.records);
  EXPECT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookupTest,
    ::testing::Values(LookupCase{"EqualKeysAndLongerOnes", 1, "SMITH", 10, {2, 4, 6}},
                      LookupCase{"TheWholePaddedKey", 1, "SMITH     ", 10, {2, 4}},
                      LookupCase{"CutAtTheLimit", 1, "SMI", 2, {2, 4}},
                      LookupCase{"FirstKey", 1, "ADAMS", 10, {5}},
                      LookupCase{"LastKey", 1, "SMY", 10, {1}}, LookupCase{"NoKey", 1, "B", 10, {}},
                      LookupCase{"AboveAll", 1, "ZZ", 10, {}},
                      LookupCase{"EmptyPrefix", 1, "", 10, {}},
                      LookupCase{"NotControllingOrder", 2, "B", 10, {1, 3, 5}},
                      LookupCase{"OrderNotOpen", 3, "A", 10, {}},
                      LookupCase{"OrderOutOfRange", 17, "A", 10, {}}),
    [](const auto& info) { return std::string(info.param.label); });

bool NotJones() {
  return Rec().name.str().rfind("JONES", 0) != 0;
}

// With record 4 deleted and hidden and JONES filtered out, the look-ups still find both, and
// the table, its record buffer and the controlling index stay where they stood.
TEST_F(LookupTest, FindsHiddenRecordsAndMovesNothing) {
  table::GO(4);
  table::DeleteRec();
  table::SetHideDeleted(true);
  table::Set_Filter_To(NotJones);
  table::GO(2);            // SMITH 2 in name order
  Rec().name = "CHANGED";  // the record buffer as an unsaved edit leaves it
  EXPECT_EQ(indexes::RecordsWithKeyPrefix(1, "SMITH ", 10), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(indexes::RecordsWithKeyPrefix(1, "JONES", 10), (std::vector<int32_t>{3}));
  EXPECT_EQ(indexes::RecordsWithKeyPrefix(1, "SMY", 10), (std::vector<int32_t>{1}));
  EXPECT_EQ(indexes::RecordsWithKeyPrefix(2, "C", 10), (std::vector<int32_t>{4}));
  EXPECT_EQ(table::RecNo(), 2);
  EXPECT_EQ(Rec().name.str(), "CHANGED");
  EXPECT_EQ(indexes::FindNextRec(), 4);  // the key after SMITH 2's
  EXPECT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
}

TEST_F(LookupTest, TheIndexOpenedAsOrderOneIsFoundAfterTheOrderChanged) {
  table::GO(6);
  indexes::SET_ORDER_TO(2);  // tag order: A 2, A 6, B 1, B 3, B 5, C 4
  EXPECT_EQ(indexes::RecordsWithKeyPrefix(1, "S", 10), (std::vector<int32_t>{2, 4, 6, 1}));
  EXPECT_EQ(indexes::RecordsWithKeyPrefix(2, "B", 10), (std::vector<int32_t>{1, 3, 5}));
  EXPECT_EQ(indexes::FindPrevRec(), 2);  // the key before SMITHSON 6's
  EXPECT_EQ(table::RecNo(), 6);
  EXPECT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
}

}  // namespace
}  // namespace index_test
