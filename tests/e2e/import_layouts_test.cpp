// folianta import csv on the real binary with the exports collectors bring: each service's file
// imported into an empty catalogue and read back from the table files field by field, imported
// twice (the second run adds nothing), the Goodreads-layout export written and imported back,
// and the files that must be refused or reported on, the tables left byte for byte as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "crash/dbf_reader.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Each test runs the program through a shell in a sandbox of its own and judges it by exit status,
// printed report and the bytes left in the table files. Run picks the folder and the shell prefix,
// Records turns a table into text that can be compared, and Files takes a snapshot of a folder.
// Where a run must change nothing, the test takes a snapshot once its inputs are in place, runs
// the program and compares the two maps. One test may keep several catalogues, each in a folder of
// its own.
const std::string kData = FOLIANTA_LAYOUTS_TEST_DATA;

// Each record of a table as "FIELD=value" lines for the fields that hold something: the file's
// own bytes less their padding (a date as YYYYMMDD, an amount as the table writes it), an empty
// amount (0.00) and a false MARK left out. A record marked deleted starts with "*".
std::vector<std::string> Records(const fs::path& table) {
  // A fault is reported without stopping, since ASSERT cannot be used in a function that returns a
  // value; the records that were read are still compared by the caller.
  crash::DbfTable t = crash::ReadDbf(table.string());
  EXPECT_EQ(t.fault, "") << table;
  std::vector<std::string> records;
  for (const crash::DbfRecord& r : t.records) {
    // The star stands on a line of its own, so a deleted record can never equal the expected text
    // of a live one.
    std::string text = r.deleted ? "*\n" : "";
    for (const crash::DbfField& f : t.fields) {
      std::string value = r[f.name];
      // An all-blank field gives npos for both positions and becomes an empty string below,
      // because substr(npos) would throw. For "  12.50" first is 2 and last is 6, so the five
      // characters from position 2 are kept.
      size_t first = value.find_first_not_of(' '), last = value.find_last_not_of(' ');
      value = first == std::string::npos ? "" : value.substr(first, last - first + 1);
      // The 0.00 test looks at the value alone, so a text field holding exactly 0.00 is left out
      // too; F is dropped for MARK only, and would show up in another field.
      if (value.empty() || value == "0.00" || (f.name == "MARK" && value == "F")) continue;
      text += f.name + "=" + value + "\n";
    }
    // A record with nothing in it is kept as an empty string, so the number of records and their
    // positions stay those of the table.
    records.push_back(text);
  }
  return records;
}

// Gives each test a fresh sandbox and the helpers to run the program in it, write input files and
// take snapshots. The tests use dir for paths, and Run for the command line unless they need a
// different wrapper.
class ImportLayoutsTest : public testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so no test gets as far as building a command
  // around an empty program path.
  void SetUp() override {
    if (ProgramPath().empty()) GTEST_SKIP() << "FOLIANTA_BIN is not set";
  }

  // The program run in dir (the sandbox, or a folder in it) with stdout and stderr together.
  RunResult Run(const std::string& args, const std::string& in = ".",
                const std::string& env = "env -u COUNTRY") const {
    // A folder that exists already is left alone, so several runs can work on one catalogue; a new
    // name starts an empty one. Relative paths in args count from this folder, which is why inputs
    // in the sandbox itself are named ../ from there.
    fs::create_directories(dir / in);
    // Both env and args go to the shell as they are. That lets env be an assignment, a command
    // such as env -u, or a whole list with trap and ulimit, but it leaves the quoting of paths in
    // args to the caller.
    return RunShell("cd " + Quote((dir / in).string()) + " && " + env + " " + Quote(ProgramPath()) +
                    " " + args + " 2>&1");
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next run starts. Binary mode and std::string keep CRLF and zero bytes as given.
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  // Every file of a folder with its bytes.
  std::map<std::string, std::string> Files(const std::string& in = ".") const {
    // Comparing two of these maps finds a file added, removed or changed in any byte. Subfolders
    // are not entered, and only regular files are read: opening the FIFO that one test makes here
    // would block.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir / in)) {
      if (entry.is_regular_file()) files[entry.path().filename()] = ReadFile(entry.path());
    }
    return files;
  }

  // Must stay declared before dir, which is initialised from it; members are set up in the order
  // of their declaration.
  test_support::Sandbox sandbox_{"import_layouts", test_support::Sandbox::Cd::kStay};
  const fs::path dir = sandbox_.dir();
};

