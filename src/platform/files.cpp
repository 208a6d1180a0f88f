// DOS-style names on a case-sensitive file system, and positioned file I/O with DOS-style codes.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/io_codes.h"

namespace platform {
namespace {

#ifdef FOLIANTA_FAULT_INJECTION
// The injected failures of FailNthIo, one countdown per kind of operation.
constexpr int kIoKinds = static_cast<int>(IoKind::kFind) + 1;
// Both arrays are indexed by IoKind. A countdown of 0 means no failure is armed for that kind.
struct FaultState {
  int countdown[kIoKinds] = {};
  int code[kIoKinds] = {};
};
FaultState faults;

// Each call counts one operation of its kind. With a countdown of 3 the first two calls return 0,
// the third returns the code, and the countdown then rests at 0, so a failure strikes once until
// it is armed again.
int InjectedFault(IoKind kind) {
  int k = static_cast<int>(kind);
  if (faults.countdown[k] == 0) return 0;
  if (--faults.countdown[k] > 0) return 0;
  return faults.code[k];
}
#else
// Constantly 0, so the fault checks at the head of the operations cost nothing in a build without
// injection.
constexpr int InjectedFault(IoKind) {
  return 0;
}
#endif

// What a caller looks for, as against Kind, what stat finds. Kind::kOther is whatever exists and
// is not a directory, so devices and FIFOs count as files here; callers that need a regular file
// test for it themselves.
enum class Want { kAny, kFile, kDirectory };
enum class Kind { kNone, kDirectory, kOther };
enum class IoContext { kGeneral, kRead, kWrite };

// The context matters for EIO alone, which becomes a read, a write or a general error. Codes
// without a case of their own end as kGeneralFailure, so a nonzero errno is not taken for success.
int MapErrno(int err, IoContext context) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return io_code::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return io_code::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return io_code::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
      return io_code::kAccessDenied;
    case EBADF:
      return io_code::kInvalidHandle;
    case ENOMEM:
      return io_code::kNotEnoughMemory;
    case EINVAL:
      return io_code::kInvalidFunction;
    case EXDEV:
      return io_code::kRenameAcrossDrives;
    case EROFS:
      return io_code::kWriteProtected;
    // flock with LOCK_NB reports a lock held elsewhere this way, so LockExclusive returns a
    // sharing violation for it.
    case EWOULDBLOCK:
    case ETXTBSY:
      return io_code::kSharingViolation;
    case EEXIST:
      return io_code::kFileExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return io_code::kDiskWriteError;
    case EIO:
      if (context == IoContext::kRead) return io_code::kDiskReadError;
      if (context == IoContext::kWrite) return io_code::kDiskWriteError;
      return io_code::kGeneralFailure;
    default:
      return io_code::kGeneralFailure;
  }
}

// Folds ASCII letters only and leaves other bytes alone, so the result does not depend on the
// locale.
char FoldCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

struct SplitName {
  bool absolute = false;
  std::vector<std::string> parts;
};

// Separators unified to '/', a drive prefix dropped, empty and "." components skipped.
SplitName Split(const std::string& name) {
  // For example "C:\DATA\.\x.dbf" becomes absolute with the parts "DATA" and "x.dbf", while
  // "C:x.dbf" is relative with one part. A ".." is kept as a part.
  std::string s = name;
  std::replace(s.begin(), s.end(), '\\', '/');
  if (s.size() >= 2 && s[1] == ':' && FoldCase(s[0]) >= 'A' && FoldCase(s[0]) <= 'Z') {
    s.erase(0, 2);
  }
  SplitName split;
  split.absolute = !s.empty() && s[0] == '/';
  size_t start = 0;
  // The bound includes s.size() so that an empty name or a trailing separator gives one last empty
  // part, which is skipped; start then passes the end and the loop stops.
  while (start <= s.size()) {
    size_t end = s.find('/', start);
    if (end == std::string::npos) end = s.size();
    std::string part = s.substr(start, end - start);
    if (!part.empty() && part != ".") split.parts.push_back(std::move(part));
    start = end + 1;
  }
  return split;
}

