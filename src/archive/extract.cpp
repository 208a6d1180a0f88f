// Unpacking an archive into an empty directory: the whole archive is listed and its names
// checked before the first file is made, and a failure midway takes back the files made.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <vector>

#include "archive/archive.h"
#include "archive/io.h"
#include "archive/names.h"
#include "archive/reader.h"

namespace archives {
namespace {

std::string EntryName(archive_entry* entry) {
  const char* path = archive_entry_pathname(entry);
  return path != nullptr ? path : "";
}

// Why the entry cannot be unpacked, as the words after its name; empty when it can.
std::string EntryFault(archive_entry* entry, std::set<std::string>* seen) {
  std::string fault = NameFault(EntryName(entry), seen);
  if (!fault.empty()) return fault;
  if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) != nullptr) {
    return "is not a regular file";
  }
  return "";
}

// Reads the whole archive, data included, and gives its names in order, or why it is refused.
Result List(int fd, const std::string& archive_path, std::vector<std::string>* names) {
  Reader reader;
  if (!reader.Open(fd)) return {archive_path + ": " + reader.Error()};
  std::set<std::string> seen;
  archive_entry* entry = nullptr;
  for (;;) {
    Reader::Step step = reader.Next(&entry);
    if (step == Reader::Step::kFailed) return {archive_path + ": " + reader.Error()};
    if (step == Reader::Step::kEnd) break;
    std::string fault = EntryFault(entry, &seen);
    if (!fault.empty()) return {NameFailure(archive_path, EntryName(entry), fault)};
    names->push_back(EntryName(entry));
    if (!reader.Skip()) return {archive_path + ": " + reader.Error()};
  }
  if (!reader.Close()) return {archive_path + ": " + reader.Error()};
  return {};
}

int EmptyDirectory(int dir_fd, bool* empty) {
  int fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR* d = fdopendir(fd);
  if (d == nullptr) {
    int err = errno;
    close(fd);
    return err;
  }
  *empty = true;
  errno = 0;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") {
      *empty = false;
      break;
    }
  }
  int err = errno;
  closedir(d);
  return err;
}

// The files made in a directory, removed when the object goes unless Keep() is called.
class MadeFiles {
 public:
  explicit MadeFiles(int dir_fd) : dir_fd_(dir_fd) {}
  ~MadeFiles() {
    if (kept_ || names_.empty()) return;
    for (const std::string& name : names_) unlinkat(dir_fd_, name.c_str(), 0);
    fsync(dir_fd_);
  }
  MadeFiles(const MadeFiles&) = delete;
  MadeFiles& operator=(const MadeFiles&) = delete;

  void Add(const std::string& name) { names_.push_back(name); }
  const std::vector<std::string>& names() const { return names_; }
  void Keep() { kept_ = true; }

 private:
  int dir_fd_;
  std::vector<std::string> names_;
  bool kept_ = false;
};

// Makes the entry's file new in the directory and writes its data, flushed and closed.
Result Unpack(Reader* reader, archive_entry* entry, int dir_fd, const std::string& dir,
              MadeFiles* made, std::vector<char>* buf, const std::string& archive_path) {
  std::string name = EntryName(entry);
  std::string shown_file = InDir(dir, name);
  mode_t mode = archive_entry_perm(entry) & 0777;
  Fd file(openat(dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!file.valid()) return {Failure(shown_file, errno)};
  made->Add(name);
  for (;;) {
    long got = reader->Read(buf->data(), buf->size());
    if (got < 0) return {archive_path + ": " + reader->Error()};
    if (got == 0) break;
    if (int err = WriteAll(file.get(), buf->data(), static_cast<size_t>(got))) {
      return {Failure(shown_file, err)};
    }
  }
  timespec times[2] = {{0, UTIME_OMIT}, {archive_entry_mtime(entry), 0}};
  if (futimens(file.get(), times) != 0) return {Failure(shown_file, errno)};
  if (int err = Sync(file.get())) return {Failure(shown_file, err)};
  if (int err = file.Close()) return {Failure(shown_file, err)};
  return {};
}

}  // namespace

Result ExtractInto(const std::string& archive_path, const std::string& dir,
                   std::vector<std::string>* names) {
  names->clear();
  Fd dir_fd;
  if (int err = OpenDirectory(dir, &dir_fd)) return {Failure(dir, err)};
  bool empty = false;
  if (int err = EmptyDirectory(dir_fd.get(), &empty)) return {Failure(dir, err)};
  if (!empty) return {dir + ": not empty"};
  Fd file(open(archive_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return {Failure(archive_path, errno)};
  struct stat st;
  if (fstat(file.get(), &st) != 0) return {Failure(archive_path, errno)};
  if (!S_ISREG(st.st_mode)) return {archive_path + ": not a regular file"};

  std::vector<std::string> listed;
  Result result = List(file.get(), archive_path, &listed);
  if (!result.ok()) return result;

  // The second reading must meet the entries the first one checked, in the same order.
  Reader reader;
  if (!reader.Open(file.get())) return {archive_path + ": " + reader.Error()};
  MadeFiles made(dir_fd.get());
  std::vector<char> buf(kBlockBytes);
  std::set<std::string> seen;
  archive_entry* entry = nullptr;
  for (size_t i = 0;; ++i) {
    Reader::Step step = reader.Next(&entry);
    if (step == Reader::Step::kFailed) return {archive_path + ": " + reader.Error()};
    if (step == Reader::Step::kEnd && i == listed.size()) break;
    if (step == Reader::Step::kEnd || i == listed.size() || EntryName(entry) != listed[i] ||
        !EntryFault(entry, &seen).empty()) {
      return {archive_path + ": changed while being read"};
    }
    result = Unpack(&reader, entry, dir_fd.get(), dir, &made, &buf, archive_path);
    if (!result.ok()) return result;
  }
  if (!reader.Close()) return {archive_path + ": " + reader.Error()};
  if (int err = Sync(dir_fd.get())) return {Failure(dir, err)};
  made.Keep();
  *names = made.names();
  return {};
}

}  // namespace archives
