// Creating, opening and closing tables, work areas, and the file services.
#include <sys/stat.h>

#include "table_fixture.h"

namespace table_test {
namespace {

using table::FieldEntry;

// Drives the life of a table through its work area: CreateDbf makes the file, Select picks an
// area, USE closes what that area holds and opens the new table, and CloseDbf or the exit
// procedures end it. Most checks look at both sides, the bytes on disk and the state of the area.
// Whenever USE is refused, the area must be left empty. The remaining tests cover header updates,
// aliases, error texts and the file services, which find names regardless of case.
class FilesAreasTest : public TableTest {};

TEST_F(FilesAreasTest, NewTableHasHeaderTerminatorEndMarkAndReopensEmpty) {
  OpenPeople();
  table::CloseDbf();
  std::string bytes = FileBytes("PEOPLE.DBF");
  // 32 bytes of header, five field entries of 32, the 0x0D terminator and the 0x1A end mark: 194
  // in all.
  ASSERT_EQ(bytes.size(), 32u * 6 + 2);
  EXPECT_EQ(bytes[0], 0x03);
  EXPECT_EQ(bytes.substr(1, 3), std::string("\x5E\x0C\x13", 3));  // 1994-12-19
  EXPECT_EQ(U32At(bytes, 4), 0u);
  // Stored low byte first. The casts are needed because char may be signed, and 193 would then
  // read as a negative number.
  EXPECT_EQ(static_cast<uint8_t>(bytes[8]) | static_cast<uint8_t>(bytes[9]) << 8, 193);
  EXPECT_EQ(static_cast<uint8_t>(bytes[10]), 30);
  EXPECT_EQ(bytes[29], 0x01);  // code page 437
  EXPECT_EQ(bytes.substr(32, 5), std::string("NAME\0", 5));
  EXPECT_EQ(bytes[32 + 11], 'C');
  EXPECT_EQ(bytes[192], 0x0D);
  EXPECT_EQ(bytes[193], 0x1A);

  // Stale contents show that opening an empty table clears the buffer and does not merely leave it
  // unread.
  person_.name = "junk";
  table::USE("people", person_);
  ASSERT_EQ(errors::ErrorCode(), 0);
  EXPECT_EQ(table::RecCount(), 0);
  EXPECT_EQ(table::RecNo(), 0);
  EXPECT_TRUE(table::dEOF());
  EXPECT_TRUE(table::dBOF());
  EXPECT_EQ(person_.name.str(), std::string(10, ' '));
  EXPECT_EQ(person_.born.str(), "  /  /    ");
}

TEST_F(FilesAreasTest, CreationForcesWidthsAndWritesTheMemoFile) {
  // Widths and decimals are wrong on purpose. Creation corrects them in the caller's own vector,
  // which is why the entries are checked afterwards: D becomes 8, L 1 and M 10 wide, and only the
  // N field keeps its decimals.
  std::vector<FieldEntry> fields = {
      {"d", 'd', 6, 3}, {"l", 'L', 9, 1}, {"m", 'm', 3, 2}, {"c", 'C', 5, 4}, {"n", 'N', 9, 2}};
  table::CreateDbf("memo.dbf", fields);
  ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  EXPECT_EQ(fields[0].name, "D");
  EXPECT_EQ(fields[0].type, 'D');
  EXPECT_EQ(fields[0].length, 8);
  EXPECT_EQ(fields[0].decimals, 0);
  EXPECT_EQ(fields[1].length, 1);
  EXPECT_EQ(fields[2].type, 'M');
  EXPECT_EQ(fields[2].length, 10);
  EXPECT_EQ(fields[3].decimals, 0);
  EXPECT_EQ(fields[4].decimals, 2);
  // Offsets count from the deletion mark and use the corrected widths, so the last field starts at
  // 25.
  EXPECT_EQ(fields[4].offset, 1 + 8 + 1 + 10 + 5);
  std::string bytes = ReadBytes(Path("memo.dbf"));
  // 0x83 marks a table with a memo file; the one without memo fields above has 0x03.
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x83);
  std::string memo = ReadBytes(Path("memo.DBT"));
  // The new memo file is one block of 512 bytes followed by the end mark.
  std::string expected(513, '\0');
  expected[0] = 1;
  expected[512] = 0x1A;
  EXPECT_EQ(memo, expected);
}

TEST_F(FilesAreasTest, CreationRefusesABadTypeBeforeMakingAFile) {
  table::CreateDbf("bad", {{"NAME", 'C', 10, 0}, {"WHAT", 'X', 3, 0}});
  EXPECT_EQ(errors::ErrorCode(), 211);
  // Both spellings are tried, since on a case-sensitive file system either could exist without the
  // other.
  EXPECT_FALSE(std::filesystem::exists(Path("bad.DBF")));
  EXPECT_FALSE(std::filesystem::exists(Path("BAD.DBF")));
}

TEST_F(FilesAreasTest, BufferSizeMustMatchTheLayout) {
  std::vector<FieldEntry> fields;
  for (int i = 0; i < 25; ++i) fields.push_back({"F" + std::to_string(i), 'C', 38, 0});
  fields.push_back({"PAY", 'N', 9, 2});
  fields.push_back({"WHEN", 'D', 8, 0});
  // 1 + 25 * 39 + 6 + 11 = 993 bytes.
  ASSERT_EQ(table::RecordSizeFor(fields), 993u);
  table::CreateDbf("wide", fields);
  std::vector<uint8_t> buffer(993);
  table::USE("wide", buffer.data(), 993);
  EXPECT_EQ(errors::ErrorCode(), 0);
  table::USE("wide", buffer.data(), 992);
  EXPECT_EQ(errors::ErrorCode(), 216);
  EXPECT_EQ(errors::ErrorMessage(),
            "Database record/buffer size mismatch: " + platform::DisplayPath("WIDE.DBF") +
                " [USE]\n\rRecord Size=993, Buffer Size=992");
  // The first USE had opened the table in this area. The refused one has closed it as well, so
  // nothing stays open with the old buffer.
  EXPECT_FALSE(table::AreaInUse(1));
}

TEST_F(FilesAreasTest, TheCatalogueLayoutsComeToTheirBufferSizes) {
  std::vector<FieldEntry> books;
  for (auto [name, width] : {std::pair{"AUTHOR", 50},
                             {"COAUTHOR", 50},
                             {"TITLE", 50},
                             {"SUBJECT", 50},
                             {"EDITION", 50},
                             {"PUBLISHER", 30},
                             {"YEAR", 4},
                             {"CITY", 15},
                             {"SOURCE", 50},
                             {"CONDITION", 50}}) {
    books.push_back({name, 'C', static_cast<uint8_t>(width), 0});
  }
  books.push_back({"COST", 'N', 9, 2});
  books.push_back({"VALUE", 'N', 9, 2});
  books.push_back({"BUY_DATE", 'D', 8, 0});
  books.push_back({"VALUE_DATE", 'D', 8, 0});
  for (auto [name, width] : {std::pair{"REFERENCE", 50},
                             {"LOCATION", 20},
                             {"LOANED_TO", 20},
                             {"KEY1", 20},
                             {"KEY2", 20},
                             {"NOTE1", 70},
                             {"NOTE2", 70},
                             {"NOTE3", 70},
                             {"NOTE4", 70},
                             {"NOTE5", 70},
                             {"NOTE6", 70}}) {
    books.push_back({name, 'C', static_cast<uint8_t>(width), 0});
  }
  books.push_back({"MARK", 'L', 1, 0});
  // The 21 text fields are 949 characters wide and take 949 + 21 = 970 bytes. Two numbers add 12,
  // two dates 22, the flag 1 and the deletion mark 1, which makes 1006.
  EXPECT_EQ(table::RecordSizeFor(books), 1006u);
  table::CreateDbf("FO", books);
  std::vector<uint8_t> buffer(1006);
  table::USE("fo", buffer.data(), 1006);
  EXPECT_EQ(errors::ErrorCode(), 0);
  // The record in the file is shorter than the buffer: 1 + 949 + 2 * 9 + 2 * 8 + 1 = 985, stored
  // low byte first.
  EXPECT_EQ(static_cast<uint8_t>(FileBytes("FO.DBF")[10]) | FileBytes("FO.DBF")[11] << 8, 985);
  table::USE("fo", buffer.data(), 1005);
  EXPECT_EQ(errors::ErrorCode(), 216);
}

TEST_F(FilesAreasTest, UseWithoutBufferAllocatesOne) {
  OpenPeople();
  table::CloseDbf();
  table::USE("people");
  ASSERT_EQ(errors::ErrorCode(), 0);
  EXPECT_NE(table::RecordBuffer(), nullptr);
  // The engine works out the size from the header's fields, and it equals that of the matching
  // struct.
  EXPECT_EQ(table::RecordBufferSize(), sizeof(Person));
}

TEST_F(FilesAreasTest, BufferWithoutSizeIsRefused) {
  OpenPeople();
  table::CloseDbf();
  table::USE("people", &person_, 0);
  // Refused although the pointer is good: without a size the engine cannot check the buffer
  // against the layout.
  EXPECT_EQ(errors::ErrorCode(), 220);
  EXPECT_EQ(errors::ErrorMessage(),
            "Buffer is NIL or size is zero, attempting to open PEOPLE  [USE]");
}

TEST_F(FilesAreasTest, SamePathInASecondAreaIsInUseHoweverSpelled) {
  OpenPeople();
  // All four spellings lead to one file: without extension, in other case, as a full path and
  // relative to the current directory.
  for (const std::string& spelling :
       std::vector<std::string>{"people", "PEOPLE.DBF", Path("People.dbf"), "./pEoPlE"}) {
    table::Select(2);
    Person other{};
    table::USE(spelling, other);
    EXPECT_EQ(errors::ErrorCode(), 214) << spelling;
    EXPECT_EQ(errors::ErrorMessage(),
              "File: " + platform::DisplayPath("PEOPLE.DBF") + " is already in use. [USE]");
    EXPECT_FALSE(table::AreaInUse(2));
    table::Select(1);
  }
}

// A lock held elsewhere is "in use"; any other failure to lock is a failure to open.
TEST_F(FilesAreasTest, AFailedLockLeavesTheAreaEmpty) {
  OpenPeople();
  table::CloseDbf();
  const struct {
    int code;
    int reported;
    std::string message;
  } cases[] = {
      {32, 214, "File: " + platform::DisplayPath("PEOPLE.DBF") + " is already in use. [USE]"},
      {5, 5, "Failure to open " + platform::DisplayPath("PEOPLE.DBF") + " [OpenDbf]"},
  };
  for (const auto& c : cases) {
    // Code 32 stands for a lock held elsewhere and becomes 214. Code 5 is passed on unchanged.
    platform::FailNthIo(platform::IoKind::kLock, 1, c.code);
    table::USE("people", person_);
    EXPECT_EQ(errors::ErrorCode(), c.reported);
    EXPECT_EQ(errors::ErrorMessage(), c.message);
    EXPECT_FALSE(table::AreaInUse(1));
  }
  // Opening succeeds now, so the refused attempts have kept neither the file nor its lock.
  table::USE("people", person_);
  EXPECT_EQ(errors::ErrorCode(), 0);
}

TEST_F(FilesAreasTest, EmptyNameOnlyCloses) {
  OpenPeople();
  table::USE("", nullptr, 0);
  EXPECT_EQ(errors::ErrorCode(), 0);
  EXPECT_FALSE(table::AreaInUse(1));
  EXPECT_EQ(table::DbfFileName(), "");
}

TEST_F(FilesAreasTest, OnlyReadTableKeepsItsBytes) {
  OpenPeople();
  AddPerson("ADA");
  AddPerson("BOB");
  table::CloseDbf();
  std::string before = FileBytes("PEOPLE.DBF");
  // The clock moves to another year so that a header rewritten by mere reading would show in its
  // date bytes.
  platform::SetClockSource([] {
    platform::LocalTime t;
    t.year = 2001;
    return t;
  });
  table::USE("people", person_);
  table::GoBottom();
  table::SKIP(-1);
  table::CloseDbf();
  EXPECT_EQ(FileBytes("PEOPLE.DBF"), before);
}

TEST_F(FilesAreasTest, AppendUpdatesCountDateAndEndMark) {
  OpenPeople();
  AddPerson("ADA");
  // The header is current while the table is still open.
  std::string bytes = FileBytes("PEOPLE.DBF");
  EXPECT_EQ(U32At(bytes, 4), 1u);
  EXPECT_EQ(bytes.size(), 193u + 30 + 1);
  EXPECT_EQ(bytes.back(), 0x1A);
  table::CloseDbf();
  // The header was already complete, so closing changes nothing in the file.
  EXPECT_EQ(FileBytes("PEOPLE.DBF"), bytes);
}

// A table marked with another code page reads as usual, keeps its mark while only read, and
// is marked code page 437 by every way the header is written.
TEST_F(FilesAreasTest, AForeignCodePageMarkBecomes437WhenTheHeaderIsWritten) {
  struct Way {
    const char* name;
    // Two ways call Pack. With nothing deleted it works in place; after DeleteRec it builds a new
    // file, whose header has to carry the mark too.
    void (*write)();
  } ways[] = {
      {"Append", [] { table::Append(); }},
      {"Replace", [] { table::Replace(); }},
      {"PackInPlace", [] { table::Pack(); }},
      {"PackIntoANewFile",
       [] {
         table::DeleteRec();
         table::Pack();
       }},
  };
  OpenPeople();
  AddPerson("ADA");
  AddPerson("BOB");
  table::CloseDbf();
  std::string marked = FileBytes("PEOPLE.DBF");
  marked[29] = 0x57;
  for (const Way& way : ways) {
    // Starts each way from the same marked image, as the previous one has already changed the mark
    // to 0x01.
    WriteBytes("PEOPLE.DBF", marked);
    table::USE("people", person_);
    table::GoTop();
    EXPECT_EQ(person_.name.str(), "ADA       ") << way.name;
    table::CloseDbf();
    // Opening, moving and closing must not count as a write.
    EXPECT_EQ(FileBytes("PEOPLE.DBF")[29], 0x57) << way.name;
    table::USE("people", person_);
    table::GoTop();
    way.write();
    ASSERT_EQ(errors::ErrorCode(), 0) << way.name << ": " << errors::ErrorMessage();
    EXPECT_EQ(FileBytes("PEOPLE.DBF")[29], 0x01) << way.name << " (open)";
    table::CloseDbf();
    EXPECT_EQ(FileBytes("PEOPLE.DBF")[29], 0x01) << way.name;
  }
}

TEST_F(FilesAreasTest, SelectLimits) {
  OpenPeople();
  table::Select(0);
  // 0 asks for the lowest free area, which is 2 while PEOPLE occupies area 1.
  EXPECT_EQ(table::CurrentArea(), 2);
  table::Select(34);
  EXPECT_EQ(errors::ErrorCode(), 220);
  EXPECT_EQ(errors::ErrorMessage(), "Invalid workarea selected = [Select(34)]");
  table::CreateDbf("one", {{"A", 'C', 1, 0}});
  for (int area = 1; area <= table::kMaxAreas; ++area) {
    if (area == 1) continue;
    table::Select(area);
    // Each area gets an alias of its own, so the refusal from area 3 on can only come from the
    // table being open in area 2 and not from a clash of aliases.
    table::USE("one ALIAS A" + std::to_string(area));
    ASSERT_EQ(errors::ErrorCode(), area == 2 ? 0 : 214);
  }
  // Since a table can be open in one area only, the rest are filled with a separate table each.
  // Only then does asking for a free area fail.
  for (int area = 3; area <= table::kMaxAreas; ++area) {
    std::string name = "T" + std::to_string(area);
    table::CreateDbf(name, {{"A", 'C', 1, 0}});
    table::Select(area);
    table::USE(name);
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  }
  table::Select(0);
  EXPECT_EQ(errors::ErrorCode(), 220);
  EXPECT_EQ(errors::ErrorMessage(), "No free workarea available [Select(0)]");
}

TEST_F(FilesAreasTest, AliasesSelectAndCollide) {
  OpenPeople();
  EXPECT_EQ(table::CurrentAlias(), "PEOPLE");
  table::CreateDbf("other", {{"A", 'C', 1, 0}});
  table::Select(5);
  // Without an alias clause the alias is the file name in capitals. The clash is found regardless
  // of case and leaves area 5 empty, so the next USE can take it.
  table::USE("other alias people");
  EXPECT_EQ(errors::ErrorCode(), 220);
  EXPECT_EQ(errors::ErrorMessage(), "Alias name \"PEOPLE\" already in use. [USE]");
  EXPECT_FALSE(table::AreaInUse(5));
  table::USE("other alias friends");
  ASSERT_EQ(errors::ErrorCode(), 0);
  table::Select(1);
  // Trailing blanks and case do not matter in the lookup.
  table::SelectAlias("friends  ");
  EXPECT_EQ(table::CurrentArea(), 5);
  table::SelectAlias("nobody");
  EXPECT_EQ(errors::ErrorCode(), 220);
  EXPECT_EQ(errors::ErrorMessage(), "Alias name \"NOBODY\" not found. [SelectAlias]");
}

TEST_F(FilesAreasTest, InMemoryTablesAreNotAvailable) {
  table::USE("people linked list");
  EXPECT_EQ(errors::ErrorCode(), 1101);
}

TEST_F(FilesAreasTest, MissingTableReportsTheSystemCode) {
  table::USE("nothere");
  // 2 is the system's own code for a file that does not exist, passed on without translation.
  EXPECT_EQ(errors::ErrorCode(), 2);
  EXPECT_EQ(errors::ErrorMessage(),
            "Failure to open " + platform::DisplayPath("NOTHERE.DBF") + " [OpenDbf]");
  EXPECT_FALSE(table::AreaInUse(1));
}

TEST_F(FilesAreasTest, OperationsOnAnEmptyAreaReport215) {
  table::Select(7);
  // Movement and field queries alike check for an open table first, and the message gives the call
  // and the number of the area.
  table::GoTop();
  EXPECT_EQ(errors::ErrorCode(), 215);
  EXPECT_EQ(errors::ErrorMessage(), "No database in use [GoTop]  WorkArea = 7");
  table::SKIP(1);
  EXPECT_EQ(errors::ErrorMessage(), "No database in use [SKIP()]  WorkArea = 7");
  table::FieldLen(1);
  EXPECT_EQ(errors::ErrorMessage(), "No database in use [FieldLen()]  WorkArea = 7");
}

TEST_F(FilesAreasTest, ReportAtOnceHalts) {
  errors::SetReportAtOnce(true);
  // With immediate reporting an error ends the call by an exception. The code is stored before the
  // throw, so it can still be read afterwards.
  EXPECT_THROW(table::GoTop(), errors::Halt);
  EXPECT_EQ(errors::ErrorCode(), 215);
}

TEST_F(FilesAreasTest, ExitProcedureClosesEveryAreaWithItsHeader) {
  OpenPeople();
  table::Select(3);
  table::CreateDbf("other", {{"A", 'C', 1, 0}});
  table::USE("other");
  errors::RunExitProcs();
  // Area 3 was selected before; after closing everything the engine is back at area 1.
  EXPECT_EQ(table::CurrentArea(), 1);
  EXPECT_FALSE(table::AreaInUse(1));
  EXPECT_FALSE(table::AreaInUse(3));
}

TEST_F(FilesAreasTest, FileExistsFindsOrdinaryFilesOnly) {
  std::filesystem::create_directory(Path("SUB"));
  WriteBytes(Path("note.txt"), "x");
  // A directory does not count as a file, even when its name matches exactly.
  EXPECT_FALSE(table::FileExists("SUB"));
  EXPECT_TRUE(table::FileExists("NOTE.TXT"));
  EXPECT_TRUE(table::FileExists("*.TXT"));
  EXPECT_TRUE(table::FileExists("no?e.*"));
  // This test creates no table, so the pattern has nothing to match.
  EXPECT_FALSE(table::FileExists("*.DBF"));
}

TEST_F(FilesAreasTest, EraseFileReportsItsFailure) {
  WriteBytes(Path("gone.txt"), "x");
  table::EraseFile("GONE.TXT");
  // The file was found although its name was given in other case. The second attempt then fails
  // with the system's code for a missing file.
  EXPECT_EQ(errors::ErrorCode(), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("gone.txt")));
  table::EraseFile("gone.txt");
  EXPECT_EQ(errors::ErrorCode(), 2);
  EXPECT_EQ(errors::ErrorMessage(), "Error erasing " + platform::DisplayPath("gone.txt"));
}

