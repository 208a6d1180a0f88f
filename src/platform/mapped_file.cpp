/*
 * Open drops any earlier mapping, checks the opened descriptor rather than the name, maps the
 * whole file and closes the descriptor, which the mapping outlives. A failed Open therefore leaves
 * the object empty. Release takes offsets into the current mapping, which Close unmaps.
 */
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace platform {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

size_t PageSize() {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

}  // namespace

MappedFile::~MappedFile() {
  Close();
}

void MappedFile::Close() {
  if (data_ != nullptr && size_ > 0) munmap(const_cast<char*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
}

int MappedFile::Open(const std::string& name, std::string* kind) {
  Close();
  kind->clear();
  int fd;
  do {
    fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return DosCodeFromErrno(errno);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int code = DosCodeFromErrno(errno);
    close(fd);
    return code;
  }
  if (!S_ISREG(st.st_mode)) {
    *kind = KindOf(st.st_mode);
    close(fd);
    return 5;
  }
  size_t size = static_cast<size_t>(st.st_size);
  if (size == 0) {
    close(fd);
    // mmap rejects a length of 0, so an empty file gets a literal; size_ stays 0, which keeps
    // Close from unmapping it.
    data_ = "";
    return 0;
  }
  void* at = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // Saved first, as close may overwrite errno.
  int err = errno;
  close(fd);
  if (at == MAP_FAILED) return DosCodeFromErrno(err);
  madvise(at, size, MADV_SEQUENTIAL);
  data_ = static_cast<const char*>(at);
  size_ = size;
  return 0;
}

void MappedFile::Release(size_t begin, size_t end) {
  if (size_ == 0) return;
  size_t page = PageSize();
  // Rounds inward: with 4096-byte pages in a larger file, 100 to 9000 becomes 4096 to 8192. An end
  // at or past size_ includes the last partial page.
  begin = (begin + page - 1) / page * page;
  end = end >= size_ ? size_ : end - end % page;
  if (end <= begin) return;
  madvise(const_cast<char*>(data_) + begin, end - begin, MADV_DONTNEED);
}

}  // namespace platform