std::string Join(const std::string& dir, const std::string& part) {
  // An empty dir stands for the current directory and adds no "./", and a root "/" gets no second
  // slash.
  if (dir.empty()) return part;
  if (dir.back() == '/') return dir + part;
  return dir + "/" + part;
}

Kind KindOf(const std::string& path) {
  struct stat st;
  // stat follows links, so a link counts as what it points to, and a link to nothing is kNone, as
  // is a path that may not be searched.
  if (stat(path.c_str(), &st) != 0) return Kind::kNone;
  return S_ISDIR(st.st_mode) ? Kind::kDirectory : Kind::kOther;
}

bool Fits(Kind kind, Want want) {
  if (kind == Kind::kNone) return false;
  if (want == Want::kFile) return kind == Kind::kOther;
  if (want == Want::kDirectory) return kind == Kind::kDirectory;
  return true;
}

// The entries of dir (the current directory when empty) that spell part in another case, sorted.
std::vector<std::string> CaseVariants(const std::string& dir, const std::string& part) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return names;
  while (dirent* entry = readdir(d)) {
    std::string_view entry_name = entry->d_name;
    // The exact spelling is left out because MatchComponent has already tried it.
    if (entry_name != part && EqualNoCase(entry_name, part)) names.emplace_back(entry_name);
  }
  closedir(d);
  // readdir gives no fixed order; sorting makes the choice among several variants the same on
  // every run. In byte order capitals come first, so "DATA" is preferred to "Data".
  std::sort(names.begin(), names.end());
  return names;
}

// The spelling of part inside dir: the exact spelling when it exists with the wanted kind, else
// the first case variant of that kind, else whatever exists, else part as given.
std::string MatchComponent(const std::string& dir, const std::string& part, Want want) {
  Kind exact = KindOf(Join(dir, part));
  if (Fits(exact, want)) return part;
  std::vector<std::string> variants = CaseVariants(dir, part);
  for (const std::string& variant : variants) {
    if (Fits(KindOf(Join(dir, variant)), want)) return variant;
  }
  // An exact name of the wrong kind is kept, so the later operation fails on the name the caller
  // gave. With no match at all the given spelling is returned, which is how a new file gets its
  // name.
  if (exact != Kind::kNone || variants.empty()) return part;
  return variants.front();
}

// The real path; empty for a name without components (the current directory).
std::string ResolveComponents(const std::string& name, Want want) {
  SplitName split = Split(name);
  std::string path = split.absolute ? "/" : "";
  for (size_t i = 0; i < split.parts.size(); ++i) {
    // Only the last component may be what the caller wants; those before it must lead on, so a
    // directory is preferred for them. With "DATA/cust.dbf" on disk, "data\CUST.DBF" resolves to
    // "DATA/cust.dbf", each step searching the directory already resolved.
    Want part_want = i + 1 == split.parts.size() ? want : Want::kDirectory;
    path = Join(path, MatchComponent(path, split.parts[i], part_want));
  }
  return path;
}

std::string Resolve(const std::string& name, Want want) {
  std::string path = ResolveComponents(name, want);
  // The result is never empty, which lets DisplayPath look at its first character without a test.
  return path.empty() ? "." : path;
}

std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  // Works on the text alone: "x" gives ".", "/x" gives "/", "a/x" gives "a".
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A missing file whose directory is missing too is "path not found", as DOS reports it.
int OpenFailure(const std::string& path, int err) {
  // ENOENT alone does not tell whether the file or its directory is missing, so the parent is
  // looked at again. The path must already be resolved, since KindOf does no case matching.
  if (err == ENOENT && KindOf(ParentOf(path)) != Kind::kDirectory) return io_code::kPathNotFound;
  return MapErrno(err, IoContext::kGeneral);
}