// One export file with everything its import must print and store. The two record lists are
// compared whole, so an extra record fails as surely as a missing one, and an empty wants means a
// want table without records.
struct LayoutCase {
  const char* fixture;
  // The shell prefix handed to Run: COUNTRY is either removed, so that the caller's environment
  // cannot change how dates and amounts are read, or set for the case.
  const char* env;
  std::vector<std::string> lines;  // expected in the output, in this order
  // The records of FO.DBF in table order, in the form Records gives. Their number is also the
  // count the second import must report as skipped.
  std::vector<std::string> books;
  std::vector<std::string> wants;
};

TEST_F(ImportLayoutsTest, EachLayoutIsStoredFieldByFieldAndASecondImportAddsNothing) {
  // Expected text holds the bytes of the table, so letters beyond ASCII are written as code page
  // 437 escapes. A literal is split where the next letter is a hex digit: "\x9A" "CKEN" in one
  // piece would read C as part of the escape.
  const LayoutCase cases[] = {
      {"goodreads.csv",
       "env -u COUNTRY",
       {"Read as a Goodreads library export\n", "Added 5 books.\n",
        "Added 1 want to the want list.\n", "Rows without a value, skipped: 1\n",
        "Dates not understood, left empty: 1 (BUY_DATE row 6).\n",
        "Notes longer than the six note lines: 1 book, 66 words left out.\n"},
       {
           "AUTHOR=Quillfeather, Mara\nCOAUTHOR=Ashgrove, Tobin; Marrow, Lise\n"
           "TITLE=THE SALT ORCHARD\nSUBJECT=nature, essays\nPUBLISHER=Harrow & Finch\n"
           "YEAR=2011\nBUY_DATE=20111230\nKEY1=9781904123453\nKEY2=Paperback\n"
           "NOTE1=Bought at the harbour fair.\nNOTE2=Quiet and exact.\n"
           "NOTE3=Salt & light, \"orchards\" 'n all.\n",
           // The quoted comma and line break; ISBN-10 only.
           "AUTHOR=Wendt, Oskar\nTITLE=RIVERS, STONES AND TIDES\nPUBLISHER=Northlight\n"
           "YEAR=1987\nBUY_DATE=20180929\nKEY1=0712345671\nKEY2=Hardcover\n",
           // Doubled quotes, plain digits, a one-word author.
           "AUTHOR=Brom, Brom\nTITLE=THE \"HOLLOW\" CROWN OF FERNS\nSUBJECT=art\n"
           "PUBLISHER=Ashfield\nYEAR=2016\nBUY_DATE=20200701\nKEY1=9780207314568\n"
           "KEY2=Kindle Edition\n",
           // No title, no ISBN; 2021/02/29 left empty.
           "AUTHOR=Falk, Ines\nYEAR=1999\n",
           "AUTHOR=Vance, Ruth Ellery\nTITLE=NOTES FROM THE DUNE ROAD (COASTLINE, #2)\n"
           "SUBJECT=travel, coast\nPUBLISHER=Gullhouse\nYEAR=2005\nBUY_DATE=20150520\n"
           "KEY1=9781860473029\nKEY2=Paperback\nNOTE1=Margins full of pencil.\n"
           "NOTE2=This is a long review that goes on and on about the maps, the rivers,\n"
           "NOTE3=the small towns and the people in them. This is a long review that\n"
           "NOTE4=goes on and on about the maps, the rivers, the small towns and the\n"
           "NOTE5=people in them. This is a long review that goes on and on about the\n"
           "NOTE6=maps, the rivers, the small towns and the people in them. This is a\n",
       },
       {"AUTHOR=Holm, Pia\nTITLE=A LANTERN FOR WINTER\nNOTE=Goodreads to-read\n"}},
      {"goodreads_31.csv",
       "env -u COUNTRY",
       {"Read as a Goodreads library export\n", "Added 2 books.\n"},
       {
           "AUTHOR=Prell, Jonas\nTITLE=ORCHARD LEDGER\nSUBJECT=gardening\nPUBLISHER=Kessel\n"
           "YEAR=1994\nSOURCE=Kessel Antiquariat\nCONDITION=Very good\nBUY_DATE=20090613\n"
           "KEY1=9783908122449\nKEY2=Hardcover\nNOTE1=Second copy in the attic.\n"
           "NOTE2=Useful tables.\nNOTE3=Dust jacket torn <1 cm.\n",
           "AUTHOR=Odell, Vera\nTITLE=TIN ROOF ALMANAC\nYEAR=2001\nBUY_DATE=20191002\n"
           "KEY1=9780937110218\n",
       },
       {}},
      {"librarything.tsv",
       "env -u COUNTRY",
       {"Read as a LibraryThing export\n", "Added 3 books.\n", "Added 1 want to the want list.\n",
        "Dates not understood, left empty: 1 (BUY_DATE row 5).\n"},
       {
           // Bracketed ISBN and date, the ISBN-13 of ISBNs, the publisher of Publication.
           "AUTHOR=Cortizo, Juli\xA0n\nCOAUTHOR=Bermejo, Ana\nTITLE=RAYUELA DEL SUR\n"
           "SUBJECT=novel, argentina\nPUBLISHER=Gallimard\nYEAR=1981\n"
           "SOURCE=Librairie du Port\nBUY_DATE=20070416\nLOANED_TO=Theo Marsh\n"
           "KEY1=9782743011154\nKEY2=Paperback\nNOTE1=Paid too much.\n"
           "NOTE2=Signed on the title page.\n",
           // A single value in ISBNs.
           "AUTHOR=Lemaire, Odile\nTITLE=LE JARDIN DES HEURES\nSUBJECT=poetry\nPUBLISHER=Seuil\n"
           "YEAR=1994\nBUY_DATE=20120901\nKEY1=2204055611\nKEY2=Paperback\n",
           "AUTHOR=Kreutz, Anselm\nTITLE=THE CARTOGRAPHER'S DAUGHTER\nSUBJECT=maps\n"
           "PUBLISHER=Tamber\nYEAR=2003\nKEY1=9781555120344\nKEY2=Paperback\n",
       },
       {"AUTHOR=Ferrant, Milo\nTITLE=GLASS HARBOUR\nNOTE=LibraryThing Wishlist\n"}},
      {"calibre.csv",
       "env -u COUNTRY",
       {"Read as a Calibre catalogue\n", "Added 3 books.\n",
        "Dates not understood, left empty: 1 (BUY_DATE row 3).\n"},
       {
           // The byte-order mark, zoned dates, authors from author_sort.
           "AUTHOR=Varga, Dora\nCOAUTHOR=Lind, Emil\nTITLE=LAMPS OF THE LOWER TOWN\n"
           "SUBJECT=fantasy, maps\nPUBLISHER=Quarry Lane\nYEAR=2019\nBUY_DATE=20201102\n"
           "KEY1=9780306123481\nNOTE1=First part & more.\nNOTE2=Second <part>.\n",
           "AUTHOR=Merrow, Sol\nTITLE=WINTER SIGNAL\nKEY1=9783715098715\n",
           "AUTHOR=Quint, Ada\nTITLE=NIGHT FERRY\nSUBJECT=crime\nPUBLISHER=Tern Books\n"
           "YEAR=2007\nBUY_DATE=20181231\nKEY1=0881122335\nNOTE1=Short.\n",
       },
       {}},
      {"libib.csv",
       "env -u COUNTRY",
       {"Read as a Libib export\n", "Added 2 books.\n",
        "Dates not understood, left empty: 1 (BUY_DATE row 3).\n"},
       {
           "AUTHOR=Ostrova, Hanna\nCOAUTHOR=Kramer, Piet\nTITLE=FIELD GUIDE TO SMALL RIVERS\n"
           "SUBJECT=nature,guides\nPUBLISHER=Reedbank\nYEAR=2015\nCOST=24.95\n"
           "BUY_DATE=20220115\nLOCATION=Study shelf\nKEY1=9781847190024\n"
           "NOTE1=Gift from Ada.\nNOTE2=Maps, keys and plates.\n",
           "AUTHOR=Taft, Juno\nTITLE=COPPER BELL\nYEAR=1972\nLOCATION=Attic\nKEY1=3715098716\n",
       },
       {}},
      // Semicolons, Windows-1252 and the country's decimal comma and dates (Germany).
      {"spreadsheet_1252.csv",
       "COUNTRY=049",
       {"Read as Windows-1252 (the file is not valid UTF-8)\n",
        "Read as a spreadsheet (columns by name)\n", "Added 3 books.\n",
        "Rows without a value, skipped: 1\n",
        "Characters without a code page 437 form, stored as ?: 3.\n",
        "Dates not understood, left empty: 1 (BUY_DATE row 3).\n",
        "Numbers not understood, left empty: 1 (COST row 5).\n"},
       {
           "AUTHOR=Brandt, \x90mile\nTITLE=CAF\x90 DER ZEITEN\nPUBLISHER=Verlag Nord\n"
           "YEAR=1998\nCOST=12.50\nBUY_DATE=20190305\nKEY1=020731456X\n"
           "NOTE1=Eine Notiz ? mit Gedankenstrich\n",
           "AUTHOR=Kramer, Jo\nTITLE=ZW\x99LF BR\x9A"
           "CKEN; BAND 1\nYEAR=2001\nCOST=1234.56\n",
           "AUTHOR=Weiss, Lotte\nTITLE=\x9A"
           "BER ?G\x8ERTEN?\n",
       },
       {}},
      // UTF-16 with its mark: read as UTF-16, not as blank books.
      {"utf16le.csv",
       "env -u COUNTRY",
       {"Read as UTF-16LE\n", "Read as a spreadsheet (columns by name)\n", "Added 2 books.\n"},
       {
           "AUTHOR=Sommer, Greta\nTITLE=NACHTFALTER\nBUY_DATE=20190305\n"
           "KEY1=978-3-16-148410-0\nNOTE1=Violin ? case\n",
           "AUTHOR=Pappa, Eleni\nTITLE=\xE4????\nBUY_DATE=20201031\n",
       },
       {}},
  };
  for (const LayoutCase& c : cases) {
    // Names the fixture in each failure message, as the cases share the same lines of checks.
    SCOPED_TRACE(c.fixture);
    // A folder for each fixture, such as in_libib.csv, so that one case's books cannot count as
    // duplicates in the next.
    std::string folder = std::string("in_") + c.fixture;
    RunResult r = Run("import csv " + Quote(kData + "/" + c.fixture), folder, c.env);
    ASSERT_EQ(r.status, 0) << r.output;
    // Where the next search starts. It moves past each line found, so "Added 1 want to the want
    // list." counts only after "Added 5 books.". A missing line leaves it in place, and the lines
    // after it are still looked for.
    size_t at = 0;
    for (const std::string& line : c.lines) {
      size_t found = r.output.find(line, at);
      EXPECT_NE(found, std::string::npos) << "no \"" << line << "\" in order in:\n" << r.output;
      if (found != std::string::npos) at = found + line.size();
    }
    // Tables are read before the second import, so these two checks see the work of the first one
    // alone.
    EXPECT_EQ(Records(dir / folder / "FO.DBF"), c.books);
    EXPECT_EQ(Records(dir / folder / "WANT.DBF"), c.wants);
    EXPECT_EQ(Run("check", folder, c.env).status, 0);

    // Taken after check has run, so that only the second import lies between the two snapshots.
    std::map<std::string, std::string> before = Files(folder);
    RunResult again = Run("import csv " + Quote(kData + "/" + c.fixture), folder, c.env);
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("Added 0 books.\n"), std::string::npos) << again.output;
    // The figure counts books and not wants: goodreads.csv stores five books and one want, and the
    // line must end in 5.
    EXPECT_NE(again.output.find(
                  "Already in the catalogue, skipped: " + std::to_string(c.books.size()) + "\n"),
              std::string::npos)
        << again.output;
    // This covers the want table as well, so a want added a second time fails here even though the
    // report lines above speak of books.
    EXPECT_EQ(Files(folder), before) << "the second import changed a file";
  }
}

