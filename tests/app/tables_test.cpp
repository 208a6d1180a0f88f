// The catalogue tables: their layouts against the record buffers, the field definition rule, and
// what a start does with missing tables and the index files beside them.
#include "schema/tables.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "catalogue_fixture.h"
#include "runtime/runtime.h"

namespace app_test {
namespace {

// One row of expected sizes: buffer is the size of the record struct in memory, file_record the
// bytes one record takes in the table file. The two are checked separately because they come from
// different sums over the same field list.
struct Layout {
  const char* table;
  size_t buffer;
  int file_record;
  size_t fields;
};

class LayoutTest : public ::testing::TestWithParam<Layout> {};

TEST_P(LayoutTest, FieldsGiveTheRecordBufferAndFileRecordSizes) {
  const Layout& l = GetParam();
  // One row asks for "want.dbf" while a later test asks for "WANT.DBF", so the lookup has to
  // ignore case. The field count is asserted first, which keeps the size checks from running on a
  // list of the wrong length.
  std::vector<table::FieldEntry> fields = schema::CatalogueFields(l.table);
  ASSERT_EQ(fields.size(), l.fields);
  EXPECT_EQ(table::RecordSizeFor(fields), l.buffer);
  // A table record starts with a one-byte deletion mark ahead of its fields, hence the 1. For the
  // want table the field lengths add up to 201, which gives 202.
  int record = 1;
  for (const table::FieldEntry& f : fields) record += f.length;
  EXPECT_EQ(record, l.file_record);
}

// Test names may not hold a dot, so the first two letters of the table name stand for it: FO, wa
// and CO. A further table needs a different pair, since the names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Tables, LayoutTest,
    ::testing::Values(Layout{"FO.DBF", sizeof(schema::BookRecord), 985, 26},
                      Layout{"want.dbf", sizeof(schema::WantRecord), 202, 5},
                      Layout{"CONTACT.DBF", sizeof(schema::ContactRecord), 284, 14}),
    [](const auto& info) { return std::string(info.param.table).substr(0, 2); });

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores. The field is given as name, type, length and decimals.
struct RuleCase {
  const char* name;
  table::FieldEntry field;
  bool refused;
};

class FieldRuleTest : public ::testing::TestWithParam<RuleCase> {
 protected:
  void SetUp() override { platform::ResetAll(); }
  void TearDown() override { platform::ResetAll(); }
};

TEST_P(FieldRuleTest, ABrokenDefinitionHaltsWithRangeCheckError) {
  const RuleCase& c = GetParam();
  // Zero stands for no halt, so one comparison serves the accepted and the refused rows. An
  // exception of another type is not caught here and fails the test.
  int code = 0;
  try {
    schema::CheckFieldDefinition(c.field);
  } catch (const errors::Halt& halt) {
    code = halt.code;
  }
  EXPECT_EQ(code, c.refused ? 201 : 0);
}

// The rows sit on both sides of each limit: text up to 254, numbers up to 19 wide with up to 15
// decimals, and a width at least two more than the decimals. N 5 3 passes and N 4 3 does not,
// since the point and one digit need room. N 19 16 is wide enough, so just the limit on decimals
// can refuse it.
INSTANTIATE_TEST_SUITE_P(
    Definitions, FieldRuleTest,
    ::testing::Values(RuleCase{"Text254", {"A", 'C', 254, 0}, false},
                      RuleCase{"Text255", {"A", 'C', 255, 0}, true},
                      RuleCase{"Number19With15", {"A", 'N', 19, 15}, false},
                      RuleCase{"Number20", {"A", 'N', 20, 0}, true},
                      RuleCase{"Number16Decimals", {"A", 'N', 19, 16}, true},
                      RuleCase{"NumberOneWiderThanDecimals", {"A", 'N', 4, 3}, true},
                      RuleCase{"NumberTwoWiderThanDecimals", {"A", 'N', 5, 3}, false},
                      RuleCase{"LowerCaseType", {"A", 'n', 9, 2}, false},
                      RuleCase{"Date", {"A", 'D', 8, 0}, false},
                      RuleCase{"Logical", {"A", 'L', 1, 0}, false},
                      RuleCase{"Memo", {"A", 'M', 10, 0}, false},
                      RuleCase{"FloatIsNotAllowed", {"A", 'F', 9, 2}, true},
                      RuleCase{"UnknownType", {"A", 'X', 9, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogueLayouts, EveryDefinitionPassesTheRule) {
  platform::ResetAll();
  for (const char* name : {"FO.DBF", "WANT.DBF", "CONTACT.DBF"}) {
    for (const table::FieldEntry& f : schema::CatalogueFields(name)) {
      EXPECT_NO_THROW(schema::CheckFieldDefinition(f)) << name << " " << f.name;
    }
  }
}

using OpenCatalogueTest = CatalogueTest;

// Gives 0 when the file cannot be read. An unchanged number across a start shows that the file was
// not deleted and made anew.
ino_t Inode(const char* name) {
  struct stat st {};
  return stat(name, &st) == 0 ? st.st_ino : 0;
}

// Reads the four bytes at offsets 13 to 16 of the index file as an unsigned number in the
// machine's byte order: head keeps bytes 0 to 16 and tail the last four of them.
uint32_t HeaderCount(const char* index) {
  std::string bytes = Shell(std::string("head -c 17 ") + index + " | tail -c 4 | od -An -tu4");
  return static_cast<uint32_t>(std::stoul(bytes));
}

TEST_F(OpenCatalogueTest, ANewBookTableErasesTheOldBookIndexes) {
  Run({{AddBookKeys("Austen", "Emma"), nullptr}});
  // Shows that the index had an entry, without which the zeros expected below would prove nothing.
  ASSERT_EQ(HeaderCount("FOA.IND"), 1u);
  std::filesystem::remove("FO.DBF");
  ino_t want = Inode("WANT.IND");
  platform::ResetAll();
  // A step's check runs before its keys are sent, so a step with no keys looks at the screen that
  // the start itself has drawn.
  Run({{"", [] { EXPECT_TRUE(At(30, 2, "[ Item # 0 of 0 ]")) << Screen(); }}});
  for (const char* index : {"FOA.IND", "FOS.IND", "FOT.IND", "FOD.IND", "FOL.IND"}) {
    EXPECT_EQ(HeaderCount(index), 0u) << index;
  }
  EXPECT_EQ(Inode("WANT.IND"), want);
}

TEST_F(OpenCatalogueTest, OnlyTheMissingIndexIsBuilt) {
  Run({{AddBookKeys("Austen", "Emma"), nullptr}});
  std::filesystem::remove("FOT.IND");
  ino_t author = Inode("FOA.IND");
  platform::ResetAll();
  Run({});
  EXPECT_TRUE(std::filesystem::exists("FOT.IND"));
  // The single entry comes from the record already in FO.DBF, so the index was filled from the
  // table and not just created empty.
  EXPECT_EQ(HeaderCount("FOT.IND"), 1u);
  EXPECT_EQ(Inode("FOA.IND"), author);
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A table of the right record size whose fields differ from the layout would show and store every
// value in the wrong field: the start stops, naming the first field that differs, and writes
// nothing. Field names are compared without regard to case.
TEST_F(OpenCatalogueTest, ATableWhoseFieldsDifferIsRefusedUntouched) {
  // Field n is described by the 32 bytes at 32 * n: its name in the first 11, its type at 11, its
  // length at 16 and its decimals at 17. The first two rows swap names alone, between fields of
  // equal size. The WANT.DBF row takes a byte from field 4 and gives it to field 5, 49 + 2 in
  // place of 50 + 1, so the record size cannot give the change away.
  struct Case {
    const char* table;
    void (*change)(std::string& header);
    const char* message;  // empty: accepted
  } cases[] = {
      {"FO.DBF", [](std::string& h) { std::swap_ranges(&h[32 * 1], &h[32 * 1 + 11], &h[32 * 3]); },
       "FO.DBF: field 1 is TITLE C 50, expected AUTHOR C 50 [OpenCatalogue]"},
      {"FO.DBF",
       [](std::string& h) { std::swap_ranges(&h[32 * 16], &h[32 * 16 + 11], &h[32 * 17]); },
       "FO.DBF: field 16 is LOANED_TO C 20, expected LOCATION C 20 [OpenCatalogue]"},
      {"FO.DBF", [](std::string& h) { h[32 * 13 + 11] = 'C'; },
       "FO.DBF: field 13 is BUY_DATE C 8, expected BUY_DATE D 8 [OpenCatalogue]"},
      {"FO.DBF", [](std::string& h) { h[32 * 11 + 17] = 1; },
       "FO.DBF: field 11 is COST N 9 1, expected COST N 9 2 [OpenCatalogue]"},
      {"WANT.DBF", [](std::string& h) { h[32 * 4 + 16] = 49, h[32 * 5 + 16] = 2; },
       "WANT.DBF: field 4 is NOTE C 49, expected NOTE C 50 [OpenCatalogue]"},
      {"CONTACT.DBF", [](std::string& h) { h[32 * 2] = 'f', h[32 * 2 + 1] = 'i'; }, ""},
  };
  Run({{AddBookKeys("Austen", "Emma"), nullptr}});
  const std::vector<std::string> files = {"FO.DBF",  "WANT.DBF", "CONTACT.DBF", "FOA.IND",
                                          "FOD.IND", "WANT.IND", "CONTACT.IND"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string original = FileText(c.table);
    std::string changed = original;
    c.change(changed);
    WriteBytes(c.table, changed);
    // Taken after the header is changed, so the comparison below is with the files as the refused
    // start found them.
    std::vector<std::string> before;
    for (const std::string& f : files) before.push_back(FileText(f));
    platform::ResetAll();
    End end = Run({});
    if (*c.message == '\0') {
      EXPECT_EQ(end, End::kScriptEnded) << "halted with " << halt_code_;
    } else {
      EXPECT_EQ(end, End::kHalt);
      EXPECT_EQ(halt_code_, 216);
      // The newlines on both sides make the message a whole line of the text shown once the screen
      // is closed.
      EXPECT_NE(platform::headless::AfterCloseText().find(std::string("\n") + c.message + "\n"),
                std::string::npos)
          << platform::headless::AfterCloseText();
      for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(FileText(files[i]), before[i]) << files[i];
    }
    // The next case starts from a good table again; otherwise an earlier change could be the one
    // reported.
    WriteBytes(c.table, original);
  }
}

TEST_F(OpenCatalogueTest, FilesAreFoundWhateverTheCaseOfTheirNames) {
  Run({{AddBookKeys("Austen", "Emma") + AddBookKeys("Bronte", "Jane Eyre"), nullptr}});
  for (const char* name : {"FO.DBF", "FOA.IND", "FOT.IND", "WANT.DBF", "CONTACT.IND"}) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    std::filesystem::rename(name, lower);
  }
  ino_t author = Inode("foa.ind");
  platform::ResetAll();
  Run({{"T", nullptr}, {"", [] { EXPECT_TRUE(At(4, 3, "AUTHOR: Austen ")) << Screen(); }}});
  // The same inode means the lower-case index was opened as it stood. The two checks after it show
  // that no upper-case twin was made beside it.
  EXPECT_EQ(Inode("foa.ind"), author);
  EXPECT_FALSE(std::filesystem::exists("FO.DBF"));
  EXPECT_FALSE(std::filesystem::exists("FOA.IND"));
}

}  // namespace
}  // namespace app_test