bool StatOf(const std::string& path, struct stat* st) {
  return stat(path.c_str(), st) == 0;
}

// '*' matches any run of characters, '?' one character, letters without regard to case.
bool WildMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // Remembers the latest '*' and lets it match nothing at first; resume is where the text
      // after it is tried.
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // On a mismatch the latest '*' takes one more character. For "A*C" and "abcxc" the star
      // first takes "b", and "C" meets the first "c"; with "x" left over it grows to "bcx", and
      // the last "c" completes the match.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Whatever remains of the pattern after trailing stars needs characters the name no longer has.
  return p == pattern.size();
}

}  // namespace

int DosCodeFromErrno(int err) {
  return MapErrno(err, IoContext::kGeneral);
}

std::string ResolvePath(const std::string& name) {
  // The last component is looked up as a file, so when a file and a directory differ only in case
  // the file is chosen unless the exact spelling is itself a file.
  return Resolve(name, Want::kFile);
}

std::string DisplayPath(const std::string& name) {
  std::string path = ResolvePath(name);
  if (path[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) path = Join(cwd, path);
  }
  std::vector<std::string> parts;
  // The loop's hidden reference to the parts member keeps the whole temporary SplitName alive, so
  // its strings can be moved out. A ".." removes the component before it in the text, without
  // following links, and at the root it has no effect.
  for (std::string& part : Split(path).parts) {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  // The file's own name as the caller spells it, in capitals; the directories as they are.
  SplitName given = Split(name);
  // In /home/u, "Cust.txt" found as "cust.txt" is shown as "/home/u/CUST.TXT". The comparison
  // fails when the name ends in "..", because the last part is then a directory the caller did not
  // spell.
  if (!parts.empty() && !given.parts.empty() && EqualNoCase(parts.back(), given.parts.back())) {
    parts.back() = given.parts.back();
    std::transform(parts.back().begin(), parts.back().end(), parts.back().begin(), FoldCase);
  }
  std::string display;
  for (const std::string& part : parts) display += "/" + part;
  if (display.empty()) display.push_back('/');
  return display;
}

size_t ExtensionDot(std::string_view name) {
  // Only the last component counts, so the dot in "a.b/report" is no extension. In "C:x" the
  // search starts after the drive prefix.
  size_t start = name.find_last_of("\\/");
  start = start == std::string_view::npos ? 0 : start + 1;
  if (start == 0 && name.size() >= 2 && name[1] == ':') start = 2;
  std::string_view last = name.substr(start);
  if (last == "." || last == "..") return std::string_view::npos;
  // The last dot decides, even as the first or last character: "REPORT." counts as having an
  // extension, so WithDefaultExtension leaves it unchanged.
  size_t dot = last.rfind('.');
  return dot == std::string_view::npos ? dot : start + dot;
}

bool HasExtension(std::string_view name) {
  return ExtensionDot(name) != std::string_view::npos;
}

std::string WithDefaultExtension(std::string_view name, std::string_view ext) {
  if (HasExtension(name)) return std::string(name);
  return std::string(name) + "." + std::string(ext);
}

std::string ReplaceExtension(std::string_view name, std::string_view ext) {
  // Only the last extension goes: "a.b.txt" with "bak" gives "a.b.bak". The new one is passed
  // without its dot.
  size_t dot = ExtensionDot(name);
  std::string stem(dot == std::string_view::npos ? name : name.substr(0, dot));
  return stem + "." + std::string(ext);
}

bool FileExists(const std::string& name) {
  struct stat st;
  return StatOf(Resolve(name, Want::kFile), &st) && S_ISREG(st.st_mode);
}

bool WritableFile(const std::string& name) {
  std::string path = Resolve(name, Want::kFile);
  struct stat st;
  if (!StatOf(path, &st) || !S_ISREG(st.st_mode)) return false;
  // access grants root writing whatever the mode bits say, so a file marked read-only for everyone
  // is refused here first.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return access(path.c_str(), W_OK) == 0;
}

bool DirectoryExists(const std::string& name) {
  struct stat st;
  return StatOf(Resolve(name, Want::kDirectory), &st) && S_ISDIR(st.st_mode);
}

std::string FinalPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  // realpath fails when a component does not exist; the path then comes back as given.
  if (real == nullptr) return path;
  std::string out = real;
  // realpath allocates its result with malloc when given no buffer, so it must be released with
  // free.
  free(real);
  return out;
}

