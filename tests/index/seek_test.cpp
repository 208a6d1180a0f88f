// FIND, SoftSeek, single steps at the ends of the order, and positioning the controlling
// index on a record the table moved to by number.
#include <algorithm>
#include <cstdio>
#include <set>

#include "index_fixture.h"

namespace index_test {
namespace {

const std::vector<std::string> kAuthors = {"SMYTHE", "SMITH", "JONES",
                                           "SMITH",  "ADAMS", "SMITHSON"};
// In index order: ADAMS 5, JONES 3, SMITH 2, SMITH 4, SMITHSON 6, SMYTHE 1.

struct FindCase {
  const char* label;
  std::string text;
  std::set<int32_t> hidden;  // records marked deleted, with deleted records hidden
  bool found;
  int32_t recno;  // 7 = end of file
};

class FindTest : public IndexTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTest, LandsOnTheFirstVisibleKeyThatBeginsWithTheText) {
  const FindCase& c = GetParam();
  OpenTable();
  AddAll(kAuthors);
  for (int32_t n : c.hidden) {
    table::GO(n);
    table::DeleteRec();
  }
  table::SetHideDeleted(true);
  Build(NameKey, "authors");
  Open(NameKey, "authors", 1);
  indexes::FIND(c.text);
  ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  EXPECT_EQ(indexes::Found(), c.found);
  EXPECT_EQ(table::RecNo(), c.recno);
  EXPECT_EQ(table::dEOF(), !c.found);
  if (!c.found) {
    EXPECT_TRUE(indexes::IndexAtEnd());
    EXPECT_EQ(indexes::FindPrevRec(), 1);  // the last key's record
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FindTest,
                         ::testing::Values(FindCase{"PrefixOfEqualKeys", "SMI", {}, true, 2},
                                           FindCase{"WholeKey", "SMITH", {}, true, 2},
                                           FindCase{"LongerPrefix", "SMITHS", {}, true, 6},
                                           FindCase{"LastKey", "SMY", {}, true, 1},
                                           FindCase{"FirstKey", "A", {}, true, 5},
                                           FindCase{"AboveAll", "ZZ", {}, false, 7},
                                           FindCase{"BetweenKeys", "B", {}, false, 7},
                                           FindCase{"LongerThanKey", "SMITH     X", {}, true, 2},
                                           FindCase{"FirstMatchHidden", "SMI", {2}, true, 4},
                                           FindCase{"EqualKeysHidden", "SMITH", {2, 4}, true, 6},
                                           FindCase{
                                               "AllMatchesHidden", "SMITH", {2, 4, 6}, false, 7},
                                           FindCase{"OnlyMatchHidden", "SMY", {1}, false, 7}),
                         [](const auto& info) { return std::string(info.param.label); });

bool OnlyAdams() {
  return Rec().name.str().rfind("ADAMS", 0) != 0;
}

TEST_F(IndexTest, FindSkipsFilteredRecordsAndAnEmptyTextChangesNothing) {
  OpenTable();
  AddAll(kAuthors);
  Build(NameKey, "authors");
  Open(NameKey, "authors", 1);
  indexes::FIND("JON");
  EXPECT_TRUE(indexes::Found());
  indexes::FIND("");
  EXPECT_FALSE(indexes::Found());
  EXPECT_EQ(table::RecNo(), 3);
  table::Set_Filter_To(OnlyAdams);
  indexes::FIND("ADA");
  EXPECT_FALSE(indexes::Found());
  EXPECT_TRUE(table::dEOF());
}

// A long run of equal keys hangs as a chain that FIND and appends pass in one step once walked:
// appends at the chain's end and below it, a key changed inside it and Finds past it in between
// all keep the order and the Finds right.
TEST_F(IndexTest, FindAndAppendsPastALongRunOfEqualKeys) {
  OpenTable();
  Add("ALPHA");
  for (int i = 0; i < 60; ++i) Add("SMITH");
  Add("TAYLOR");
  Build(NameKey, "names");
  Open(NameKey, "names", 1);
  auto find = [](const std::string& text) {
    indexes::FIND(text);
    return indexes::Found() ? table::RecNo() : 0;
  };
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(find("SMITH"), 2);
    EXPECT_EQ(find("T"), 62);
    EXPECT_EQ(find("SMITHS"), 0);
  }
  Add("SMITH");   // 63: the chain's end
  Add("SMITHS");  // 64: below it
  EXPECT_EQ(find("SMITHS"), 64);
  Rename(30, "SMITHA");  // out of the middle of the chain, back after it
  EXPECT_EQ(find("SMITHA"), 30);
  EXPECT_EQ(find("SMITHS"), 64);
  Add("SMITH");  // 65
  std::vector<int32_t> expected = {1};
  for (int32_t r = 2; r <= 61; ++r) {
    if (r != 30) expected.push_back(r);
  }
  expected.insert(expected.end(), {63, 65, 30, 64, 62});
  EXPECT_EQ(Walk(), expected);
  EXPECT_EQ(find("SMITHA"), 30);
  EXPECT_EQ(find("T"), 62);
  Rename(65, "SMITHB");  // the chain's end leaves it; its node number is taken again
  Add("SMITH");          // 66
  EXPECT_EQ(find("SMITHB"), 65);
  EXPECT_EQ(find("SMITHS"), 64);
  expected.erase(expected.end() - 4, expected.end());
  expected.insert(expected.end(), {66, 30, 65, 64, 62});
  EXPECT_EQ(Walk(), expected);
}

// Keys appended in ascending order hang as a chain of Right links that descents jump along
// once walked. A key between two of the chain, a Find short of its end, a key moved out of its
// middle and its node number taken again must all land where a full walk lands.
TEST_F(IndexTest, FindAndAppendsAlongAChainOfAscendingKeys) {
  OpenTable();
  Add("ALPHA");
  Build(NameKey, "names");
  Open(NameKey, "names", 1);
  std::vector<std::string> names = {"ALPHA"};
  auto add = [&](const std::string& name) {
    Add(name);
    names.push_back(name);
  };
  auto expected_order = [&] {
    std::vector<int32_t> order(names.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i + 1);
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return names[a - 1] < names[b - 1]; });
    return order;
  };
  auto find = [](const std::string& text) {
    indexes::FIND(text);
    return indexes::Found() ? table::RecNo() : 0;
  };
  char name[16];
  for (int i = 0; i < 60; ++i) {
    std::snprintf(name, sizeof name, "K%03d", i * 10);
    add(name);
  }
  EXPECT_EQ(find("K59"), 61);  // walked once, then jumped
  EXPECT_EQ(find("K59"), 61);
  EXPECT_EQ(find("K585"), 0);
  EXPECT_EQ(find("K2"), 22);  // short of the chain's end
  add("K595");                // 62: past the end
  add("K305");                // 63: between two of the chain
  EXPECT_EQ(find("K595"), 62);
  EXPECT_EQ(find("K305"), 63);
  EXPECT_EQ(find("K59"), 61);
  Rename(31, "K999");  // out of the middle, to the far end
  names[30] = "K999";
  add("K600");  // 64: takes the moved node's number
  add("K601");  // 65
  EXPECT_EQ(find("K290"), 0);
  EXPECT_EQ(find("K60"), 64);
  EXPECT_EQ(find("K9"), 31);
  EXPECT_EQ(Walk(), expected_order());
}