TEST_F(ImportLayoutsTest, TheGoodreadsExportReadsBackAsTheSameBooks) {
  // Catalogue a is the source and catalogue b, further down, the copy. The export is written to
  // the sandbox above both, so each reaches it as ../books.csv.
  ASSERT_EQ(Run("import csv " + Quote(kData + "/goodreads.csv"), "a").status, 0);
  RunResult r = Run("export csv --layout goodreads ../books.csv", "a");
  ASSERT_EQ(r.status, 0) << r.output;
  std::string text = ReadFile(dir / "books.csv");
  // The first line with its CRLF must match exactly, column order included. Without a CRLF, npos +
  // 2 wraps round to 1 and the single character left fails the comparison.
  EXPECT_EQ(text.substr(0, text.find("\r\n") + 2),
            "Book Id,Title,Author,Author l-f,Additional Authors,ISBN,ISBN13,My Rating,"
            "Average Rating,Publisher,Binding,Number of Pages,Year Published,"
            "Original Publication Year,Date Read,Date Added,Bookshelves,"
            "Bookshelves with positions,Exclusive Shelf,My Review,Spoiler,Private Notes,"
            "Read Count,Owned Copies\r\n");
  // A book as the service writes one; the want list last, on the shelf to-read.
  EXPECT_NE(text.find("\r\n,THE SALT ORCHARD,Mara Quillfeather,\"Quillfeather, Mara\","
                      "\"Tobin Ashgrove, Lise Marrow\",\"=\"\"1904123457\"\"\","
                      "\"=\"\"9781904123453\"\"\",0,0,Harrow & Finch,Paperback,,2011,,,"
                      "2011/12/30,\"nature, essays\",,read,,,\"Bought at the harbour fair.<br/>"
                      "Quiet and exact.<br/>Salt &amp; light, \"\"orchards\"\" 'n all.\",1,1\r\n"),
            std::string::npos)
      << text;
  // The leading line break ties the match to the start of a row, and the closing one makes sure
  // that nothing follows the last column.
  EXPECT_NE(text.find("\r\n,A LANTERN FOR WINTER,Pia Holm,\"Holm, Pia\",,\"=\"\"\"\"\","
                      "\"=\"\"\"\"\",0,0,,,,,,,,to-read,,to-read,,,,0,0\r\n"),
            std::string::npos)
      << text;
  // First and last occurrence are the same, so the want is exported once and not also among the
  // books.
  EXPECT_EQ(text.rfind("A LANTERN FOR WINTER"), text.find("A LANTERN FOR WINTER"));

  // No --layout is given: the exported file has to be recognised by itself. The expected lines are
  // searched as one text, so no report of skipped rows or unread dates may come between them.
  r = Run("import csv ../books.csv", "b");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Read as a Goodreads library export\nAdded 5 books.\n"
                          "Added 1 want to the want list.\n"),
            std::string::npos)
      << r.output;
  // The same books, in the export's author order; an ISBN-10 comes back as its ISBN-13, the
  // form the export's ISBN13 column gives it.
  std::vector<std::string> first = Records(dir / "a" / "FO.DBF");
  std::vector<std::string> second = Records(dir / "b" / "FO.DBF");
  // Stops here on a wrong count, because the lines below index up to 4.
  ASSERT_EQ(second.size(), 5u);
  EXPECT_EQ(second[0], first[2]);  // Brom
  EXPECT_EQ(second[1], first[3]);  // Falk
  EXPECT_EQ(second[2], first[0]);  // Quillfeather
  EXPECT_EQ(second[3], first[4]);  // Vance
  // first[1] cannot be compared directly, as its KEY1 was 0712345671. The ISBN-13 drops the last
  // digit, puts 978 in front and works out a new check digit: 978071234567 has the weighted sum
  // 105, which needs 5 to reach a multiple of ten.
  EXPECT_EQ(second[4],
            "AUTHOR=Wendt, Oskar\nTITLE=RIVERS, STONES AND TIDES\nPUBLISHER=Northlight\n"
            "YEAR=1987\nBUY_DATE=20180929\nKEY1=9780712345675\nKEY2=Hardcover\n");
  EXPECT_EQ(Records(dir / "b" / "WANT.DBF"), Records(dir / "a" / "WANT.DBF"));
}

