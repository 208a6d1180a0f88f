// Name lookup without regard to case in a real temporary directory, and File's I/O and codes.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/fifo.h"
#include "support/sandbox.h"

namespace platform {
namespace {

// Checks name lookup and file I/O in a real temporary directory, where names match without regard
// to case but keep their spelling on the disk. Tests lay out files with system calls and streams,
// so that spelling does not depend on the code being tested, then work through File and the free
// functions and compare numeric codes, 0 meaning success. Content opens a file anew, so it shows
// what another handle would see. Faults are queued with FailNthIo before the operation they should
// hit and are cleared after each test of the fixture.
class FilesTest : public ::testing::Test {
 protected:
  // A fault that was queued but never reached would otherwise strike an operation of the next
  // test.
  void TearDown() override { ClearIoFaults(); }

  std::string At(const std::string& rel) const { return root_ + "/" + rel; }
  // Creates one level, so a parent such as Data has to be made before Data/Sub.Dir. The ASSERT
  // returns from this helper and not from the test that called it.
  void MakeDir(const std::string& rel) const { ASSERT_EQ(mkdir(At(rel).c_str(), 0755), 0); }
  // Uses the spelling exactly as given and empties a file that exists, which lets a loop restore
  // the same file for each round.
  void MakeFile(const std::string& rel, const std::string& content) const {
    std::ofstream(At(rel)) << content;
  }
  // Goes through the case-blind lookup and reads at most 64 bytes, so it suits short contents. The
  // marker text keeps a file that cannot be opened apart from an empty one.
  static std::string Content(const std::string& name) {
    File f;
    if (f.Open(name, File::Mode::kRead) != 0) return "<not opened>";
    char buf[64];
    size_t got = 0;
    f.ReadAt(0, buf, sizeof buf, &got);
    return std::string(buf, got);
  }

