// Writing an archive: the files streamed through the library into a temporary file, which is
// flushed, compared with the files and only then renamed onto the archive's name.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>
#include <vector>

#include "archive/archive.h"
#include "archive/compare.h"
#include "archive/io.h"
#include "archive/names.h"

namespace archives {
namespace {

// gzip's own default: the usual balance of size and time.
constexpr const char* kCompressionLevel = "6";

// A new file beside an archive's name, removed when the object goes unless Release() has been
// called (once it has been renamed onto the archive's name).
class TempFile {
 public:
  TempFile() = default;
  ~TempFile() {
    fd_.Close();
    if (!name_.empty()) unlink(name_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates path.part-<pid>-<clock> exclusively, mode 0666 less the umask; 0 or the errno.
  int Create(const std::string& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      char suffix[48];
      snprintf(
          suffix, sizeof suffix, ".part-%d-%lx", static_cast<int>(getpid()),
          static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(attempt) << 32));
      std::string name = path + suffix;
      int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        fd_.Reset(fd);
        name_ = name;
        return 0;
      }
      if (errno != EEXIST) return errno;
    }
    return EEXIST;
  }
  int fd() const { return fd_.get(); }
  const std::string& name() const { return name_; }
  int CloseFile() { return fd_.Close(); }
  void Release() { name_.clear(); }

 private:
  Fd fd_;
  std::string name_;
};

// Where the library's compressed blocks go, with the errno of a write that failed.
struct Sink {
  int fd;
  int err = 0;
};

la_ssize_t WriteBlock(struct archive*, void* data, const void* buf, size_t n) {
  Sink* sink = static_cast<Sink*>(data);
  sink->err = WriteAll(sink->fd, buf, n);
  return sink->err == 0 ? static_cast<la_ssize_t>(n) : -1;
}

// The library's tar.gz writer on an open file; messages name the archive as shown_path.
class Writer {
 public:
  Writer(int fd, const std::string& shown_path) : sink_{fd}, shown_path_(shown_path) {}
  ~Writer() {
    if (a_ != nullptr) archive_write_free(a_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  Result Open() {
    a_ = archive_write_new();
    if (a_ == nullptr) return {shown_path_ + ": out of memory"};
    // A warning from the gzip support only says that it runs an outside program to compress.
    if (archive_write_set_format_pax_restricted(a_) != ARCHIVE_OK ||
        archive_write_add_filter_gzip(a_) < ARCHIVE_WARN ||
        archive_write_set_filter_option(a_, "gzip", "compression-level", kCompressionLevel) !=
            ARCHIVE_OK ||
        archive_write_set_bytes_per_block(a_, kBlockBytes) != ARCHIVE_OK ||
        archive_write_set_bytes_in_last_block(a_, 1) != ARCHIVE_OK ||
        archive_write_open2(a_, &sink_, nullptr, WriteBlock, nullptr, nullptr) != ARCHIVE_OK) {
      return {LibraryFailure()};
    }
    buf_.resize(kBlockBytes);
    return {};
  }

  // Adds the regular file name of the directory open at dir_fd, read once in large blocks.
  Result Add(int dir_fd, const std::string& dir, const std::string& name) {
    std::string shown_file = InDir(dir, name);
    Fd file(openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid() && errno == ELOOP) return {shown_file + ": not a regular file"};
    if (!file.valid()) return {Failure(shown_file, errno)};
    struct stat st;
    if (fstat(file.get(), &st) != 0) return {Failure(shown_file, errno)};
    if (!S_ISREG(st.st_mode)) return {shown_file + ": not a regular file"};
    posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                   archive_entry_free);
    if (entry == nullptr) return {shown_path_ + ": out of memory"};
    archive_entry_set_pathname(entry.get(), name.c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), st.st_mode & 0777);
    archive_entry_set_size(entry.get(), st.st_size);
    archive_entry_set_mtime(entry.get(), st.st_mtim.tv_sec, 0);
    archive_entry_set_uid(entry.get(), 0);
    archive_entry_set_gid(entry.get(), 0);
    if (archive_write_header(a_, entry.get()) != ARCHIVE_OK) return {LibraryFailure()};

    for (off_t left = st.st_size; left > 0;) {
      size_t want = static_cast<size_t>(std::min<off_t>(left, static_cast<off_t>(buf_.size())));
      size_t got = 0;
      if (int err = ReadFull(file.get(), buf_.data(), want, &got)) {
        return {Failure(shown_file, err)};
      }
      if (got < want) return {shown_file + ": changed while being read"};
      if (archive_write_data(a_, buf_.data(), got) != static_cast<la_ssize_t>(got)) {
        return {LibraryFailure()};
      }
      left -= static_cast<off_t>(got);
    }
    if (archive_write_finish_entry(a_) != ARCHIVE_OK) return {LibraryFailure()};
    return {};
  }

  // Writes the end of the archive and the rest of the compressed stream.
  Result Close() {
    if (archive_write_close(a_) != ARCHIVE_OK) return {LibraryFailure()};
    return {};
  }

 private:
  std::string LibraryFailure() const {
    if (sink_.err != 0) return Failure(shown_path_, sink_.err);
    const char* text = archive_error_string(a_);
    return shown_path_ + ": " + (text != nullptr ? text : "not written");
  }

  Sink sink_;
  std::string shown_path_;
  struct archive* a_ = nullptr;
  std::vector<char> buf_;
};

Result WriteFiles(int fd, const std::string& archive_path, int dir_fd, const std::string& dir,
                  const std::vector<std::string>& names) {
  Writer writer(fd, archive_path);
  Result result = writer.Open();
  for (size_t i = 0; result.ok() && i < names.size(); ++i) {
    result = writer.Add(dir_fd, dir, names[i]);
  }
  return result.ok() ? writer.Close() : result;
}

}  // namespace

Result WriteArchive(const std::string& archive_path, const std::string& dir,
                    const std::vector<std::string>& names) {
  std::set<std::string> seen;
  for (const std::string& name : names) {
    std::string fault = NameFault(name, &seen);
    if (!fault.empty()) return {NameFailure(archive_path, name, fault)};
  }
  Fd dir_fd;
  if (int err = OpenDirectory(dir, &dir_fd)) return {Failure(dir, err)};

  TempFile temp;
  if (int err = temp.Create(archive_path)) return {Failure(archive_path, err)};
  Result result = WriteFiles(temp.fd(), archive_path, dir_fd.get(), dir, names);
  if (!result.ok()) return result;
  if (int err = Sync(temp.fd())) return {Failure(archive_path, err)};
  result = CompareWithFiles(temp.fd(), archive_path, dir_fd.get(), dir, names);
  if (!result.ok()) return result;
  if (int err = temp.CloseFile()) return {Failure(archive_path, err)};
  if (rename(temp.name().c_str(), archive_path.c_str()) != 0) {
    return {Failure(archive_path, errno)};
  }
  temp.Release();
  // Until the directory is on the disk, the new name may not survive a crash: a failure here is
  // a failure of the whole, and leaves no archive under the name.
  if (int err = SyncParentOf(archive_path)) {
    unlink(archive_path.c_str());
    return {Failure(archive_path, err)};
  }
  return {};
}

}  // namespace archives