TEST_F(ImportLayoutsTest, WhatIsNoBookListIsRefusedAndChangesNothing) {
  // The catalogue must exist beforehand, both for FO.DBF to be there as an input and for the final
  // comparison to have tables to protect.
  ASSERT_EQ(Run("import csv " + Quote(kData + "/calibre.csv")).status, 0);
  fs::create_directory(dir / "folder");
  // Nothing ever writes to this FIFO, so a program that opened it for reading would hang.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  // A well-formed file without a usable column. The last three refusals use it too, and their
  // messages must be about the option instead.
  Write("colours.csv", "Colour,Size\r\nred,3\r\n");
  std::map<std::string, std::string> before = Files();
  // The message is searched for within the output. Those for an unknown layout or encoding stop
  // before the line ends, so more text may follow them.
  struct Refusal {
    const char* args;
    const char* message;
  };
  // ./want.dbf is refused although the table is called WANT.DBF, so the comparison has to see past
  // both the case and the leading ./ of the path.
  const Refusal refusals[] = {
      {"import csv folder", "import: folder is a directory, not a file of books\n"},
      {"import csv pipe", "import: pipe is a FIFO, not a file of books\n"},
      {"import csv /dev/null", "import: /dev/null is a device, not a file of books\n"},
      {"import csv FO.DBF", "import: FO.DBF is one of the catalogue's own files\n"},
      {"import csv ./want.dbf", "import: ./want.dbf is one of the catalogue's own files\n"},
      {"import csv colours.csv",
       "import: colours.csv: no column matches a field; nothing was added\n"},
      {"import csv colours.csv --map Colour=NOWHERE", "import: --map: unknown field \"NOWHERE\"\n"},
      {"import csv colours.csv --layout amazon", "import: unknown layout 'amazon'"},
      {"import csv colours.csv --encoding latin-9", "import: unknown encoding 'latin-9'"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.args);
    // A FIFO read would wait for a writer for ever: timeout ends such a run with 124.
    RunResult r = RunShell("cd " + Quote(dir.string()) + " && timeout 10 " + Quote(ProgramPath()) +
                           " " + refusal.args + " 2>&1");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(refusal.message), std::string::npos) << r.output;
  }
  // One comparison after the loop covers all nine refusals; the input files are in the snapshot as
  // well.
  EXPECT_EQ(Files(), before);
}