bool DanglingLink(const std::string& name, std::string* target) {
  std::string path = Resolve(name, Want::kFile);
  struct stat st;
  // lstat sees the link itself and stat what it leads to; the link dangles when the first succeeds
  // and the second fails. The target is left unchanged on a false return.
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || stat(path.c_str(), &st) == 0) {
    return false;
  }
  char buf[4096];
  ssize_t n = readlink(path.c_str(), buf, sizeof buf);
  // readlink does not end the text with a null, so the returned length sets the size; a failed
  // read gives an empty target.
  target->assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
  return true;
}

int EraseFile(const std::string& name) {
  if (int fault = InjectedFault(IoKind::kErase)) return fault;
  std::string path = Resolve(name, Want::kFile);
  // KindOf follows links, so a link to a directory is refused too, while for a link to a file
  // unlink removes the link and not the file.
  if (KindOf(path) == Kind::kDirectory) return io_code::kAccessDenied;
  if (unlink(path.c_str()) != 0) return OpenFailure(path, errno);
  return 0;
}

int RenameFile(const std::string& from, const std::string& to) {
  if (int fault = InjectedFault(IoKind::kRename)) return fault;
  std::string source = Resolve(from, Want::kFile);
  std::string target = Resolve(to, Want::kFile);
  if (KindOf(source) == Kind::kNone) return OpenFailure(source, ENOENT);
  // An existing target is never overwritten. When the two names differ only in case, the target
  // resolves to the source itself; that counts as success, and the file keeps its spelling on
  // disk.
  if (KindOf(target) != Kind::kNone) return SameFile(source, target) ? 0 : io_code::kAccessDenied;
  if (rename(source.c_str(), target.c_str()) != 0) return OpenFailure(target, errno);
  return 0;
}

int ReplaceFile(const std::string& from, const std::string& to) {
  if (int fault = InjectedFault(IoKind::kRename)) return fault;
  std::string source = Resolve(from, Want::kFile);
  std::string target = Resolve(to, Want::kFile);
  if (KindOf(source) == Kind::kNone) return OpenFailure(source, ENOENT);
  if (KindOf(source) == Kind::kDirectory || KindOf(target) == Kind::kDirectory)
    return io_code::kAccessDenied;
  // Unlike RenameFile, an existing target file is replaced. rename does this in one step, so the
  // target name refers to either the old or the new file at any moment.
  if (rename(source.c_str(), target.c_str()) != 0) return OpenFailure(target, errno);
  return 0;
}

int ChangeDirectory(const std::string& dir) {
  return chdir(ResolvePath(dir).c_str()) == 0 ? 0 : MapErrno(errno, IoContext::kGeneral);
}

