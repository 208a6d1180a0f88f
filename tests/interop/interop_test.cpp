// Our tables read and written by independent dBASE tools: Debian's python3-dbfread and
// shapelib's dbfcreate, dbfadd and dbfdump. A missing tool skips its tests.
#include <cstdio>
#include <memory>

#include "table/table_fixture.h"

namespace table_test {
namespace {

constexpr const char* kPython = "/usr/bin/python3";

// access does not search PATH, so the caller must give a full path.
bool HaveProgram(const std::string& path) {
  return access(path.c_str(), X_OK) == 0;
}

// Runs a shell command in the current directory; returns its standard output.
std::string Shell(const std::string& command, int* status = nullptr) {
  // The deleter closes the pipe if append throws before the explicit pclose below.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  // release comes first so that the deleter does not close the pipe a second time. pclose waits
  // for the command and gives its wait status, which is 0 only when the command exited with 0.
  int rc = pclose(pipe.release());
  if (status) *status = rc;
  return out;
}

// Prints every record of a table, deleted ones too, as dbfread decodes it.
constexpr const char* kDbfReadScript = R"(
import sys
from dbfread import DBF
# Without a second argument the table's own code page mark decides.
options = {'encoding': sys.argv[2]} if len(sys.argv) > 2 else {}
table = DBF(sys.argv[1], load=True, **options)
for mark, records in (('LIVE', table.records), ('DELETED', table.deleted)):
    for record in records:
        print('|'.join([mark] + [repr(v) for v in record.values()]))
)";

// SetUp writes the script through Path, while DbfRead runs it as plain dump.py, so the working
// directory must be the one that Path names.
class InteropTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    WriteBytes(Path("dump.py"), kDbfReadScript);
  }
  // Error output is joined to the result, so a Python traceback shows up in the failed comparison.
  // An empty encoding leaves just a trailing blank in the command; the script then gets no second
  // argument and passes no encoding.
  std::string DbfRead(const std::string& file, const std::string& encoding = "cp437") {
    return Shell(std::string(kPython) + " dump.py " + file + " " + encoding + " 2>&1");
  }
  // The import exits with a nonzero status when the module is absent, so an installed Python alone
  // is not enough.
  bool HaveDbfRead() {
    int status = 0;
    Shell(std::string(kPython) + " -c 'import dbfread' 2>/dev/null", &status);
    return HaveProgram(kPython) && status == 0;
  }
  bool HaveShapelib() {
    return HaveProgram("/usr/bin/dbfcreate") && HaveProgram("/usr/bin/dbfadd") &&
           HaveProgram("/usr/bin/dbfdump");
  }
};

TEST_F(InteropTest, OurTableReadsInDbfRead) {
  if (!HaveDbfRead()) GTEST_SKIP() << "python3-dbfread is not installed";
  OpenPeople();
  AddPerson("Smith", 42, 12.5, "12/25/1994", true);
  AddPerson("Ann Lee", -7, -0.25, "", false);
  // Marks the record just appended, the second one. The script prints live records before deleted
  // ones, so this record comes last in the expected text although it was added before the third.
  table::DeleteRec();
  AddPerson("M\x81ller", 0, 1234.56, "02/29/1996", true);
  table::CloseDbf();
  EXPECT_EQ(DbfRead(platform::ResolvePath("PEOPLE.DBF")),
            "LIVE|'Smith'|42|12.5|datetime.date(1994, 12, 25)|True\n"
            "LIVE|'M\xC3\xBCller'|0|1234.56|datetime.date(1996, 2, 29)|True\n"
            "DELETED|'Ann Lee'|-7|-0.25|None|False\n");
}

TEST_F(InteropTest, DbfReadDecodesOurTextByTheTablesOwnCodePageMark) {
  if (!HaveDbfRead()) GTEST_SKIP() << "python3-dbfread is not installed";
  OpenPeople();
  AddPerson("M\x81ller \x84\x94\xE1", 1, 1.5, "", true);  // "Müller äöß" in code page 437
  table::CloseDbf();
  EXPECT_EQ(DbfRead(platform::ResolvePath("PEOPLE.DBF"), ""),
            "LIVE|'M\xC3\xBCller \xC3\xA4\xC3\xB6\xC3\x9F'|1|1.5|None|True\n");
}