TEST_F(ImportLayoutsTest, AUtf16FileWithItsMarkIsReadInEitherByteOrder) {
  // Built byte by byte: the mark FE FF, then a zero byte ahead of each ASCII character, so T
  // becomes 00 54. The other byte order is covered by utf16le.csv among the layout cases.
  std::string big_endian = "\xFE\xFF";
  for (char c : std::string("Title,Author\r\nZeit,Anna Berg\r\n")) {
    big_endian += '\0';
    big_endian += c;
  }
  Write("be.csv", big_endian);
  RunResult r = Run("import csv be.csv");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Read as UTF-16BE\nRead as a spreadsheet (columns by name)\n"
                          "Added 1 book.\n"),
            std::string::npos)
      << r.output;
  // The stored form differs from the file's: the name is turned round to "Berg, Anna" and the
  // title is in capitals.
  EXPECT_EQ(Records(dir / "FO.DBF"), std::vector<std::string>{"AUTHOR=Berg, Anna\nTITLE=ZEIT\n"});
}

TEST_F(ImportLayoutsTest, ValuesThatCannotBeStoredAreLeftEmptyAndReportedByRow) {
  // A second AUTHOR column, amounts beyond N 9 2, days no calendar has (the last in the last row).
  Write("odd.csv",
        "AUTHOR,TITLE,AUTHOR,COST,VALUE,BUY_DATE,VALUE_DATE\r\n"
        "Ames,First,Other,123456789.99,-99999999,2021-02-29,2020-01-31\r\n"
        "Bell,Second,,999999.99,-99999.99,2020-04-31,\r\n"
        ",,,,,,\r\n"
        "Cole,Third,,12.5,1000000,2020-02-29,2020-13-01\r\n");
  // Rows are counted from the header as row 1, so Ames is row 2, the blank line row 4 and Cole row
  // 5. The field holds nine characters with sign and point: 999999.99 and -99999.99 just fit,
  // while 1000000 would need ten as 1000000.00.
  RunResult r = Run("import csv odd.csv");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Added 3 books.\n"
                          "Rows without a value, skipped: 1\n"
                          "Dates not understood, left empty: 3 (BUY_DATE rows 2, 3; "
                          "VALUE_DATE row 5).\n"
                          "Too large for the field, left empty: 3 (COST row 2; VALUE rows 2, 5).\n"
                          "Column ignored: AUTHOR (a second column for AUTHOR)\n"),
            std::string::npos)
      << r.output;
  // A bad value costs only its own field. Ames loses COST, VALUE and BUY_DATE but is stored with
  // the rest, and "Other" from the second AUTHOR column appears nowhere.
  EXPECT_EQ(Records(dir / "FO.DBF"),
            (std::vector<std::string>{
                "AUTHOR=Ames\nTITLE=FIRST\nVALUE_DATE=20200131\n",
                "AUTHOR=Bell\nTITLE=SECOND\nCOST=999999.99\nVALUE=-99999.99\n",
                "AUTHOR=Cole\nTITLE=THIRD\nCOST=12.50\nBUY_DATE=20200229\n",
            }));
  EXPECT_EQ(Run("check").status, 0);
}

