// Archives written, compared and unpacked in a real temporary directory; hostile archives are
// made here with the library itself, and full disks by a file size limit in a child process.
#include "archive/archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/sandbox.h"

namespace archives {
namespace {

using Names = std::vector<std::string>;

// 2027-01-04 12:00:00 UTC.
constexpr time_t kMtime = 1799064000;

// Bytes that compress somewhat, as a table's records do, without repeating in short cycles.
std::string Bytes(size_t n, uint32_t seed) {
  // Starts as all blanks, and about 6 in 16 are then replaced by pseudo-random bytes. The same
  // seed gives the same bytes, so a file can be written again exactly as it was.
  std::string s(n, ' ');
  for (size_t i = 0; i < n; ++i) {
    // The product wraps at 32 bits by design. Seed 7 steps to 3429651764, whose top four bits are
    // 12; that is not below 6, so the first byte stays a blank.
    seed = seed * 1103515245u + 12345u;
    if ((seed >> 28) < 6) s[i] = static_cast<char>(seed >> 16);
  }
  return s;
}

// Replaces the contents of an existing file. The stream is a temporary, so the bytes are flushed
// and the file closed before the next statement.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Keeps a missing file apart from an empty one, which matters because FO.DBT is empty on
  // purpose.
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Names ListDir(const std::string& dir) {
  Names names;
  DIR* d = opendir(dir.c_str());
  // A name no test expects, so a directory that has vanished does not pass for an empty one.
  if (d == nullptr) return {"<no directory>"};
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  // The system returns names in no fixed order; sorting lets a test compare them with a list
  // written in order.
  std::sort(names.begin(), names.end());
  return names;
}

// One entry of an archive made directly with the library.
struct Entry {
  std::string name;
  mode_t type = AE_IFREG;
  std::string data;
  std::string link;  // the symbolic link's target, or for a regular file the name it links to
};

// Builds entries as they are given, without the checks of the code under test. It returns void
// because the ASSERT macros need that, and a failed one leaves just this function, not the test
// that called it.
void MakeArchive(const std::string& path, const std::vector<Entry>& entries) {
  struct archive* a = archive_write_new();
  ASSERT_EQ(archive_write_set_format_pax_restricted(a), ARCHIVE_OK);
  ASSERT_EQ(archive_write_add_filter_gzip(a), ARCHIVE_OK);
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const Entry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, 0644);
    if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, e.link.c_str());
    // A hard link has no file type of its own here: it is a regular entry that carries a link
    // name, so the type alone does not tell it from a plain file.
    if (e.type == AE_IFREG && !e.link.empty()) archive_entry_set_hardlink(entry, e.link.c_str());
    if (e.type == AE_IFCHR) archive_entry_set_rdev(entry, makedev(1, 3));
    // The size goes into the header, so it must be set before the header is written; the library
    // takes no more data than was declared. Links, directories and devices have none and get 0.
    archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size()));
    ASSERT_EQ(archive_write_header(a, entry), ARCHIVE_OK) << e.name;
    if (!e.data.empty()) {
      ASSERT_EQ(archive_write_data(a, e.data.data(), e.data.size()),
                static_cast<la_ssize_t>(e.data.size()));
    }
    archive_entry_free(entry);
  }
  // Closed separately from the free so that an error in writing out the last blocks is seen.
  ASSERT_EQ(archive_write_close(a), ARCHIVE_OK);
  archive_write_free(a);
}