TEST_F(InteropTest, OurMemoTableAndItsMemoFileReadInDbfRead) {
  if (!HaveDbfRead()) GTEST_SKIP() << "python3-dbfread is not installed";
#pragma pack(push, 1)
  // The members follow the flag in column order, and packing rules out padding between them,
  // because the table reads and writes records through this memory.
  struct Note {
    bool deleted;
    base::PString<8> title;
    int32_t body;
  };
#pragma pack(pop)
  table::CreateDbf("notes", {{"TITLE", 'C', 8, 0}, {"BODY", 'M', 10, 0}});
  Note note{};
  table::USE("notes", note);
  note.title = "empty";
  table::Append();
  table::CloseDbf();
  // body stays 0 from note{}, and dbfread shows that as None. dbfread raises an error for a table
  // with a memo column when it finds no memo file, so this also proves that the file is there.
  EXPECT_EQ(DbfRead(platform::ResolvePath("NOTES.DBF")), "LIVE|'empty'|None\n");
}

TEST_F(InteropTest, ShapelibTablesOpenWithTheirValues) {
  if (!HaveShapelib()) GTEST_SKIP() << "shapelib tools are not installed";
  Shell("dbfcreate shp.dbf -s NAME 10 -n AGE 3 0 -n PAY 7 2");
  Shell("dbfadd shp.dbf Smith 42 12.5");
  Shell("dbfadd shp.dbf 'Ann Lee' -7 0.25");
#pragma pack(push, 1)
  struct Row {
    bool deleted;
    base::PString<10> name;
    int32_t age;
    base::Real48 pay;
  };
#pragma pack(pop)
  Row row{};
  table::USE("shp", row);
  ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  EXPECT_EQ(table::RecCount(), 2);
  // Text arrives padded to the column width: NAME is 10 wide, so five blanks follow the five
  // letters.
  EXPECT_EQ(row.name.str(), "Smith     ");
  EXPECT_EQ(row.age, 42);
  EXPECT_EQ(static_cast<double>(row.pay), 12.5);
  table::SKIP(1);
  EXPECT_EQ(row.name.str(), "Ann Lee   ");
  EXPECT_EQ(row.age, -7);
  EXPECT_EQ(static_cast<double>(row.pay), 0.25);

  // Changed by us, the table still reads in dbfdump.
  row.pay = 99.5;
  // Writes the buffer over the current record, the second, which SKIP moved to.
  table::Replace();
  // Only name and age change here. pay still holds 99.5 from the record before, which is why the
  // dump shows 99.50 on both lines.
  row.name = "Cy";
  row.age = 100;
  table::Append();
  table::GO(1);
  table::DeleteRec();
  // Removes the first record, marked just above, so the dump starts with the second.
  table::Pack();
  table::CloseDbf();
  EXPECT_EQ(Shell("dbfdump shp.dbf"),
            "NAME       AGE     PAY \n"
            "Ann Lee     -7   99.50 \n"
            "Cy         100   99.50 \n");
}

// dbfdump knows text and number fields; dates and logicals show empty.
TEST_F(InteropTest, OurTableReadsInDbfDump) {
  if (!HaveShapelib()) GTEST_SKIP() << "shapelib tools are not installed";
  OpenPeople();
  AddPerson("Smith", 42, 12.5, "12/25/1994", true);
  table::CloseDbf();
  // The checks look for single fields in the dump, so the columns that dbfdump shows empty do not
  // matter. The blanks before the numbers are part of the match.
  std::string dump = Shell("dbfdump -m " + platform::ResolvePath("PEOPLE.DBF"));
  EXPECT_NE(dump.find("NAME: Smith"), std::string::npos) << dump;
  EXPECT_NE(dump.find("AGE:  42"), std::string::npos) << dump;
  EXPECT_NE(dump.find("PAY:   12.50"), std::string::npos) << dump;
}

}  // namespace
}  // namespace table_test