TEST_F(ImportLayoutsTest, AFullDiskAddsNoBookAndLeavesEveryFileAsItWas) {
  ASSERT_EQ(Run("import csv " + Quote(kData + "/goodreads.csv")).status, 0);
  // An old date in the header, which the appends would have changed.
  {
    // Opened for reading as well as writing, because ios::out alone would empty the table. The
    // block closes the stream, so the bytes are on file before the snapshot is taken.
    std::fstream fo(dir / "FO.DBF", std::ios::in | std::ios::out | std::ios::binary);
    // Bytes 1 to 3 of a DBF header hold the date of the last update as year, month and day. A
    // rollback that restored only the records and their count would leave a newer date here and
    // fail the comparison.
    fo.seekp(1);
    fo.write("\x63\x01\x02", 3);
  }
  std::string rows = "Title,Author,Date Added,Exclusive Shelf\r\n";
  for (int i = 0; i < 2000; ++i) {
    // Every hundredth row, from 0 to 1900, is on the to-read shelf: 20 wants and 1,980 books. The
    // day runs from 1 to 9, so the single digit after the 0 makes a valid date, and each title is
    // different, so none is skipped as a duplicate.
    rows += "Book " + std::to_string(i) + ",Writer " + std::to_string(i % 40) + ",2020-01-0" +
            std::to_string(1 + i % 9) + (i % 100 == 0 ? ",to-read" : ",read") + "\r\n";
  }
  Write("many.csv", rows);
  std::map<std::string, std::string> before = Files();
  // The table may grow by 300 KB; the 2,000 books need 2 MB. SIGXFSZ ignored, a write past the
  // limit fails as one on a full disk does.
  RunResult r = Run("import csv many.csv --layout goodreads", ".",
                    "trap '' XFSZ; ulimit -f 300; env -u COUNTRY");
  // An ignored signal stays ignored in the program the shell starts, so it sees a failed write and
  // ends with its own status; killed by the signal, it could not put the tables back.
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("Error #101"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("import: 0 books added; the catalogue is as it was before\n"),
            std::string::npos)
      << r.output;
  // Records written before the limit was reached have to be gone again, in the table and in its
  // header.
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(Run("check").status, 0);
  // Without the limit the same file goes in whole.
  r = Run("import csv many.csv --layout goodreads");
  // 1,980 and 20 make up all 2,000 rows. None may count as already present, which also shows that
  // the failed run left no book behind.
  EXPECT_NE(r.output.find("Added 1980 books.\nAdded 20 wants to the want list.\n"),
            std::string::npos)
      << r.output;
}