// Runs work in a child process whose files may grow to limit bytes, with SIGXFSZ ignored as the
// program ignores it; returns the error text the work gave.
template <typename Work>
std::string UnderFileSizeLimit(rlim_t limit, Work work) {
  // The pipe carries the error text back, since nothing the child changes in its own memory
  // reaches the parent.
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "<no pipe>";
  pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    // The signal would by default kill the process at the first write past the limit. When it is
    // ignored, the write fails with EFBIG and the code under test can report it.
    signal(SIGXFSZ, SIG_IGN);
    // Both the soft and the hard limit are lowered. An ordinary process cannot raise the hard one
    // again, which is one reason for doing this in a child.
    rlimit rl{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(2);
    std::string error = work();
    ssize_t written = write(pipe_fds[1], error.data(), error.size());
    // _exit ends the child without running destructors or exit handlers, so it neither tears down
    // the fixture it shares with the parent nor goes on with the remaining tests.
    _exit(written == static_cast<ssize_t>(error.size()) ? 0 : 3);
  }
  // While the parent holds a write end open, its read never meets the end of the data and the loop
  // below would wait for ever.
  close(pipe_fds[1]);
  std::string error;
  char buf[512];
  for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;) error.append(buf, n);
  close(pipe_fds[0]);
  int status = 0;
  // Waits after the pipe is drained, so a child with a long text is not left blocked on a full
  // pipe while the parent waits for it.
  waitpid(pid, &status, 0);
  // A signal, or the exit codes 2 and 3 above, give a text that no test expects, so a broken child
  // is not taken for an empty error.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<child failed>";
  return error;
}

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare exact modes such as 0644, so the mask must not depend on who runs them. It
    // belongs to the whole process, hence the restore in TearDown.
    old_umask_ = umask(022);
    ASSERT_EQ(mkdir(cat_.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(out_.c_str(), 0755), 0);
    MakeCatalogue();
  }
  void TearDown() override { umask(old_umask_); }

  // A large table, an empty memo file and a small settings file with its own mode.
  void MakeCatalogue() {
    // The odd 17 bytes keep the size off a multiple of tar's 512-byte block, so the padding after
    // the data is exercised too.
    WriteFile(cat_ + "/FO.DBF", Bytes(3 * 1024 * 1024 + 17, 7));
    WriteFile(cat_ + "/FO.DBT", "");
    WriteFile(cat_ + "/FO.CFG", "COLOR=1\r\nPRINTER=LPT1\r\n");
    chmod((cat_ + "/FO.CFG").c_str(), 0640);
    timespec times[2] = {{kMtime, 0}, {kMtime, 0}};
    // Set after the contents are written, since writing moves the modification time to the
    // present.
    utimensat(AT_FDCWD, (cat_ + "/FO.DBF").c_str(), times, 0);
  }

  // Must stay ahead of the paths below: members are initialised in the order they are declared,
  // and root_ asks sandbox_ for its directory.
  test_support::Sandbox sandbox_{"archive", test_support::Sandbox::Cd::kStay};
  const std::string root_ = sandbox_.dir();
  const std::string cat_ = root_ + "/cat";
  const std::string out_ = root_ + "/out";
  const std::string archive_ = root_ + "/CAT.tar.gz";
  const Names names_ = {"FO.DBF", "FO.DBT", "FO.CFG"};
  mode_t old_umask_ = 0;
};