TEST_F(FilesAreasTest, ValidFileNameChecksWhereTheFileWillBeWritten) {
  std::filesystem::create_directory(Path("sub"));
  // A file of the same name as some of the cases below, placed in the current directory to show
  // that the check looks in the directory named and does not disturb an existing file.
  WriteBytes(Path("FO.DBF"), "live table");
  struct Case {
    const char* name;
    bool valid;
  };
  // Outer blanks, a drive letter and both kinds of slash are accepted. An inner blank, a wildcard,
  // an empty name or a missing directory is not: nodir\FO.DBF fails even though FO.DBF exists in
  // the current directory.
  const Case cases[] = {
      {"  report.txt  ", true},
      {"C:report.txt", true},
      {"sub\\out.txt", true},
      {"sub/other.txt", true},
      {"", false},
      {"   ", false},
      {"two words", false},
      {"nodir\\FO.DBF", false},
      {"SUB\\FO.DBF", true},
      {"fo.dbf", true},
      {"what*.txt", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table::ValidFileName(c.name), c.valid) << "'" << c.name << "'";
  }
  // Nothing was left behind, and the live file in the current directory is untouched.
  EXPECT_EQ(ReadBytes(Path("FO.DBF")), "live table");
  EXPECT_FALSE(std::filesystem::exists(Path("nodir")));
  EXPECT_FALSE(std::filesystem::exists(Path("report.txt")));
  EXPECT_FALSE(std::filesystem::exists(Path("sub/out.txt")));
  EXPECT_FALSE(std::filesystem::exists(Path("sub/FO.DBF")));
}

}  // namespace
}  // namespace table_test