  test_support::Sandbox sandbox_{"files", test_support::Sandbox::Cd::kStay};
  // Refers to the directory name held by sandbox_, which therefore has to be declared first.
  const std::string& root_ = sandbox_.dir();
};

TEST_F(FilesTest, ExactSpellingWinsOverOtherCaseVariants) {
  MakeFile("FO.DBF", "upper");
  MakeFile("fo.dbf", "lower");
  MakeFile("Fo.dbf", "mixed");
  struct Case {
    const char* asked;
    const char* found;
  } cases[] = {
      {"FO.DBF", "FO.DBF"},  // exact
      {"fo.dbf", "fo.dbf"},  // exact
      {"Fo.dbf", "Fo.dbf"},  // exact
      {"fO.DbF", "FO.DBF"},  // no exact spelling: the first in byte order
  };
  for (const Case& c : cases) {
    // With no exact match the capitals win, because F and O come before f and o in byte order:
    // FO.DBF sorts ahead of Fo.dbf, and that ahead of fo.dbf.
    EXPECT_EQ(ResolvePath(At(c.asked)), At(c.found)) << c.asked;
  }
  EXPECT_EQ(Content(At("fo.dbf")), "lower");
  EXPECT_EQ(Content(At("fO.DbF")), "upper");
}

TEST_F(FilesTest, FileAndDirectoryOfTheSameNameAreToldApart) {
  MakeDir("book.dbf");
  MakeFile("BOOK.DBF", "the table");
  MakeDir("ONLY.DIR");

  // The exact spelling belongs to a directory here, yet a search for a file passes over it and
  // finds BOOK.DBF. The kind of entry counts before the spelling.
  EXPECT_TRUE(FileExists(At("book.dbf")));
  EXPECT_TRUE(DirectoryExists(At("BOOK.DBF")));
  EXPECT_EQ(Content(At("book.dbf")), "the table");

  EXPECT_FALSE(FileExists(At("only.dir")));
  EXPECT_TRUE(DirectoryExists(At("only.dir")));
  File f;
  // A name that exists just as a directory gives 5, access denied, and not 2 for a missing file.
  EXPECT_EQ(f.Open(At("only.dir"), File::Mode::kRead), 5);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(EraseFile(At("only.dir")), 5);
  EXPECT_TRUE(DirectoryExists(At("ONLY.DIR")));
}

TEST_F(FilesTest, NestedDirectoriesSeparatorsAndDrive) {
  MakeDir("Data");
  MakeDir("Data/Sub.Dir");
  MakeFile("Data/Sub.Dir/Book.dbf", "nested");
  std::string real = At("Data/Sub.Dir/Book.dbf");

  // Three ways to write one path: in capitals, with a drive letter and backslashes, and with a
  // doubled separator and a "." component. They must resolve to the same spelling on the disk.
  const std::string names[] = {
      At("DATA/SUB.DIR/BOOK.DBF"),
      "C:" + At("data\\sub.dir\\book.DBF"),
      At("data//Sub.Dir/./BOOK.dbf"),
  };
  for (const std::string& name : names) {
    EXPECT_EQ(ResolvePath(name), real) << name;
    EXPECT_TRUE(FileExists(name)) << name;
  }
  EXPECT_TRUE(DirectoryExists(At("DATA/sub.dir")));
}

TEST_F(FilesTest, NewFileGoesIntoTheRealDirectoryUnderTheGivenName) {
  MakeDir("Data");
  File f;
  ASSERT_EQ(f.Create(At("DATA/New.Ind")), 0);
  ASSERT_EQ(f.WriteAt(0, "x", 1), 0);
  f.Close();
  struct stat st;
  EXPECT_EQ(stat(At("Data/New.Ind").c_str(), &st), 0);
  // Checked with stat, which respects case: a second directory called DATA would show up here.
  EXPECT_NE(stat(At("DATA").c_str(), &st), 0);  // the directory keeps its spelling
  // Asked again in another case, the same file is found and not created twice.
  ASSERT_EQ(f.Create(At("data/NEW.IND")), 0);
  // path() reports the name as the disk spells it, not as the last call asked for it.
  EXPECT_EQ(f.path(), At("Data/New.Ind"));
}

// A dot in a directory name or after a drive letter must not pass for an extension: OUT.DIR/REPORT
// has none and gets .TXT. The name .. counts as having none either, so the extension is simply
// added to it, which gives ...TXT.
TEST_F(FilesTest, ExtensionsAreLookedForInTheLastComponentOnly) {
  struct Case {
    const char* name;
    const char* with_default;  // WithDefaultExtension(name, "TXT")
    const char* replaced;      // ReplaceExtension(name, "$01")
  } cases[] = {
      {"REPORT", "REPORT.TXT", "REPORT.$01"},
      {"REPORT.LST", "REPORT.LST", "REPORT.$01"},
      {"OUT.DIR/REPORT", "OUT.DIR/REPORT.TXT", "OUT.DIR/REPORT.$01"},
      {"OUT.DIR\\REPORT", "OUT.DIR\\REPORT.TXT", "OUT.DIR\\REPORT.$01"},
      {"C:REPORT", "C:REPORT.TXT", "C:REPORT.$01"},
      {"C:.A/B", "C:.A/B.TXT", "C:.A/B.$01"},
      {"a/b.c/d.e", "a/b.c/d.e", "a/b.c/d.$01"},
      {"../REPORT", "../REPORT.TXT", "../REPORT.$01"},
      {"..", "...TXT", "...$01"},
  };
  for (const Case& c : cases) {
    // A name has an extension exactly when the default leaves it unchanged, so one column of the
    // table checks both functions.
    EXPECT_EQ(HasExtension(c.name), c.with_default == std::string(c.name)) << c.name;
    EXPECT_EQ(WithDefaultExtension(c.name, "TXT"), c.with_default) << c.name;
    EXPECT_EQ(ReplaceExtension(c.name, "$01"), c.replaced) << c.name;
  }
}

TEST_F(FilesTest, WildcardsMatchWithoutRegardToCase) {
  MakeDir("Cat");
  for (const char* name : {"FOA.IND", "fos.ind", "FO.DBF", "Want.Ind", "README", "FOAB.IND"}) {
    MakeFile(std::string("Cat/") + name, "");
  }
  // A directory whose name fits *.ind but that is missing from the expected lists: the search
  // returns files alone.
  MakeDir("Cat/DIR.IND");
  struct Case {
    std::string pattern;
    // Listed in byte order, which puts fos.ind behind Want.Ind. The ? stands for exactly one
    // character, so FO?.IND leaves out FOAB.IND, and *.* also takes README, which has no dot. A
    // missing directory gives an empty list.
    std::vector<std::string> found;
  } cases[] = {
      {"CAT/*.ind", {"FOA.IND", "FOAB.IND", "Want.Ind", "fos.ind"}},
      {"cat\\FO?.IND", {"FOA.IND", "fos.ind"}},
      {"cat/*.*", {"FO.DBF", "FOA.IND", "FOAB.IND", "README", "Want.Ind", "fos.ind"}},
      {"cat/*", {"FO.DBF", "FOA.IND", "FOAB.IND", "README", "Want.Ind", "fos.ind"}},
      {"cat/f*a*.i?d", {"FOA.IND", "FOAB.IND"}},
      {"cat/*.DBT", {}},
      {"nodir/*.*", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected;
    // The results carry the directory as the disk spells it, Cat, whatever case the pattern used.
    for (const std::string& name : c.found) expected.push_back(At("Cat/" + name));
    EXPECT_EQ(FindFiles(At(c.pattern)), expected) << c.pattern;
  }
}

TEST_F(FilesTest, EraseRenameAndTheirCodes) {
  MakeDir("D");
  MakeFile("D/Old.Dbf", "old");
  MakeFile("D/Other.Dbf", "other");

  // The codes tell a missing file, 2, from a missing directory on the way to it, 3.
  EXPECT_EQ(EraseFile(At("d/missing.dbf")), 2);
  EXPECT_EQ(EraseFile(At("nodir/x.dbf")), 3);
  EXPECT_EQ(RenameFile(At("d/missing.dbf"), At("d/x.dbf")), 2);
  // D/OTHER.DBF does not exist in that spelling, but Other.Dbf does, so the target counts as
  // taken. The system's own rename would have left two files that differ in case alone.
  EXPECT_EQ(RenameFile(At("d/old.dbf"), At("D/OTHER.DBF")), 5);  // never replaces a file
  EXPECT_EQ(Content(At("d/other.dbf")), "other");
  EXPECT_EQ(RenameFile(At("d/old.dbf"), At("D/OLD.DBF")), 0);  // itself in another case

  EXPECT_EQ(RenameFile(At("d/OLD.DBF"), At("d/New.Dbf")), 0);
  EXPECT_EQ(Content(At("D/new.dbf")), "old");
  EXPECT_FALSE(FileExists(At("d/old.dbf")));
  EXPECT_EQ(EraseFile(At("D/NEW.DBF")), 0);
  EXPECT_FALSE(FileExists(At("d/new.dbf")));
}

TEST_F(FilesTest, ReplaceFileRenamesOverAnExistingFile) {
  MakeDir("D");
  MakeDir("D/SUB");
  MakeFile("D/Table.Dbf", "old table");
  MakeFile("D/table.$00", "packed");
  MakeFile("D/work.$01", "work");

  EXPECT_EQ(ReplaceFile(At("d/missing.$00"), At("d/table.dbf")), 2);
  EXPECT_EQ(ReplaceFile(At("nodir/x.$00"), At("d/table.dbf")), 3);
  EXPECT_EQ(ReplaceFile(At("d/work.$01"), At("d/sub")), 5);  // never over a directory
  EXPECT_EQ(ReplaceFile(At("d/sub"), At("d/x.dbf")), 5);
  EXPECT_EQ(ReplaceFile(At("D/TABLE.$00"), At("D/TABLE.DBF")), 0);
  EXPECT_EQ(Content(At("D/Table.Dbf")), "packed");  // under the table's own spelling
  EXPECT_FALSE(FileExists(At("d/table.$00")));
  EXPECT_EQ(ReplaceFile(At("d/work.$01"), At("d/new.dbf")), 0);  // no target: a plain rename
  EXPECT_EQ(Content(At("D/NEW.DBF")), "work");
  EXPECT_EQ(ReplaceFile(At("d/new.dbf"), At("nodir/new.dbf")), 3);
  // The replacement failed because its target directory is missing, and the source must still be
  // there under its old name.
  EXPECT_EQ(Content(At("D/NEW.DBF")), "work");
}

// A file renamed over is let go without waiting: unmapped and closed at once to its owner, its
// descriptor closed by the system soon after, not kept.
TEST_F(FilesTest, AFileClosedInTheBackgroundIsLetGo) {
  MakeFile("OLD.DBF", std::string(8192, 'o'));
  MakeFile("NEW.$00", "new");
  File old;
  ASSERT_EQ(old.Open(At("OLD.DBF"), File::Mode::kReadWrite), 0);
  ASSERT_EQ(old.MapPrefix(4096), 0);
  // The old table loses its name here, but its data stays reachable through the descriptor and the
  // mapping that old still holds.
  ASSERT_EQ(ReplaceFile(At("NEW.$00"), At("OLD.DBF")), 0);
  // The count includes the entries . and .. and the descriptor opendir itself uses. They are the
  // same at each call, so the difference between two counts is what matters.
  auto open_descriptors = [] {
    int n = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
      while (readdir(dir) != nullptr) ++n;
      closedir(dir);
    }
    return n;
  };
  const int before = open_descriptors();
  old.CloseInBackground();
  EXPECT_FALSE(old.IsOpen());
  EXPECT_TRUE(old.Mapped().empty());
  int after = open_descriptors();
  // The descriptor is closed at some later moment, so the loop looks again every 10 ms, at most
  // 500 times, about five seconds, and stops as soon as the count drops.
  for (int waited = 0; after >= before && waited < 500; ++waited) {
    usleep(10000);
    after = open_descriptors();
  }
  EXPECT_EQ(after, before - 1);
  EXPECT_EQ(Content(At("OLD.DBF")), "new");
}

TEST_F(FilesTest, AMappingsReserveTakesInWhatTheFileGains) {
  MakeFile("G.DAT", "0123");
  File f;
  ASSERT_EQ(f.Open(At("g.dat"), File::Mode::kReadWrite), 0);
  // Maps four bytes and asks for room to grow, so that GrowMapped can widen the view later without
  // a new MapPrefix.
  ASSERT_EQ(f.MapPrefix(4, 8), 0);
  EXPECT_EQ(f.Mapped().size(), 4u);
  EXPECT_FALSE(f.GrowMapped(13));  // past the reserve
  // The write comes first, so the file holds eight bytes by the time the view is widened to them.
  ASSERT_EQ(f.WriteAt(4, "4567", 4), 0);
  ASSERT_TRUE(f.GrowMapped(8));
  ASSERT_EQ(f.Mapped().size(), 8u);
  EXPECT_EQ(f.Mapped()[5], '5');  // the write shows in the grown part
  f.Mapped()[6] = 'x';            // and a store there is in the file
  EXPECT_EQ(Content(At("G.DAT")), "012345x7");
  EXPECT_TRUE(f.GrowMapped(6));  // never shrinks
  EXPECT_EQ(f.Mapped().size(), 8u);
  File moved = std::move(f);
  // Mapping and reserve go with the move, so the object left behind has nothing to grow; after
  // Close the same holds for the new owner.
  EXPECT_FALSE(f.GrowMapped(8));
  EXPECT_EQ(moved.Close(), 0);
  EXPECT_FALSE(moved.GrowMapped(8));
}

TEST_F(FilesTest, AMappedPrefixIsTheFileItself) {
  MakeFile("M.DAT", "0123456789");
  File f;
  ASSERT_EQ(f.Open(At("m.dat"), File::Mode::kReadWrite), 0);
  // The file has ten bytes, so a prefix of eleven is refused with 13 and nothing stays mapped, not
  // even the part that would fit.
  EXPECT_EQ(f.MapPrefix(11), 13);  // more than the file holds
  EXPECT_TRUE(f.Mapped().empty());
  ASSERT_EQ(f.MapPrefix(4), 0);
  ASSERT_EQ(f.Mapped().size(), 4u);
  f.Mapped()[1] = 'x';
  EXPECT_EQ(Content(At("M.DAT")), "0x23456789");  // another handle reads the store at once
  ASSERT_EQ(f.WriteAt(2, "yz", 2), 0);
  EXPECT_EQ(f.Mapped()[2], 'y');  // and a write shows in the mapping

  // A process that dies right after its store leaves the byte in the file.
  pid_t pid = fork();
  if (pid == 0) {
    f.Mapped()[0] = 'D';
    // _exit ends the child without running destructors or exit handlers, which would otherwise
    // clean up the sandbox the parent still uses.
    _exit(0);
  }
  int status = 0;
  // The parent waits for the child to end, so the byte D is certain to be stored before the file
  // is read.
  waitpid(pid, &status, 0);
  EXPECT_EQ(Content(At("M.DAT")), "Dxyz456789");

  File moved = std::move(f);
  EXPECT_TRUE(f.Mapped().empty());
  EXPECT_EQ(moved.Mapped()[0], 'D');
  EXPECT_EQ(moved.Close(), 0);
  EXPECT_TRUE(moved.Mapped().empty());

  File ro;
  ASSERT_EQ(ro.Open(At("M.DAT"), File::Mode::kRead), 0);
  // A file opened for reading cannot be mapped and gives 5; the injected fault is queued
  // afterwards, so this code is the real one.
  EXPECT_EQ(ro.MapPrefix(4), 5);
  FailNthIo(IoKind::kMap, 1, 31);
  ASSERT_EQ(moved.Open(At("M.DAT"), File::Mode::kReadWrite), 0);
  EXPECT_EQ(moved.MapPrefix(4), 31);
  // The fault hit one call, and the failed attempt leaves the file fit for another.
  EXPECT_EQ(moved.MapPrefix(4), 0);
}

TEST_F(FilesTest, SameFileByDeviceAndInode) {
  MakeDir("D");
  MakeFile("D/A.DBF", "a");
  MakeFile("D/B.DBF", "b");
  // A hard link gives one file two names, which no comparison of paths could recognise.
  ASSERT_EQ(link(At("D/A.DBF").c_str(), At("D/LINK.DBF").c_str()), 0);
  EXPECT_TRUE(SameFile(At("d/a.dbf"), At("D/./A.DBF")));
  EXPECT_TRUE(SameFile(At("d/a.dbf"), At("d/link.dbf")));
  EXPECT_FALSE(SameFile(At("d/a.dbf"), At("d/b.dbf")));
  // A name that leads to no file is the same as nothing, and the answer is false, not an error.
  EXPECT_FALSE(SameFile(At("d/a.dbf"), At("d/missing.dbf")));
}

// Directories as the disk spells them (an upper-cased Unix path names no directory), the file's
// own name in capitals.
TEST_F(FilesTest, DisplayPathKeepsTheDirectoriesAndCapitalisesTheName) {
  MakeDir("Cat");
  MakeFile("Cat/fo.dbf", "");
  // The current directory belongs to the whole process, so it is saved here and restored at the
  // end. The checks in between are EXPECTs, which do not leave the test early.
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(At("Cat").c_str()), 0);
  EXPECT_EQ(DisplayPath("FO.DBF"), root_ + "/Cat/FO.DBF");
  // Starting in Cat, .. leads up to the sandbox and cat back down, so the name ends at the same
  // file; the directory is shown as Cat, as on the disk.
  EXPECT_EQ(DisplayPath("..\\cat\\.\\Fo.Dbf"), root_ + "/Cat/FO.DBF");
  EXPECT_EQ(DisplayPath("new.ind"), root_ + "/Cat/NEW.IND");
  // A directory that does not exist has no spelling on the disk, so it stays as typed.
  EXPECT_EQ(DisplayPath("missing/new.ind"), root_ + "/Cat/missing/NEW.IND");
  EXPECT_EQ(ResolvePath("FO.DBF"), "fo.dbf");  // relative names stay relative
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(FilesTest, PositionedReadsAndWrites) {
  File f;
  ASSERT_EQ(f.Create(At("T.DAT")), 0);
  ASSERT_EQ(f.WriteAt(0, "hello", 5), 0);
  ASSERT_EQ(f.WriteAt(10, "world", 5), 0);  // leaves a hole of zeros
  uint64_t size = 0;
  ASSERT_EQ(f.Size(&size), 0);
  EXPECT_EQ(size, 15u);

  char buf[32];
  size_t got = 0;
  // Asks for 32 bytes at offset 8 of a 15-byte file. The code is still 0, and got says 7: two
  // zeros of the hole at 8 and 9, then the five letters.
  ASSERT_EQ(f.ReadAt(8, buf, sizeof buf, &got), 0);  // short at end of file
  // The explicit length 7 is needed because the text begins with zero bytes, at which a plain C
  // string would end.
  EXPECT_EQ(std::string(buf, got), std::string("\0\0world", 7));
  ASSERT_EQ(f.ReadAt(100, buf, sizeof buf, &got), 0);
  EXPECT_EQ(got, 0u);

  ASSERT_EQ(f.Truncate(5), 0);
  ASSERT_EQ(f.Size(&size), 0);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(f.Commit(), 0);
  EXPECT_EQ(f.Close(), 0);
  // A closed file answers 6 to a second Close and to a write, where it could have reported success
  // for doing nothing.
  EXPECT_EQ(f.Close(), 6);
  EXPECT_EQ(f.WriteAt(0, "x", 1), 6);
}

TEST_F(FilesTest, OpenCodes) {
  MakeFile("RO.DBF", "r");
  File f;
  EXPECT_EQ(f.Open(At("missing.dbf"), File::Mode::kRead), 2);
  EXPECT_EQ(f.Open(At("nodir/missing.dbf"), File::Mode::kRead), 3);
  EXPECT_EQ(f.Open(At("RO.DBF/x"), File::Mode::kRead), 3);  // a file used as a directory
  // Lookup ignores case, so ro.dbf is taken by RO.DBF, though the system's own exclusive create
  // would have allowed the new spelling.
  EXPECT_EQ(f.CreateExclusive(At("ro.dbf")), 80);           // exists in another case
  EXPECT_EQ(Content(At("RO.DBF")), "r");
  EXPECT_EQ(f.CreateExclusive(At("NEW.DBF")), 0);

  if (geteuid() != 0) {  // root may write anything
    ASSERT_EQ(chmod(At("RO.DBF").c_str(), 0444), 0);
    File g;
    EXPECT_EQ(g.Open(At("RO.DBF"), File::Mode::kReadWrite), 5);
    // The refusal above concerned writing; reading the same file is allowed.
    EXPECT_EQ(g.Open(At("RO.DBF"), File::Mode::kRead), 0);
  }
}

// Reading takes regular files only, and finds that out without waiting: a FIFO with no writer
// would otherwise hold the open. Output may still go to a device.
TEST_F(FilesTest, ReadingOpensOnlyRegularFilesAndNeverWaits) {
  test_support::Fifo fifo(At("PIPE.DOC"));
  File f;
  EXPECT_EQ(f.Open(At("pipe.doc"), File::Mode::kRead), 5);
  EXPECT_FALSE(fifo.Released());
  EXPECT_EQ(f.Open("/dev/null", File::Mode::kRead), 5);
  EXPECT_FALSE(f.IsOpen());
  // The same device that is refused for reading alone opens for reading and writing, so reports
  // can be sent to it.
  EXPECT_EQ(f.Open("/dev/null", File::Mode::kReadWrite), 0);
  EXPECT_EQ(f.WriteAt(0, "x", 1), 0);
  MakeFile("PLAIN.DOC", "text");
  EXPECT_EQ(Content(At("PLAIN.DOC")), "text");
}

TEST_F(FilesTest, FullDiskIsAWriteError) {
  File f;
  if (f.Open("/dev/full", File::Mode::kReadWrite) != 0) GTEST_SKIP() << "no /dev/full";
  // 101 is the code that DosCodeFromErrno gives for ENOSPC, the error this device returns to each
  // write.
  EXPECT_EQ(f.WriteAt(0, "x", 1), 101);
  EXPECT_EQ(f.Commit(), 0);  // a device keeps nothing to commit
}

TEST_F(FilesTest, SecondExclusiveLockIsASharingViolation) {
  File a, b;
  ASSERT_EQ(a.Create(At("L.DBF")), 0);
  ASSERT_EQ(b.Open(At("l.dbf"), File::Mode::kReadWrite), 0);
  EXPECT_EQ(a.LockExclusive(), 0);
  // Both files belong to one process, so the refusal shows that the lock is held by the open file
  // and not by the process.
  EXPECT_EQ(b.LockExclusive(), 32);
  // Closing gives the lock up, with no separate unlock, and b can take it next.
  a.Close();
  EXPECT_EQ(b.LockExclusive(), 0);
}

TEST_F(FilesTest, FilesAreClosedOnExec) {
  File f;
  ASSERT_EQ(f.Create(At("EXEC.DBF")), 0);
  // Stays -1 if no descriptor leads to the file, which the ASSERT below reports instead of testing
  // the bits of a value that was never read.
  int flags = -1;
  DIR* d = opendir("/proc/self/fd");
  ASSERT_NE(d, nullptr);
  while (dirent* entry = readdir(d)) {
    char target[PATH_MAX];
    std::string link = std::string("/proc/self/fd/") + entry->d_name;
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    // readlink adds no closing zero byte, so the text is built with the returned length.
    if (n > 0 && std::string(target, n) == At("EXEC.DBF"))
      flags = fcntl(atoi(entry->d_name), F_GETFD);
  }
  closedir(d);
  ASSERT_NE(flags, -1);
  EXPECT_TRUE(flags & FD_CLOEXEC);
}

TEST_F(FilesTest, FailNthIoFailsExactlyThatOperationOnce) {
  File f;
  ASSERT_EQ(f.Create(At("F.DAT")), 0);
  // Counts from this call on: the first write passes, the second fails with 101 and the third
  // passes again.
  FailNthIo(IoKind::kWrite, 2, 101);
  EXPECT_EQ(f.WriteAt(0, "a", 1), 0);
  EXPECT_EQ(f.WriteAt(1, "b", 1), 101);
  EXPECT_EQ(f.WriteAt(2, "c", 1), 0);
  uint64_t size = 0;
  f.Size(&size);
  // The third write at offset 2 makes the size 3, and offset 1 was never filled, so it reads as
  // zero below.
  EXPECT_EQ(size, 3u);  // the failed write moved no bytes: a hole at 1

  FailNthIo(IoKind::kRead, 1, 100);
  char buf[3];
  // Preset to 7 to show that a failed read sets the count to 0 and does not leave the old value
  // behind.
  size_t got = 7;
  EXPECT_EQ(f.ReadAt(0, buf, 3, &got), 100);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(f.ReadAt(0, buf, 3, &got), 0);
  EXPECT_EQ(std::string(buf, got), std::string("a\0c", 3));

  FailNthIo(IoKind::kWrite, 1, 101);
  // A count of 0 withdraws the fault just queued, so the write that follows succeeds.
  FailNthIo(IoKind::kWrite, 0, 0);
  EXPECT_EQ(f.WriteAt(0, "z", 1), 0);
}

// Each kind of operation fails once with the given code and leaves the files as they were; the
// same operation then succeeds.
TEST_F(FilesTest, FailNthIoFailsEveryKindOfOperationWithoutEffect) {
  struct Case {
    IoKind kind;
    const char* name;
    // Runs the operation on the file F.DAT ("abc", opened for writing in f); returns its code.
    int (*run)(File& f, const std::string& root);
  } cases[] = {
      {IoKind::kOpen, "Open",
       [](File&, const std::string& root) {
         File g;
         int rc = g.Open(root + "/f.dat", File::Mode::kRead);
         // Also checks that the object is open exactly when the code is 0; otherwise it returns
         // -1, which matches neither expected value.
         return g.IsOpen() == (rc == 0) ? rc : -1;
       }},
      {IoKind::kCreate, "Create",
       [](File&, const std::string& root) {
         File g;
         return g.Create(root + "/F.DAT");
       }},
      {IoKind::kCreate, "CreateExclusive",
       [](File&, const std::string& root) {
         File g;
         return g.CreateExclusive(root + "/NEW.DAT");
       }},
      {IoKind::kSize, "Size",
       [](File& f, const std::string&) {
         uint64_t size = 0;
         return f.Size(&size);
       }},
      {IoKind::kTruncate, "Truncate", [](File& f, const std::string&) { return f.Truncate(1); }},
      {IoKind::kCommit, "Commit", [](File& f, const std::string&) { return f.Commit(); }},
      {IoKind::kClose, "Close", [](File& f, const std::string&) { return f.Close(); }},
      {IoKind::kErase, "EraseFile",
       [](File&, const std::string& root) { return EraseFile(root + "/F.DAT"); }},
      {IoKind::kRename, "RenameFile",
       [](File&, const std::string& root) { return RenameFile(root + "/F.DAT", root + "/G.DAT"); }},
      {IoKind::kRename, "ReplaceFile",
       [](File&, const std::string& root) {
         return ReplaceFile(root + "/F.DAT", root + "/OLD.DAT");
       }},
      {IoKind::kFind, "FindFiles",
       [](File&, const std::string& root) {
         size_t found = FindFiles(root + "/*.DAT").size();  // a failed search finds nothing
         // FindFiles has no code to return, so its result is translated: nothing found stands for
         // the injected 29, the two files F.DAT and OLD.DAT for 0, and any other number for -1.
         return found == 0 ? 29 : found == 2 ? 0 : -1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The successful run of the round before may have emptied, erased or renamed these files, so
    // both are written afresh.
    MakeFile("F.DAT", "abc");
    MakeFile("OLD.DAT", "old");
    // Left over from successful renames and creates, these names would make RenameFile or
    // CreateExclusive fail on their own account.
    std::remove(At("G.DAT").c_str());
    std::remove(At("NEW.DAT").c_str());
    File f;
    ASSERT_EQ(f.Open(At("F.DAT"), File::Mode::kReadWrite), 0);
    // Queued after f is open, so that an open fault hits the operation under test and not this
    // preparation.
    FailNthIo(c.kind, 1, 29);
    EXPECT_EQ(c.run(f, root_), 29);
    EXPECT_EQ(Content(At("F.DAT")), "abc");
    EXPECT_EQ(Content(At("OLD.DAT")), "old");
    EXPECT_FALSE(FileExists(At("G.DAT")));
    EXPECT_FALSE(FileExists(At("NEW.DAT")));
    if (c.kind == IoKind::kClose) {
      EXPECT_FALSE(f.IsOpen());  // the descriptor is let go all the same
      // Opened again so that the second run has a file to close; without it that Close would give
      // 6.
      ASSERT_EQ(f.Open(At("F.DAT"), File::Mode::kReadWrite), 0);
    }
    EXPECT_EQ(c.run(f, root_), 0);
  }
}

// A failed lock takes none: another descriptor of the file can take it.
TEST_F(FilesTest, FailNthIoFailsALockWithoutTakingIt) {
  MakeFile("T.DBF", "x");
  File first, second;
  ASSERT_EQ(first.Open(At("T.DBF"), File::Mode::kReadWrite), 0);
  ASSERT_EQ(second.Open(At("T.DBF"), File::Mode::kReadWrite), 0);
  FailNthIo(IoKind::kLock, 1, 5);
  EXPECT_EQ(first.LockExclusive(), 5);
  EXPECT_EQ(second.LockExclusive(), 0);
  // The lock is now held by second, so first gets the sharing code 32 and no longer the injected
  // 5.
  EXPECT_EQ(first.LockExclusive(), 32);
}

// Several system errors share one code: EACCES, EPERM and EISDIR give 5, EMFILE and ENFILE give 4.
// A caller that sees the code alone cannot tell them apart.
TEST(DosCodes, ErrnoMapsToTheErrorTable) {
  struct Case {
    int err;
    int code;
  } cases[] = {
      {ENOENT, 2},   {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5},
      {EPERM, 5},    {EISDIR, 5},  {EBADF, 6},  {EROFS, 19}, {EWOULDBLOCK, 32},
      {ENOSPC, 101}, {EIO, 31},    {EXDEV, 17}, {ENOMEM, 8}, {EEXIST, 80},
  };
  for (const Case& c : cases) EXPECT_EQ(DosCodeFromErrno(c.err), c.code) << c.err;
}

}  // namespace
}  // namespace platform
