// Index files that no longer describe their table are found before they are opened and rebuilt.
#include "schema/index_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "catalogue_fixture.h"
#include "platform/coding.h"
#include "schema/buffers.h"
#include "schema/keys.h"

namespace app_test {
namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void PutLE32(std::string& bytes, size_t at, uint32_t v) {
  platform::PutLE32(reinterpret_cast<uint8_t*>(bytes.data()) + at, v);
}

// Abe (record 1) and Zed (record 2): Abe's key is FOA.IND's first.
class IndexCheckTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Run({{AddBookKeys("Abe", "one") + AddBookKeys("Zed", "two"), nullptr}});
    good_ = Bytes("FOA.IND");
    ReopenBooks();
  }

  static bool Stale() { return schema::IndexIsStale("FOA.IND", schema::AuthorKey); }

  std::string good_;
};

struct Damage {
  const char* name;
  void (*apply)(std::string& index);
  bool stale;
};

class DamageTest : public IndexCheckTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamageTest, OnlyAnIndexThatFitsTheTableIsKept) {
  std::string bytes = good_;
  GetParam().apply(bytes);
  WriteBytes("FOA.IND", bytes);
  EXPECT_EQ(Stale(), GetParam().stale);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamageTest,
    ::testing::Values(
        Damage{"AsBuilt", [](std::string&) {}, false},
        Damage{"WrongSignature", [](std::string& b) { b[0] = 0x00; }, true},
        Damage{"KeyLength40", [](std::string& b) { b[10] = 40; }, true},
        Damage{"RecordCountOfThree", [](std::string& b) { PutLE32(b, 13, 3); }, true},
        Damage{"NoFirstRecord", [](std::string& b) { PutLE32(b, 2, 0); }, true},
        Damage{"FirstRecordBeyondTheTable", [](std::string& b) { PutLE32(b, 2, 9); }, true},
        Damage{"FirstRecordNotTheFirstKey", [](std::string& b) { PutLE32(b, 2, 2); }, true},
        Damage{"NoLastRecord", [](std::string& b) { PutLE32(b, 6, 0); }, true},
        Damage{"LastRecordNotTheLastKey", [](std::string& b) { PutLE32(b, 6, 1); }, true},
        Damage{"HeaderOnly", [](std::string& b) { b.resize(21); }, true},
        Damage{"Empty", [](std::string& b) { b.clear(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IndexCheckTest, AFirstKeyThatItsRecordNoLongerGivesIsStale) {
  table::GO(1);
  schema::Records().book.author = std::string("Aaron") + std::string(45, ' ');
  table::Replace();  // no index is open: only the table changes
  EXPECT_TRUE(Stale());
}

// Zed's key is the last: a change there is found although the first key still fits.
TEST_F(IndexCheckTest, ALastKeyThatItsRecordNoLongerGivesIsStale) {
  table::GO(2);
  schema::Records().book.author = std::string("Zoe") + std::string(47, ' ');
  table::Replace();
  EXPECT_TRUE(Stale());
}

TEST_F(IndexCheckTest, AMissingFileIsLeftToTheIndexEngine) {
  std::filesystem::remove("FOA.IND");
  EXPECT_FALSE(Stale());
}

using StaleIndexTest = CatalogueTest;

// A book appended by another program makes every book index stale: the next start rebuilds them
// instead of halting, and the new book takes its place in author order.
TEST_F(StaleIndexTest, ABookAddedByAnotherProgramShowsInAuthorOrder) {
  Run({{AddBookKeys("Bronte", "Jane Eyre") + AddBookKeys("Christie", "Poirot"), nullptr}});
  std::vector<std::string> fields = {"Austen", "", "EMMA"};
  fields.resize(10);  // SUBJECT to CONDITION blank
  for (const char* v : {"0", "0", "20240315", "20240315"}) fields.push_back(v);
  fields.resize(25);  // REFERENCE to NOTE6 blank
  fields.push_back("F");
  std::string values;
  for (const std::string& v : fields) values += " '" + v + "'";
  ASSERT_EQ(Shell("dbfadd FO.DBF" + values + " >/dev/null 2>&1; echo $?"), "0\n");
  platform::ResetAll();
  End end = Run({{"T", nullptr},
                 {"N",
                  [] {
                    EXPECT_TRUE(At(4, 3, "AUTHOR: Austen ")) << Screen();
                    EXPECT_TRUE(At(30, 2, "[ Item # 3 of 3 ]"));
                  }},
                 {"", [] { EXPECT_TRUE(At(4, 3, "AUTHOR: Bronte ")) << Screen(); }}});
  EXPECT_EQ(end, End::kScriptEnded) << "halted with " << halt_code_;
}

// Cut to its header record, an empty index has no root for the engine to open: start-up builds
// it anew instead of halting at every start.
TEST_F(StaleIndexTest, AnEmptyIndexWithoutItsRootIsBuiltAnew) {
  ASSERT_EQ(Run({}), End::kScriptEnded);
  std::filesystem::resize_file("FOA.IND", 71);
  platform::ResetAll();
  End end = Run({});
  EXPECT_EQ(end, End::kScriptEnded) << "halted with " << halt_code_;
  EXPECT_EQ(std::filesystem::file_size("FOA.IND"), 142u);
}

// C's node lies off the ways to the first and last keys, so start-up's check does not read it.
// Damaged, it halts the walk that meets it with 254 and a line naming the repair, and the halt
// leaves the index marked as in a change: the next start builds it anew and every book shows.
TEST_F(StaleIndexTest, AHaltOnADamagedIndexMarksItForTheNextStart) {
  std::string keys;
  for (const char* author : {"D", "B", "F", "A", "C", "E", "G"}) keys += AddBookKeys(author, "X");
  Run({{keys, nullptr}});
  std::string index = Bytes("FOA.IND");
  const size_t c_node = index.find("C" + std::string(49, ' ')) / 71;
  ASSERT_GT(c_node, 1u);
  PutLE32(index, c_node * 71 + 4, 99);  // its Self
  WriteBytes("FOA.IND", index);
  platform::ResetAll();
  End end = Run({{"T", nullptr}, {"N", nullptr}, {"N", nullptr}, {"N", nullptr}});
  ASSERT_EQ(end, End::kHalt);
  EXPECT_EQ(halt_code_, 254);
  const std::string note =
      "The next start rebuilds this index; folianta check --repair rebuilds it now.";
  EXPECT_TRUE(OnScreen(note)) << Screen();
  EXPECT_EQ(Bytes("FOA.IND").substr(13, 4), "\xFF\xFF\xFF\xFF");  // RecordCount -1

  platform::ResetAll();
  std::vector<Step> walk = {{"T", nullptr}};  // each check sees the screen the keys before left
  for (const char* author : {"A", "B", "C", "D", "E", "F", "G"}) {
    walk.push_back({std::string(author) == "G" ? "" : "N", [author] {
                      EXPECT_TRUE(At(4, 3, "AUTHOR: " + std::string(author) + " ")) << Screen();
                    }});
  }
  end = Run(walk);
  EXPECT_EQ(end, End::kScriptEnded) << "halted with " << halt_code_;
}

}  // namespace
}  // namespace app_test