bool LockedByAnother(const std::string& name) {
  struct stat st;
  if (stat(ResolvePath(name).c_str(), &st) != 0) return false;
  std::ifstream locks("/proc/locks");
  std::string line;
  // "1: FLOCK  ADVISORY  WRITE 4242 fd:01:123456 0 EOF": the device in hex, the inode in decimal.
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, pid, where;
    fields >> number >> kind >> advisory >> access >> pid >> where;
    // Only flock locks count, the kind LockExclusive takes. The line of a waiter has "->" in this
    // field and is skipped as well.
    if (kind != "FLOCK") continue;
    unsigned major_dev = 0, minor_dev = 0;
    unsigned long long inode = 0;
    // In the sample line "fd:01" gives major 253 and minor 1. Comparing device and inode rather
    // than names finds the lock under any spelling or hard link.
    if (std::sscanf(where.c_str(), "%x:%x:%llu", &major_dev, &minor_dev, &inode) != 3) continue;
    if (major_dev == major(st.st_dev) && minor_dev == minor(st.st_dev) && inode == st.st_ino) {
      return true;
    }
  }
  return false;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // Both files must exist: two missing names are not the same file, even when spelled alike.
  if (!StatOf(Resolve(a, Want::kFile), &sa) || !StatOf(Resolve(b, Want::kFile), &sb)) {
    return false;
  }
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::vector<std::string> FindFiles(const std::string& pattern) {
  // There is no code to return here, so an injected failure looks like a search that found
  // nothing.
  if (InjectedFault(IoKind::kFind) != 0) return {};
  std::string unified = pattern;
  std::replace(unified.begin(), unified.end(), '\\', '/');
  size_t slash = unified.rfind('/');
  // Without a slash the name pattern of "C:*.txt" starts after the colon, at position 2; the
  // prefix goes to the directory part, where Split drops it.
  size_t colon = unified.size() >= 2 && unified[1] == ':' ? 2 : 0;
  size_t name_start = slash == std::string::npos ? colon : slash + 1;
  std::string dir_part = unified.substr(0, name_start);
  std::string name_pattern = unified.substr(name_start);
  // ResolveComponents and not Resolve, so that files of the current directory are returned as
  // "x.txt" and not "./x.txt".
  std::string dir = ResolveComponents(dir_part, Want::kDirectory);
  // In DOS "*.*" also means names without a dot, which WildMatch would reject because it takes the
  // dot literally.
  bool match_all = name_pattern == "*.*";

  std::vector<std::string> found;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return found;
  while (dirent* entry = readdir(d)) {
    std::string_view entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    if (!match_all && !WildMatch(name_pattern, entry_name)) continue;
    std::string path = Join(dir, std::string(entry_name));
    struct stat st;
    if (StatOf(path, &st) && S_ISREG(st.st_mode)) found.push_back(std::move(path));
  }
  closedir(d);
  std::sort(found.begin(), found.end());
  return found;
}

File::~File() {
  // The result is lost here; a caller that must know of a failed close has to call Close itself.
  Close();
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      map_(std::exchange(other.map_, nullptr)),
      map_size_(std::exchange(other.map_size_, 0)),
      map_length_(std::exchange(other.map_length_, 0)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // The file held so far is released before its descriptor and mapping are overwritten, which
    // would otherwise leak. Without the self-assignment test this would close the very file being
    // moved.
    Close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    map_ = std::exchange(other.map_, nullptr);
    map_size_ = std::exchange(other.map_size_, 0);
    map_length_ = std::exchange(other.map_length_, 0);
  }
  return *this;
}