// The last node of a remembered run of equal keys leaves it and its node number is taken for a
// key far to the left: the next equal key must still go to the run's new end, not below the
// node that once ended it.
TEST_F(IndexTest, ARunWhoseLastNodeLeavesIsForgotten) {
  OpenTable();
  Add("ALPHA");
  for (int i = 0; i < 20; ++i) Add("SMITH");
  Add("TAYLOR");  // 22
  Build(NameKey, "names");
  Open(NameKey, "names", 1);
  indexes::FIND("T");  // walks the run of SMITH to its end
  ASSERT_TRUE(indexes::Found());
  Rename(21, "AAA");  // the run's last record leaves; AAA takes its node
  Add("SMITH");       // 23
  std::vector<int32_t> expected = {21, 1};
  for (int32_t r = 2; r <= 20; ++r) expected.push_back(r);
  expected.insert(expected.end(), {23, 22});
  EXPECT_EQ(Walk(), expected);
}

TEST_F(IndexTest, FindReportsAMissingTableOrIndex) {
  indexes::FIND("X");
  EXPECT_EQ(errors::ErrorCode(), 215);
  EXPECT_EQ(errors::ErrorMessage(), "[FIND]");
  OpenTable();
  indexes::FIND("X");
  EXPECT_EQ(errors::ErrorCode(), 221);
  EXPECT_EQ(errors::ErrorMessage(),
            "Index not open. while searching for \"X\" in " + table::DbfFileName() + " [FIND]");
}

TEST_F(IndexTest, DescendingAndSoundexIndexesSeekTheirOwnForm) {
  OpenTable();
  AddAll({"ROBERT", "ASHCRAFT", "LEE", "TYMCZAK"});
  Build(NameKey, "desc DESCENDING");
  Build(NameKey, "sound SOUNDEX");
  Open(NameKey, "desc descending", 1);
  Open(NameKey, "sound soundex", 2);
  indexes::FIND("LE");
  EXPECT_TRUE(indexes::Found());
  EXPECT_EQ(table::RecNo(), 3);
  indexes::SET_ORDER_TO(2);
  indexes::FIND("Rupert");  // R163, as ROBERT
  EXPECT_TRUE(indexes::Found());
  EXPECT_EQ(table::RecNo(), 1);
  EXPECT_EQ(indexes::Soundex("Tymczak"), "T522");
}

