// Checked system calls and failure texts of the archive operations.
#include "archive/io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace archives {

// The result of this close is lost, so code that must know whether it failed calls Close() first.
Fd::~Fd() {
  if (fd_ >= 0) close(fd_);
}

void Fd::Reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

int Fd::Close() {
  if (fd_ < 0) return 0;
  int rc = close(fd_);
  // Cleared even when close failed, so that the destructor cannot close the same number again
  // after it has been given to another file.
  fd_ = -1;
  // A close interrupted by a signal has still let the descriptor go.
  return rc == 0 || errno == EINTR ? 0 : errno;
}

// A write may take only part of the block: if 1000 of 1500 bytes go out, p moves on by 1000 and
// the loop writes the other 500.
int WriteAll(int fd, const void* buf, size_t n) {
  const char* p = static_cast<const char*>(buf);
  while (n > 0) {
    ssize_t done = write(fd, p, n);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errno;
    if (done == 0) return ENOSPC;
    p += done;
    n -= static_cast<size_t>(done);
  }
  return 0;
}

// Reaching the end of the file is no error: the result is 0 and *got is less than n. After a
// failure *got still counts the bytes read before it.
int ReadFull(int fd, void* buf, size_t n, size_t* got) {
  char* p = static_cast<char*>(buf);
  *got = 0;
  while (*got < n) {
    ssize_t done = read(fd, p + *got, n - *got);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errno;
    if (done == 0) break;
    *got += static_cast<size_t>(done);
  }
  return 0;
}

int Sync(int fd) {
  return fsync(fd) == 0 ? 0 : errno;
}

int OpenDirectory(const std::string& dir, Fd* fd) {
  int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return errno;
  fd->Reset(d);
  return 0;
}

int SyncParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  // "out/CAT.tar.gz" gives "out", a bare "CAT.tar.gz" gives ".", and "/CAT.tar.gz" gives "/",
  // where cutting at the slash would leave an empty path.
  std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  Fd dir;
  if (int err = OpenDirectory(parent, &dir)) return err;
  if (int err = Sync(dir.get())) return err;
  return dir.Close();
}

std::string Failure(const std::string& path, int err) {
  return path + ": " + std::generic_category().message(err);
}

std::string InDir(const std::string& dir, const std::string& name) {
  // No second slash is added: "/" and "A" give "/A", while "out" and "A" give "out/A".
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace archives
