// Index_On: the file it writes, byte for byte, for the small cases; the same file when the
// sort spills to its work file; and its refusals.
#include <filesystem>

#include "index/engine.h"
#include "index/sort_pages.h"
#include "index_fixture.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "platform/reset.h"
#include "platform/terminal.h"

namespace index_test {
namespace {

// An index file as the format describes it, encoded here independently of the engine.
std::string ExpectedFile(int key_len, HeaderImage header, const std::vector<NodeImage>& nodes) {
  size_t r = key_len + 21;
  std::string bytes((nodes.size() + 1) * r, '\0');
  bytes[0] = 0x31;
  bytes[1] = 0x54;
  PutI32(bytes, 2, header.first);
  PutI32(bytes, 6, header.last);
  bytes[10] = static_cast<char>(key_len);
  PutI32(bytes, 13, header.count);
  for (const NodeImage& node : nodes) {
    size_t at = node.self * r;
    PutI32(bytes, at, node.recno);
    PutI32(bytes, at + 4, node.self);
    PutI32(bytes, at + 8, node.right);
    PutI32(bytes, at + 12, node.left);
    PutI32(bytes, at + 16, node.parent);
    bytes[at + 20] = static_cast<char>(key_len);
    bytes.replace(at + 21, key_len, node.key);
  }
  return bytes;
}

std::string K(const std::string& name) {
  return Padded(name, 10);
}

struct BuildCase {
  const char* label;
  std::vector<std::string> names;  // record 1, 2, ...
  HeaderImage header;
  std::vector<NodeImage> nodes;  // recno, self, right, left, parent, key
};

class BuildBytesTest : public IndexTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(BuildBytesTest, WritesTheDescribedFile) {
  const BuildCase& c = GetParam();
  OpenTable();
  AddAll(c.names);
  Build(NameKey, "names");
  EXPECT_EQ(FileBytes("NAMES.IND"), ExpectedFile(10, c.header, c.nodes));
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, BuildBytesTest,
    ::testing::Values(
        BuildCase{"Empty", {}, {0, 0, 0}, {{0, 1, 0, 0, 0, std::string(10, '\0')}}},
        BuildCase{"OneRecord", {"ALPHA"}, {1, 1, 1}, {{1, 1, 0, 0, 0, K("ALPHA")}}},
        BuildCase{
            "ThreeEqualKeys",
            {"SAME", "SAME", "SAME"},
            {1, 3, 3},
            {{1, 1, 2, 0, 0, K("SAME")}, {2, 2, 3, 0, 1, K("SAME")}, {3, 3, 0, 0, 2, K("SAME")}}},
        // Records in scrambled order: record n holds the key of sorted position p(n).
        BuildCase{"SevenDistinctKeys",
                  {"DD", "AA", "GG", "BB", "FF", "CC", "EE"},
                  {2, 3, 7},
                  {{1, 1, 3, 2, 0, K("DD")},  // 4th key at the root
                   {4, 2, 5, 4, 1, K("BB")},  // 2nd key, left child
                   {5, 3, 7, 6, 1, K("FF")},  // 6th key, right child
                   {2, 4, 0, 0, 2, K("AA")},
                   {6, 5, 0, 0, 2, K("CC")},
                   {7, 6, 0, 0, 3, K("EE")},
                   {3, 7, 0, 0, 3, K("GG")}}},
        // A run of equal keys across the median: the first of the run tops the subtree.
        BuildCase{"RunAcrossMedian",
                  {"B", "A", "B", "B", "C"},
                  {2, 5, 5},
                  {{1, 1, 3, 2, 0, K("B")},
                   {2, 2, 0, 0, 1, K("A")},
                   {3, 3, 4, 0, 1, K("B")},
                   {4, 4, 5, 0, 3, K("B")},
                   {5, 5, 0, 0, 4, K("C")}}}),
    [](const auto& info) { return std::string(info.param.label); });

// The key of a one-record table comes from that record, not from the blank record buffer of
// the end of file the table may stand on.
TEST_F(IndexTest, AOneRecordBuildAtEndOfFileTakesTheRecordsKey) {
  OpenTable();
  Add("ALPHA");
  table::GoTop();
  table::SKIP(1);
  ASSERT_TRUE(table::dEOF());
  Build(NameKey, "names");
  EXPECT_EQ(NodeAt(FileBytes("NAMES.IND"), 10, 1).key, K("ALPHA"));
  EXPECT_TRUE(table::dEOF());
}

TEST_F(IndexTest, SpilledBuildWritesTheSameFileAndErasesTheWorkFile) {
  OpenTable();
  for (int i = 0; i < 300; ++i) Add("N" + std::to_string((i * 37) % 23));
  Build(NameKey, "memory");
  indexes::SetSortMemory(3000);
  Build(NameKey, "spilled DESCENDING");
  Build(NameKey, "spilled2");
  EXPECT_FALSE(platform::FileExists("843~~567.$$$"));
  indexes::SetSortMemory(size_t{256} << 20);
  Build(NameKey, "memory2 DESCENDING");
  EXPECT_EQ(FileBytes("SPILLED2.IND"), FileBytes("MEMORY.IND"));
  EXPECT_EQ(FileBytes("SPILLED.IND"), FileBytes("MEMORY2.IND"));
}

// Equal keys sort by their whole record number, also when record numbers differ by a multiple
// of 65,536; in memory and paged through the work file alike.
TEST_F(IndexTest, EqualKeysSortByTheWholeRecordNumber) {
  const int32_t recnos[] = {65538, 3, 131073, 1, 65536, 2};
  const std::string key(60, 'K');
  for (size_t memory : {size_t{1} << 20, size_t{2600}}) {  // the second: three items in memory
    indexes::SortPlan plan = indexes::PlanSort(memory, indexes::SortItemSize(60));
    indexes::SortPages pages(plan, std::size(recnos));
    std::vector<uint8_t> item(indexes::SortItemSize(60));
    for (int32_t recno : recnos) {
      indexes::EncodeSortItem(recno, key, item.data());
      pages.Append(item.data());
    }
    pages.FinishGeneration();
    std::vector<uint32_t> order = indexes::SortItems(pages, 60);
    std::vector<int32_t> sorted;
    for (int64_t pos = 0; pos < pages.size(); ++pos) {
      sorted.push_back(
          indexes::SortItemRecNo(order.empty() ? pages.Item(pos) : pages.Resident(order[pos])));
    }
    EXPECT_EQ(sorted, (std::vector<int32_t>{1, 2, 3, 65536, 65538, 131073})) << memory;
    EXPECT_EQ(pages.resident(), order.size() == std::size(recnos));
  }
}

TEST_F(IndexTest, BuildRefusals) {
  OpenTable();
  Add("A");
  indexes::Index_On(NameKey, "   ");
  EXPECT_EQ(errors::ErrorCode(), 220);
  EXPECT_EQ(errors::ErrorMessage(), "Index filename not specified. [Index_On/MakeIndex]");

  Build(NameKey, "open");
  Open(NameKey, "open", 1);
  std::string before = FileBytes("OPEN.IND");
  table::Select(2);
  OpenTable("other");
  Add("B");
  Add("C");
  indexes::Index_On(NameKey, "OPEN");
  EXPECT_EQ(errors::ErrorCode(), 214);
  EXPECT_EQ(errors::ErrorMessage(), platform::DisplayPath("OPEN.IND") + "  [MakeIndex/INDEX_ON]");
  EXPECT_EQ(FileBytes("OPEN.IND"), before);

  table::Select(3);
  indexes::Index_On(NameKey, "none");
  EXPECT_EQ(errors::ErrorCode(), 215);
  EXPECT_EQ(errors::ErrorMessage(), "Database not open attempting to index to " +
                                        platform::DisplayPath("NONE.IND") +
                                        ". [Index_On/MakeIndex]");
}

std::string LongKey() {
  return std::string(101, 'X');
}
std::string GrowingKey() {
  return NameKey() + std::string(table::RecNo() == 3 ? 1 : 0, '+');
}

TEST_F(IndexTest, KeysOfWrongLengthAreRefusedAndNothingIsLeft) {
  OpenTable();
  AddAll({"A", "B", "C", "D"});
  indexes::Index_On(LongKey, "long");
  EXPECT_EQ(errors::ErrorCode(), 216);
  EXPECT_NE(errors::ErrorMessage().find("Expected Length= 100"), std::string::npos);
  EXPECT_FALSE(platform::FileExists("LONG.IND"));

  table::GO(2);
  indexes::Index_On(GrowingKey, "grow");
  EXPECT_EQ(errors::ErrorCode(), 216);
  EXPECT_EQ(errors::ErrorMessage(),
            "Incorrect key length returned by user defined key maker.\r\nExpected Length=  10"
            "\r\nKey= [C         +] " +
                platform::DisplayPath("GROW.IND") + " [Index_On]");
  EXPECT_FALSE(platform::FileExists("GROW.IND"));
  EXPECT_EQ(table::RecNo(), 2);  // the table is back on its record
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);  // ITEMS.DBF only
}

TEST_F(IndexTest, FailedBuildKeepsTheOldFileAndRemovesEverythingElse) {
  OpenTable();
  for (int i = 0; i < 100; ++i) Add("N" + std::to_string(i % 7));
  Build(NameKey, "keep");
  std::string before = FileBytes("KEEP.IND");
  indexes::SetSortMemory(3000);
  for (int nth : {1, 2, 5, 20, 40}) {
    platform::FailNthIo(platform::IoKind::kWrite, nth, 101);
    indexes::Index_On(NameKey, "keep");
    EXPECT_NE(errors::ErrorCode(), 0) << nth;
    EXPECT_EQ(FileBytes("KEEP.IND"), before) << nth;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2) << nth;
  }
  platform::FailNthIo(platform::IoKind::kWrite, 0, 0);
  platform::FailNthIo(platform::IoKind::kRead, 3, 100);
  indexes::Index_On(NameKey, "keep");
  EXPECT_EQ(errors::ErrorCode(), 254);
  EXPECT_EQ(errors::ErrorMessage(), "Failure during key sort for " +
                                        platform::DisplayPath("KEEP.IND") +
                                        ". [Index_On/MakeIndex]");
  EXPECT_EQ(FileBytes("KEEP.IND"), before);
  EXPECT_FALSE(platform::FileExists("843~~567.$$$"));
}