TEST(SoundexTest, CodesOfTheUsualExamples) {
  const std::pair<const char*, const char*> cases[] = {
      {"Robert", "R163"}, {"Rupert", "R163"},   {"Tymczak", "T522"},
      {"Lee", "L000"},    {"Ashcraft", "A226"}, {"Pfister", "P236"},
      {"", "0000"},       {"1ABC", "1120"},     {"o'hara", "O600"}};
  for (const auto& [text, code] : cases) EXPECT_EQ(indexes::Soundex(text), code) << text;
}

struct SoftCase {
  const char* label;
  std::string text;
  std::set<int32_t> hidden;
  int32_t recno;  // 5 = end of file
};

class SoftSeekTest : public IndexTest, public ::testing::WithParamInterface<SoftCase> {};

TEST_P(SoftSeekTest, LandsOnTheNearestVisibleKey) {
  const SoftCase& c = GetParam();
  OpenTable();
  AddAll({"ADAMS", "BAKER", "CLARK", "DAVIS"});
  for (int32_t n : c.hidden) {
    table::GO(n);
    table::DeleteRec();
  }
  table::SetHideDeleted(true);
  Build(NameKey, "names");
  Open(NameKey, "names", 1);
  table::GO(1);
  indexes::SoftSeek(c.text);
  ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  EXPECT_EQ(table::RecNo(), c.recno);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoftSeekTest,
    ::testing::Values(SoftCase{"Prefix", "B", {}, 2}, SoftCase{"TrailingBlanks", "BAKER   ", {}, 2},
                      SoftCase{"BetweenKeys", "BB", {}, 3}, SoftCase{"BelowAll", "AAA", {}, 1},
                      SoftCase{"AboveAll", "ZZZ", {}, 4}, SoftCase{"FoundButHidden", "B", {2}, 3},
                      SoftCase{"LastHidden", "ZZ", {4}, 5},
                      SoftCase{"BetweenNextHidden", "BB", {3}, 4}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(IndexTest, StepsStopAtTheEndsAndSetTheFlags) {
  OpenTable();
  AddAll({"B", "A", "C"});
  Build(NameKey, "names");
  Open(NameKey, "names", 1);
  table::GoBottom();
  EXPECT_EQ(table::RecNo(), 3);
  EXPECT_EQ(indexes::FindNextRec(), 3);
  EXPECT_TRUE(indexes::IndexAtEnd());
  table::GoTop();
  EXPECT_EQ(table::RecNo(), 2);
  EXPECT_EQ(indexes::FindPrevRec(), 2);
  EXPECT_TRUE(indexes::IndexAtStart());
  EXPECT_EQ(Walk(), (std::vector<int32_t>{2, 1, 3}));
  EXPECT_EQ(WalkBack(), (std::vector<int32_t>{3, 1, 2}));
}

TEST_F(IndexTest, GoByNumberContinuesInIndexOrderAmongEqualKeys) {
  OpenTable();
  AddAll(kAuthors);
  Build(NameKey, "authors");
  Open(NameKey, "authors", 1);
  table::GO(4);
  table::SKIP(1);
  EXPECT_EQ(table::RecNo(), 6);
  table::SKIP(-2);
  EXPECT_EQ(table::RecNo(), 2);
  table::GO(2);
  table::SKIP(1);
  EXPECT_EQ(table::RecNo(), 4);
}

TEST_F(IndexTest, GoToARecordTheIndexDoesNotKnowReports212) {
  OpenTable();
  AddAll(kAuthors);
  Build(NameKey, "authors");
  // Change two records behind the index's back.
  Rename(3, "NOBODY");
  Rename(1, "ADAMS");
  Open(NameKey, "authors", 1);
  std::string name = platform::DisplayPath("AUTHORS.IND");
  table::GO(3);
  EXPECT_EQ(errors::ErrorCode(), 212);
  EXPECT_EQ(errors::ErrorMessage(), "Key: \"NOBODY\" not in index: " + name + ". [GO]");
  table::GO(1);
  EXPECT_EQ(errors::ErrorCode(), 212);
  EXPECT_EQ(errors::ErrorMessage(), "Record with key: \"ADAMS\" not in index: " + name + ". [GO]");
}

}  // namespace
}  // namespace index_test
