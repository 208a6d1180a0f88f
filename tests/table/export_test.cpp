// SDF, delimited and merge exports, byte for byte, for a two-record table.
#include "table_fixture.h"

namespace table_test {
namespace {

using namespace std::string_literals;

// Exports the same two records in each text format and compares the whole output file with a
// literal. SetUp leaves the table open at record 1, and since an export runs from the current
// record to the end, a test that exports again has to go back to the top first. The formats differ
// in separators, line ends, trimming and whether a closing 0x1A is written.
class ExportTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    OpenPeople();
    AddPerson("Smith", 42, 12.5, "12/25/1994", true);
    AddPerson("Ann Lee", 7, 0, "", false);
    table::DeleteRec();  // deleted records are exported like the others
    table::GoTop();
  }
};

TEST_F(ExportTest, SdfWritesTheStoredBytes) {
  table::CopyToSDF("out");
  EXPECT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  // A line is the stored record without its deletion mark: 10 + 3 + 7 + 8 + 1 = 29 characters,
  // dates still as year, month and day. A name without extension gets .TXT.
  EXPECT_EQ(ReadBytes(Path("OUT.TXT")),
            "Smith      42  12.5019941225T\r\n"
            "Ann Lee     7   0.00        F\r\n\x1A"s);
  EXPECT_TRUE(table::dEOF());
}

TEST_F(ExportTest, SdfStartsAtTheCurrentRecord) {
  table::GO(2);
  table::CopyToSDF("part.sdf");
  EXPECT_EQ(ReadBytes(Path("PART.SDF")), "Ann Lee     7   0.00        F\r\n\x1A"s);
}

TEST_F(ExportTest, DelimitedSeparatesFieldsWithBlanks) {
  table::CopyToSDF("out delimited");
  // Fields keep their full width here, dates take their display form, and the line end is \n\r,
  // the reverse of the SDF one.
  EXPECT_EQ(ReadBytes(Path("OUT.TXT")),
            "Smith       42   12.50 12/25/1994 T\n\r"
            "Ann Lee      7    0.00   /  /     F\n\r\x1A"s);
}

struct MergeCase {
  int format;
  std::string expected;
};

TEST_F(ExportTest, MergeFormats) {
  // The s suffix keeps the zero bytes; as a plain C string the text would end at the first \x00.
  const std::string wp_field = "\xDE\x31\x04\x00\x04\x00\x31\x16\x0A"s;
  const std::string wp_record = "\xDE\x34\x06\x00\x09\x00\x06\x00\x34\xDE\x0A"s;
  const std::string wp_start =
      "\xFF\x57\x50\x43\x1A\x00\x00\x00\x01\x0A\x00\x01\x00\x00\x00\x00\xFB\xFF\x00\x00\x00\x00"
      "\x00\x00\x00\x00"
      "\xDE\x62\x04\x00\x04\x00\x62\xDE"
      "NAME~AGE~PAY~BORN~OK~"
      "\x7E\xDE\x34\x06\x00\x00\x00\x06\x00\x34\xDE\x0C"s;
  // Merge formats drop trailing blanks but keep leading ones, so the age stays " 42" and the empty
  // date becomes "  /  /". The literals of format 0 are split before F, A and 1 because a hex
  // escape takes in every hex digit that follows: \x0AF would be a single escape.
  const MergeCase cases[] = {
      {0,
       "Smith\x12\x0A 42\x12\x0A  12.50\x12\x0A"
       "12/25/1994\x12\x0AT\x05\x0A"
       "Ann Lee\x12\x0A  7\x12\x0A   0.00\x12\x0A  /  /\x12\x0A"
       "F\x05\x0A"s},
      {1, wp_start + "Smith" + wp_field + " 42" + wp_field + "  12.50" + wp_field + "12/25/1994" +
              wp_field + "T" + wp_record + "Ann Lee" + wp_field + "  7" + wp_field + "   0.00" +
              wp_field + "  /  /" + wp_field + "F" + wp_record},
      {2, "Smith, 42,  12.50,12/25/1994,T\n\rAnn Lee,  7,   0.00,  /  /,F\n\r\x1A"s},
      {3,
       "\"Smith\",\" 42\",\"  12.50\",\"12/25/1994\",\"T\"\n\r"
       "\"Ann Lee\",\"  7\",\"   0.00\",\"  /  /\",\"F\"\n\r\x1A"s},
      {5, "Smith\\ 42\\  12.50\\12/25/1994\\T\n\rAnn Lee\\  7\\   0.00\\  /  /\\F\n\r\x1A"s},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.format);
    table::GoTop();
    table::CopyToMerge("merge", static_cast<uint8_t>(c.format), nullptr);
    EXPECT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
    EXPECT_EQ(ReadBytes(Path("MERGE.TXT")), c.expected);
  }
}

TEST_F(ExportTest, TheRecordProcedureRunsBeforeEachRecordIsWritten) {
  static int modes;
  modes = 0;
  table::CopyToMerge("proc", 3, [] {
    // Collects one digit per call, so 44 means two calls, both in mode 4.
    modes = modes * 10 + table::ExportMode();
    auto* p = static_cast<Person*>(table::RecordBuffer());
    p->name = "X";
    p->age = 123;
    // Inverting the flag shows that each record is loaded afresh before the procedure runs: T
    // comes out as F, then F as T.
    p->ok = !p->ok;
  });
  EXPECT_EQ(modes, 44);
  EXPECT_EQ(table::ExportMode(), 0);
  EXPECT_EQ(ReadBytes(Path("PROC.TXT")),
            "\"X\",\"123\",\"  12.50\",\"12/25/1994\",\"F\"\n\r"
            "\"X\",\"123\",\"   0.00\",\"  /  /\",\"T\"\n\r\x1A"s);
}

TEST_F(ExportTest, RefusedFormatsAndFailures) {
  table::CopyToMerge("four", 4, nullptr);
  EXPECT_EQ(errors::ErrorCode(), 220);
  EXPECT_EQ(errors::ErrorMessage(), " [CopyToMerge(four)]");
  platform::FailNthIo(platform::IoKind::kWrite, 1, 101);
  table::CopyToSDF("full");
  EXPECT_EQ(errors::ErrorCode(), 101);
  EXPECT_EQ(errors::ErrorMessage(), " [CopyToSDF(full)]");
  table::CopyToSDF("nodir/out");
  EXPECT_EQ(errors::ErrorCode(), 3);
  table::Select(2);
  // Area 2 holds no table, and the message wraps the export's own bracketed text in a second pair.
  table::CopyToSDF("x");
  EXPECT_EQ(errors::ErrorCode(), 215);
  EXPECT_EQ(errors::ErrorMessage(), "No database in use [ [CopyToSDF(x)]]  WorkArea = 2");
}

}  // namespace
}  // namespace table_test