TEST_F(ArchiveTest, AWrittenArchiveVerifiesAndUnpacksToTheSameFiles) {
  ASSERT_EQ(WriteArchive(archive_, cat_, names_).error, "");
  EXPECT_EQ(ListDir(root_), (Names{"CAT.tar.gz", "cat", "out"}));  // no temporary file left
  struct stat st;
  ASSERT_EQ(stat(archive_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(VerifyArchive(archive_, cat_, names_).error, "");

  // The usual tools read it: a gzip-compressed tar with the plain names, in order.
  FILE* tar = popen(("tar tzf " + archive_ + " 2>&1").c_str(), "r");
  ASSERT_NE(tar, nullptr);
  std::string listed;
  char buf[256];
  for (size_t n; (n = fread(buf, 1, sizeof buf, tar)) > 0;) listed.append(buf, n);
  // Messages of tar go into the same text, so a warning would spoil the comparison of the listing
  // below even if tar ended with 0.
  EXPECT_EQ(pclose(tar), 0);
  EXPECT_EQ(listed, "FO.DBF\nFO.DBT\nFO.CFG\n");

  // The leftover name shows that a successful call replaces the list and does not append to it.
  Names extracted = {"stale"};
  ASSERT_EQ(ExtractInto(archive_, out_, &extracted).error, "");
  // The names come back in archive order, with FO.CFG last, whereas ListDir sorts them.
  EXPECT_EQ(extracted, names_);
  EXPECT_EQ(ListDir(out_), (Names{"FO.CFG", "FO.DBF", "FO.DBT"}));
  for (const std::string& name : names_) {
    EXPECT_EQ(ReadBytes(out_ + "/" + name), ReadBytes(cat_ + "/" + name)) << name;
  }
  EXPECT_EQ(ReadBytes(out_ + "/FO.DBF").size(), 3u * 1024 * 1024 + 17);
  EXPECT_EQ(ReadBytes(out_ + "/FO.DBT"), "");
  ASSERT_EQ(stat((out_ + "/FO.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_EQ(stat((out_ + "/FO.DBF").c_str(), &st), 0);
  // The time comes from the archive; a file left with the time of unpacking would fail here.
  EXPECT_EQ(st.st_mtime, kMtime);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A failed write leaves no temporary file, and the archive's name as it was.
TEST_F(ArchiveTest, AWriteThatCannotBeDoneLeavesNothingBehind) {
  // These extras lie inside cat_, so the listing of root_ below still shows just the two
  // directories.
  ASSERT_EQ(mkdir((cat_ + "/SUB").c_str(), 0755), 0);
  ASSERT_EQ(symlink("FO.DBF", (cat_ + "/LINK.DBF").c_str()), 0);
  // In two of the rows a good FO.DBF precedes the bad name, so the refusal must cover the whole
  // list. LINK.DBF leads to a regular file, which means the link itself has to be examined and not
  // its target.
  struct Case {
    const char* what;
    std::string archive;
    std::string dir;
    Names names;
    std::string error;
  } cases[] = {
      {"missing file",
       archive_,
       cat_,
       {"FO.DBF", "GONE.DBF"},
       cat_ + "/GONE.DBF: No such file or directory"},
      {"directory", archive_, cat_, {"SUB"}, cat_ + "/SUB: not a regular file"},
      {"symbolic link",
       archive_,
       cat_,
       {"FO.DBF", "LINK.DBF"},
       cat_ + "/LINK.DBF: not a regular file"},
      {"name with a directory",
       archive_,
       cat_,
       {"SUB/FO.DBF"},
       archive_ + ": SUB/FO.DBF is not a plain file name"},
      {"name twice",
       archive_,
       cat_,
       {"FO.DBF", "FO.CFG", "FO.DBF"},
       archive_ + ": FO.DBF appears twice"},
      {"no such directory", root_ + "/none/CAT.tar.gz", cat_, names_,
       root_ + "/none/CAT.tar.gz: No such file or directory"},
      // The system's files of a process say they hold 0 bytes and hold more: only the
      // comparison before the rename can tell that the archive is not the file.
      {"file larger than its size",
       archive_,
       "/proc/self",
       {"status"},
       archive_ + ": status differs from /proc/self/status"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WriteArchive(c.archive, c.dir, c.names).error, c.error);
    // Neither the archive nor a temporary file under another name may be left in the directory.
    EXPECT_EQ(ListDir(root_), (Names{"cat", "out"}));
  }
  // With a file already under the name, a failed write must leave its contents alone, not merely
  // keep the name.
  WriteFile(archive_, "the old backup");
  EXPECT_EQ(WriteArchive(archive_, cat_, {"GONE.DBF"}).error,
            cat_ + "/GONE.DBF: No such file or directory");
  EXPECT_EQ(ListDir(root_), (Names{"CAT.tar.gz", "cat", "out"}));
  EXPECT_EQ(ReadBytes(archive_), "the old backup");
}

// A disk that fills up midway: the system refuses writes past the limit with EFBIG.
TEST_F(ArchiveTest, AFullDiskLeavesNoArchiveUnderTheName) {
  // About three eighths of the 2 MiB are pseudo-random, so even compressed the file goes well
  // beyond the 256 KiB allowed below.
  WriteFile(cat_ + "/NOISE.DBF", Bytes(2 * 1024 * 1024, 11));
  for (const char* before : {"", "the old backup"}) {
    SCOPED_TRACE(before);
    // Clears what the round before may have left. In the first round there is nothing to remove
    // and the failure does not matter.
    unlink(archive_.c_str());
    if (*before != '\0') WriteFile(archive_, before);
    // The child works in the same directory, so the parent can look afterwards at what the failed
    // write left there. The small FO.CFG goes first, so the limit is met in the data of a later
    // file.
    std::string error = UnderFileSizeLimit(256 * 1024, [&] {
      return WriteArchive(archive_, cat_, {"FO.CFG", "NOISE.DBF", "FO.DBF"}).error;
    });
    EXPECT_EQ(error, archive_ + ": File too large");
    if (*before == '\0') {
      EXPECT_EQ(ListDir(root_), (Names{"cat", "out"}));
    } else {
      EXPECT_EQ(ListDir(root_), (Names{"CAT.tar.gz", "cat", "out"}));
      EXPECT_EQ(ReadBytes(archive_), before);
    }
  }
}

TEST_F(ArchiveTest, VerifyFindsEveryDifference) {
  ASSERT_EQ(WriteArchive(archive_, cat_, names_).error, "");
  // Made after the archive, so the archive cannot hold it. It stays there for the remaining cases
  // without harm, as the comparison covers the names passed in and not the whole directory.
  WriteFile(cat_ + "/FO.NEW", "new");
  // Each row changes the catalogue or the list of names, never the archive. The first overwrites a
  // byte at 2 MiB + 5, leaving the size as it was, so the contents have to be compared that far.
  // The second adds one byte to the 23 of FO.CFG, whose archived part still matches.
  struct Case {
    const char* what;
    void (*change)(const std::string& cat);
    Names names;
    std::string error;
  } cases[] = {
      {"one byte changed late in a large file",
       [](const std::string& cat) {
         std::fstream f(cat + "/FO.DBF", std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(2 * 1024 * 1024 + 5);
         f.put('\x7f');
       },
       {"FO.DBF", "FO.DBT", "FO.CFG"},
       archive_ + ": FO.DBF differs from " + cat_ + "/FO.DBF"},
      {"a byte more in a file",
       [](const std::string& cat) {
         std::ofstream(cat + "/FO.CFG", std::ios::app | std::ios::binary) << 'x';
       },
       {"FO.DBF", "FO.DBT", "FO.CFG"},
       archive_ + ": FO.CFG differs from " + cat_ + "/FO.CFG"},
      {"an empty file no longer empty",
       [](const std::string& cat) { WriteFile(cat + "/FO.DBT", "memo"); },
       {"FO.DBF", "FO.DBT", "FO.CFG"},
       archive_ + ": FO.DBT differs from " + cat_ + "/FO.DBT"},
      {"an entry more than the files",
       [](const std::string&) {},
       {"FO.DBF", "FO.CFG"},
       archive_ + ": holds FO.DBT, not one of the files"},
      {"a file the archive lacks",
       [](const std::string&) {},
       {"FO.DBF", "FO.DBT", "FO.CFG", "FO.NEW"},
       archive_ + ": lacks FO.NEW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the change of the case before, so the error can come from this case alone.
    MakeCatalogue();
    c.change(cat_);
    EXPECT_EQ(VerifyArchive(archive_, cat_, c.names).error, c.error);
  }
  MakeCatalogue();
  // The same archive verifies again once the files are back, so the errors above came from the
  // changes and not from the archive.
  EXPECT_EQ(VerifyArchive(archive_, cat_, names_).error, "");
}

TEST_F(ArchiveTest, ExtractWritesOnlyIntoAnEmptyDirectory) {
  ASSERT_EQ(WriteArchive(archive_, cat_, names_).error, "");
  WriteFile(out_ + "/KEEP.TXT", "mine");
  Names extracted;
  EXPECT_EQ(ExtractInto(archive_, out_, &extracted).error, out_ + ": not empty");
  EXPECT_EQ(ListDir(out_), (Names{"KEEP.TXT"}));
  EXPECT_EQ(ReadBytes(out_ + "/KEEP.TXT"), "mine");
  // The target directory has to exist already; it is not created on demand.
  EXPECT_EQ(ExtractInto(archive_, root_ + "/none", &extracted).error,
            root_ + "/none: No such file or directory");
  // Here both the archive and the directory are missing, and the error names the directory: it is
  // checked before the archive is opened. The path appears in the message just as it was passed.
  EXPECT_EQ(ExtractInto(root_ + "/NONE.tar.gz", cat_ + "/../out2", &extracted).error,
            cat_ + "/../out2: No such file or directory");
  EXPECT_TRUE(extracted.empty());
}

// Every entry is checked before the first file is made, so a harmless entry ahead of the bad
// one is not unpacked either.
TEST_F(ArchiveTest, ExtractRefusesEntriesThatAreNotPlainFiles) {
  const std::string a = root_ + "/BAD.tar.gz";
  // The duplicate row repeats the name of the harmless entry placed ahead of it. The hard link
  // points to that same entry and is still refused. The directory is stored as "sub/", so it fails
  // on its name before its type is looked at.
  struct Case {
    Entry bad;
    std::string error;
  } cases[] = {
      {{"../x", AE_IFREG, "escape", ""}, a + ": ../x leaves the directory"},
      {{"..", AE_IFREG, "escape", ""}, a + ": .. leaves the directory"},
      {{"/abs", AE_IFREG, "escape", ""}, a + ": /abs is an absolute name"},
      {{"sub/x", AE_IFREG, "nested", ""}, a + ": sub/x is not a plain file name"},
      {{"A.DBF", AE_IFREG, "again", ""}, a + ": A.DBF appears twice"},
      {{"link", AE_IFLNK, "", "/etc/passwd"}, a + ": link is not a regular file"},
      {{"hard", AE_IFREG, "", "A.DBF"}, a + ": hard is not a regular file"},
      {{"sub", AE_IFDIR, "", ""}, a + ": sub/ is not a plain file name"},
      {{"fifo", AE_IFIFO, "", ""}, a + ": fifo is not a regular file"},
      {{"null", AE_IFCHR, "", ""}, a + ": null is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad.name);
    MakeArchive(a, {{"A.DBF", AE_IFREG, "harmless", ""}, c.bad});
    Names extracted;
    EXPECT_EQ(ExtractInto(a, out_, &extracted).error, c.error);
    EXPECT_TRUE(extracted.empty());
    EXPECT_EQ(ListDir(out_), Names{});
  }
}

// The small files come first and are whole; the cut falls in the large one's data, which the
// listing reads through before anything is made.
TEST_F(ArchiveTest, ADamagedArchiveIsRefusedBeforeAnythingIsWritten) {
  // FO.DBF goes last because its data makes up nearly all of the archive, so a cut at half the
  // bytes is certain to fall within it.
  ASSERT_EQ(WriteArchive(archive_, cat_, {"FO.CFG", "FO.DBT", "FO.DBF"}).error, "");
  std::string whole = ReadBytes(archive_);
  const std::string cut = root_ + "/CUT.tar.gz";
  WriteFile(cut, whole.substr(0, whole.size() / 2));
  const std::string text = root_ + "/TEXT.tar.gz";
  WriteFile(text, "not an archive at all\n");
  // The 3146240 in the first message is the size of FO.DBF, 3145745 bytes, rounded up to whole
  // 512-byte blocks: 6145 of them, 495 bytes being padding.
  struct Case {
    std::string archive;
    std::string error;
  } cases[] = {
      {cut, cut + ": Truncated input file (needed 3146240 bytes, only 0 available)"},
      {text, text + ": Unrecognized archive format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    Names extracted;
    EXPECT_EQ(ExtractInto(c.archive, out_, &extracted).error, c.error);
    EXPECT_EQ(ListDir(out_), Names{});
  }
}

// A failure while the files are being made takes back the ones already made.
TEST_F(ArchiveTest, AnExtractThatFailsMidwayLeavesTheDirectoryEmpty) {
  WriteFile(cat_ + "/NOISE.DBF", Bytes(2 * 1024 * 1024, 11));
  // Written outside the limit, so the archive is complete and just the unpacking can fail.
  ASSERT_EQ(WriteArchive(archive_, cat_, {"FO.CFG", "FO.DBT", "NOISE.DBF"}).error, "");
  // FO.CFG with 23 bytes and the empty FO.DBT fit under the limit and are made first; NOISE.DBF
  // with 2 MiB does not. There is thus something to take back when the write fails.
  std::string error = UnderFileSizeLimit(256 * 1024, [&] {
    Names extracted;
    std::string e = ExtractInto(archive_, out_, &extracted).error;
    // The list exists only in the child, so it is judged there: if it held names, the text
    // returned would no longer match the expected error.
    return extracted.empty() ? e : "names given";
  });
  EXPECT_EQ(error, out_ + "/NOISE.DBF: File too large");
  EXPECT_EQ(ListDir(out_), Names{});
}

}  // namespace
}  // namespace archives