// A set of files built from one pass over the table: each the same bytes as its own build, in
// memory and with the sort spilled, and a failure anywhere leaves none of them and no item file.
TEST_F(IndexTest, ASetBuildWritesWhatBuildsOneByOneWrite) {
  OpenTable();
  for (int i = 0; i < 300; ++i) Add("N" + std::to_string((i * 37) % 23), std::to_string(i % 5));
  table::GO(7);
  for (size_t memory : {size_t{256} << 20, size_t{3000}}) {
    indexes::SetSortMemory(memory);
    Build(NameKey, "ONE_N");
    Build(TagKey, "ONE_T");
    Build(NameKey, "ONE_D DESCENDING");
    const indexes::IndexSpec set[] = {
        {NameKey, "SET_N"}, {TagKey, "SET_T"}, {NameKey, "SET_D DESCENDING"}};
    indexes::Index_On_Set(set);
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
    EXPECT_EQ(table::RecNo(), 7);
    for (const char* order : {"N", "T", "D"}) {
      EXPECT_EQ(FileBytes(std::string("SET_") + order + ".IND"),
                FileBytes(std::string("ONE_") + order + ".IND"))
          << order << " " << memory;
    }
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 7);

  const indexes::IndexSpec failing[] = {{NameKey, "F_N"}, {GrowingKey, "F_G"}};
  indexes::Index_On_Set(failing);
  EXPECT_EQ(errors::ErrorCode(), 216);
  for (int nth : {1, 3, 6}) {
    platform::FailNthIo(platform::IoKind::kWrite, nth, 101);
    const indexes::IndexSpec set[] = {{NameKey, "F_N"}, {TagKey, "F_T"}};
    indexes::Index_On_Set(set);
    EXPECT_NE(errors::ErrorCode(), 0) << nth;
  }
  platform::FailNthIo(platform::IoKind::kWrite, 0, 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 7);
  EXPECT_FALSE(platform::FileExists("843~~567.$$$"));
}