namespace {

int OpenResolved(const std::string& path, int flags, int* fd) {
  int result;
  do {
    result = open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (result < 0 && errno == EINTR);
  if (result < 0) return OpenFailure(path, errno);
  struct stat st;
  // The directory test runs on the open descriptor, so it judges what was really opened. The
  // caller's fd is set only on success, so a failed open leaves the File closed.
  if (fstat(result, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(result);
    return io_code::kAccessDenied;
  }
  *fd = result;
  return 0;
}

// A file opened for reading must be a regular file. The open itself must not wait (a FIFO
// without a writer holds it until one comes), so it is made without blocking and the file's kind
// looked at before a byte is read; the descriptor then blocks again, as the reads expect.
int OpenRegularForReading(const std::string& path, int* fd) {
  int result;
  do {
    result = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (result < 0 && errno == EINTR);
  if (result < 0) return OpenFailure(path, errno);
  struct stat st;
  int code = fstat(result, &st) != 0 ? MapErrno(errno, IoContext::kGeneral)
             : !S_ISREG(st.st_mode)  ? 5
                                     : 0;
  // Reached only for a regular file. Only O_NONBLOCK is cleared; the other status flags are read
  // back and kept.
  if (code == 0 && fcntl(result, F_SETFL, fcntl(result, F_GETFL) & ~O_NONBLOCK) != 0) {
    code = MapErrno(errno, IoContext::kGeneral);
  }
  if (code != 0) {
    close(result);
    return code;
  }
  *fd = result;
  return 0;
}

}  // namespace

int File::Open(const std::string& name, Mode mode) {
  // The old file is closed first, so it is gone even when the new open fails. path_ is set before
  // anything can fail and names the file tried.
  Close();
  path_ = Resolve(name, Want::kFile);
  if (int fault = InjectedFault(IoKind::kOpen)) return fault;
  if (mode == Mode::kRead) return OpenRegularForReading(path_, &fd_);
  return OpenResolved(path_, O_RDWR, &fd_);
}

int File::Create(const std::string& name) {
  Close();
  path_ = Resolve(name, Want::kFile);
  if (int fault = InjectedFault(IoKind::kCreate)) return fault;
  return OpenResolved(path_, O_RDWR | O_CREAT | O_TRUNC, &fd_);
}

int File::CreateExclusive(const std::string& name) {
  Close();
  path_ = Resolve(name, Want::kFile);
  if (int fault = InjectedFault(IoKind::kCreate)) return fault;
  // O_EXCL makes the existence test and the creation one step, with kFileExists when the name is
  // taken. As the name is resolved first, a file spelled in another case also makes it fail.
  return OpenResolved(path_, O_RDWR | O_CREAT | O_EXCL, &fd_);
}

int File::Close() {
  Unmap();
  if (fd_ < 0) return io_code::kInvalidHandle;
  int fault = InjectedFault(IoKind::kClose);
  // The descriptor is given up before the result is known and close is never repeated: on Linux
  // the number is free even after an error, and a second close could hit a file opened meanwhile.
  // An injected fault is reported only after the real close, so nothing leaks.
  int result = close(std::exchange(fd_, -1));
  if (fault != 0) return fault;
  if (result != 0 && errno != EINTR) return MapErrno(errno, IoContext::kWrite);
  return 0;
}

void File::CloseInBackground() {
  Unmap();
  if (fd_ < 0) return;
  // Taken out of the object first, and captured by value below, so the File may be reopened or
  // destroyed while the thread still closes the old descriptor. A failure of that close is not
  // reported.
  const int fd = std::exchange(fd_, -1);
  try {
    std::thread([fd] { close(fd); }).detach();
  } catch (const std::system_error&) {
    close(fd);  // no thread to be had: closed here after all
  }
}

int File::ReadAt(uint64_t offset, void* buf, size_t n, size_t* got) {
  *got = 0;
  if (fd_ < 0) return io_code::kInvalidHandle;
  if (int fault = InjectedFault(IoKind::kRead)) return fault;
  auto* out = static_cast<char*>(buf);
  size_t done = 0;
  while (done < n) {
    ssize_t r = pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      *got = done;
      return MapErrno(errno, IoContext::kRead);
    }
    // The end of the file is no error: the code is 0 and got is less than n, so callers must check
    // got.
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  *got = done;
  return 0;
}

int File::WriteAt(uint64_t offset, const void* buf, size_t n) {
  if (fd_ < 0) return io_code::kInvalidHandle;
  if (int fault = InjectedFault(IoKind::kWrite)) return fault;
  const auto* in = static_cast<const char*>(buf);
  size_t done = 0;
  while (done < n) {
    ssize_t r = pwrite(fd_, in + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return MapErrno(errno, IoContext::kWrite);
    // Without this a write that makes no progress would loop forever.
    if (r == 0) return io_code::kDiskWriteError;
    done += static_cast<size_t>(r);
  }
  return 0;
}

int File::Size(uint64_t* size) {
  *size = 0;
  if (fd_ < 0) return io_code::kInvalidHandle;
  if (int fault = InjectedFault(IoKind::kSize)) return fault;
  struct stat st;
  if (fstat(fd_, &st) != 0) return MapErrno(errno, IoContext::kRead);
  *size = static_cast<uint64_t>(st.st_size);
  return 0;
}

int File::Truncate(uint64_t size) {
  if (fd_ < 0) return io_code::kInvalidHandle;
  if (int fault = InjectedFault(IoKind::kTruncate)) return fault;
  int result;
  do {
    // Shortens the file or extends it with zero bytes.
    result = ftruncate(fd_, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : MapErrno(errno, IoContext::kWrite);
}

int File::Commit() {
  if (fd_ < 0) return io_code::kInvalidHandle;
  if (int fault = InjectedFault(IoKind::kCommit)) return fault;
  int result;
  do {
    result = fsync(fd_);
  } while (result != 0 && errno == EINTR);
  // EINVAL and EROFS mean the file cannot be synchronised at all, as with some special files, and
  // count as success.
  if (result == 0 || errno == EINVAL || errno == EROFS) return 0;
  return MapErrno(errno, IoContext::kWrite);
}

int File::LockExclusive() {
  if (fd_ < 0) return io_code::kInvalidHandle;
  if (int fault = InjectedFault(IoKind::kLock)) return fault;
  int result;
  do {
    // LOCK_NB makes a held lock fail at once instead of waiting. The lock belongs to the open file
    // and goes when its last descriptor is closed.
    result = flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : MapErrno(errno, IoContext::kGeneral);
}

int File::MapPrefix(size_t size, size_t reserve) {
  Unmap();
  if (fd_ < 0) return io_code::kInvalidHandle;
  if (int fault = InjectedFault(IoKind::kMap)) return fault;
  struct stat st;
  if (fstat(fd_, &st) != 0) return MapErrno(errno, IoContext::kRead);
  // An empty mapping is not possible, and a prefix longer than the file would have pages with
  // nothing behind them, where an access raises SIGBUS.
  if (size == 0 || size > static_cast<uint64_t>(st.st_size)) return io_code::kInvalidData;
  // Pages of the reserve past the file's end are never touched until the file holds them.
  void* at = mmap(nullptr, size + reserve, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (at == MAP_FAILED) return MapErrno(errno, IoContext::kGeneral);
  map_ = static_cast<uint8_t*>(at);
  map_size_ = size;
  map_length_ = size + reserve;
  return 0;
}

bool File::GrowMapped(size_t size) {
  // Grows within the address range reserved by MapPrefix, so pointers into the mapping stay valid.
  // With size 8192 and reserve 4096, 12288 is accepted and 12289 is not; the caller then has to
  // map anew. The file must already be extended to the new size.
  if (map_ == nullptr || size > map_length_) return false;
  map_size_ = std::max(map_size_, size);
  return true;
}

void File::Unmap() {
  if (map_ == nullptr) return;
  // The whole reserved length is released, not just map_size_, or the reserve would stay mapped.
  // Pointers into the mapping are invalid afterwards.
  munmap(map_, map_length_);
  map_ = nullptr;
  map_size_ = 0;
  map_length_ = 0;
}

#ifdef FOLIANTA_FAULT_INJECTION
void FailNthIo(IoKind kind, int n, int code) {
  int k = static_cast<int>(kind);
  // An n of 1 fails the very next operation of this kind; zero or less disarms it.
  faults.countdown[k] = n > 0 ? n : 0;
  faults.code[k] = code;
}

void ClearIoFaults() {
  faults = FaultState{};
}
#endif

}  // namespace platform