TEST_F(ImportLayoutsTest, ADryRunShowsTheMappingAndTheFirstBooksAndChangesNothing) {
  RunResult r = Run("import csv " + Quote(kData + "/libib.csv") + " --dry-run");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Read as a Libib export\nColumns:\n"
                          "  id                           ignored\n"
                          "  item_type                    ignored\n"
                          "  title                        TITLE\n"
                          "  creators                     AUTHOR, COAUTHOR where first_name and "
                          "last_name are blank\n"
                          "  first_name                   AUTHOR\n"
                          "  last_name                    AUTHOR\n"
                          "  collection                   LOCATION\n"
                          "  ean_isbn13                   KEY1\n"
                          "  upc_isbn10                   KEY1 where ean_isbn13 is blank\n"),
            std::string::npos)
      << r.output;
  // The date is shown as 01/15/2022, whereas the table stores 20220115; the other values appear as
  // they are stored.
  EXPECT_NE(r.output.find("The first books as they would be stored:\n"
                          "Row 2, a book:\n"
                          "  AUTHOR      Ostrova, Hanna\n"
                          "  COAUTHOR    Kramer, Piet\n"
                          "  TITLE       FIELD GUIDE TO SMALL RIVERS\n"
                          "  SUBJECT     nature,guides\n"
                          "  PUBLISHER   Reedbank\n"
                          "  YEAR        2015\n"
                          "  COST        24.95\n"
                          "  BUY_DATE    01/15/2022\n"
                          "  LOCATION    Study shelf\n"
                          "  KEY1        9781847190024\n"
                          "  NOTE1       Gift from Ada.\n"
                          "  NOTE2       Maps, keys and plates.\n"
                          "Row 3, a book:\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Would add 2 books.\n"), std::string::npos) << r.output;
  // A dry run in an empty folder must not even create the tables.
  EXPECT_TRUE(Files().empty());

  ASSERT_EQ(Run("import csv " + Quote(kData + "/libib.csv")).status, 0);
  std::map<std::string, std::string> before = Files();
  r = Run("import csv " + Quote(kData + "/libib.csv") + " --dry-run");
  // With the two books now stored, a dry run has to look for duplicates just as a real import
  // does.
  EXPECT_NE(r.output.find("Would add 0 books.\nAlready in the catalogue, skipped: 2\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(Files(), before);
}

TEST_F(ImportLayoutsTest, OptionsForceTheLayoutMapColumnsAndAddWhatWouldBeSkipped) {
  // Book Id to REFERENCE, Binding nowhere; the to-read row a book like the others, and the row
  // that held nothing but its id a book of its own.
  RunResult r = Run("import csv " + Quote(kData + "/goodreads.csv") +
                    " --map 'Book Id=REFERENCE,Binding=ignore' --all-books");
  ASSERT_EQ(r.status, 0) << r.output;
  // Five books as in the plain import, plus the to-read row and the row with nothing but an id.
  EXPECT_NE(r.output.find("Added 7 books.\n"), std::string::npos) << r.output;
  std::vector<std::string> books = Records(dir / "FO.DBF");
  ASSERT_EQ(books.size(), 7u);
  // Books keep the order of the file's rows, so the to-read row comes fourth. There is no KEY2
  // line, because Binding was mapped to ignore.
  EXPECT_EQ(books[3],
            "AUTHOR=Holm, Pia\nTITLE=A LANTERN FOR WINTER\nSUBJECT=mystery\nPUBLISHER=Vintry\n"
            "YEAR=2022\nBUY_DATE=20230314\nREFERENCE=9004\nKEY1=9791043217654\n");
  EXPECT_EQ(books[6], "REFERENCE=9007\n");
  EXPECT_TRUE(Records(dir / "WANT.DBF").empty());

  // Twice in one file, and again with duplicates allowed.
  Write("twice.csv",
        "Author,Title,ISBN\r\nDoe,One,0-306-40615-2\r\nDoe,Two,9780306406157\r\n"
        "doe,\"one.\",\r\nRoe,Three,\r\n");
  // 0-306-40615-2 and 9780306406157 are one ISBN in its two forms, so the second row is a
  // duplicate despite its title. The third has no ISBN and matches the first by author and title,
  // apart from case and the full stop. Doe's One and Roe's Three remain.
  r = Run("import csv ../twice.csv", "t");
  EXPECT_NE(r.output.find("Added 2 books.\nTwice in the file, skipped: 2\n"), std::string::npos)
      << r.output;
  r = Run("import csv ../twice.csv --allow-duplicates", "t");
  EXPECT_NE(r.output.find("Added 4 books.\n"), std::string::npos) << r.output;
  // Two books from the first run and all four rows from the second.
  EXPECT_EQ(Records(dir / "t" / "FO.DBF").size(), 6u);

  // A file of books read as a spreadsheet when told so: its columns by their names alone.
  r = Run("import csv " + Quote(kData + "/goodreads.csv") + " --layout generic --dry-run", "g");
  // The same file is recognised as a Goodreads export when no layout is named, so the option has
  // to override that.
  EXPECT_NE(r.output.find("Read as a spreadsheet (columns by name)\n"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("  Author l-f                   ignored\n"), std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace e2e