int reads_while_building = 0;
void CountRead() {
  reads_while_building += indexes::IndexBuilding();
}

// A build reads every record once and reports every node written through the record-read
// hook, so a progress scale sees two calls per record while the build flag is set.
TEST_F(IndexTest, ABuildCallsTheRecordReadHookTwicePerRecord) {
  OpenTable();
  for (int i = 0; i < 40; ++i) Add("N" + std::to_string(i % 9));
  table::SetRecordReadHook(CountRead);
  reads_while_building = 0;
  Build(NameKey, "names");
  table::SetRecordReadHook(nullptr);
  EXPECT_EQ(reads_while_building, 80);
  EXPECT_FALSE(indexes::IndexBuilding());
}

TEST_F(IndexTest, TheProgressTextShowsEachStageOfABuild) {
  platform::OpenTerminal(platform::Backend::kHeadless);
  platform::Reset();
  OpenTable();
  AddAll({"C", "A", "B"});
  indexes::SetProgressText(true);
  Build(NameKey, "names");
  indexes::SetProgressText(false);
  EXPECT_EQ(platform::headless::RowText(0).substr(0, 19), "Generating keys...3");
  EXPECT_EQ(platform::headless::RowText(1).substr(0, 18), "Sorting keys...   ");
  EXPECT_EQ(platform::headless::RowText(2).substr(0, 27), "Creating Index File...    3");
  platform::CloseTerminal();
}

TEST_F(IndexTest, DescendingAndSoundexBuildsListInTheirOrder) {
  OpenTable();
  AddAll({"B", "A", "C"});
  Build(NameKey, "desc descending");
  Open(NameKey, "desc descending", 1);
  EXPECT_EQ(Walk(), (std::vector<int32_t>{3, 1, 2}));

  table::GO(1);
  Rec().name = "ROBERT";
  table::Replace();
  Rename(2, "RUPERT");
  Rename(3, "ASHCRAFT");
  Build(NameKey, "sound SOUNDEX");
  std::string bytes = FileBytes("SOUND.IND");
  EXPECT_EQ(bytes[10], 4);
  Open(NameKey, "sound soundex", 1);
  EXPECT_EQ(Walk(), (std::vector<int32_t>{3, 1, 2}));  // A226, R163, R163
}

}  // namespace
}  // namespace index_test
