// The system calls under the archive operations: descriptors that close themselves, reads and
// writes that go on until done or failed, the flush of a directory, and the texts of failures.
// Every function returns 0 or the errno of the failure; none retries anything but EINTR.
#pragma once

#include <cstddef>
#include <string>

namespace archives {

// A descriptor closed when the object goes, unless Close() has closed it (and reported how).
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd();
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Takes fd in place of the one held, which is closed.
  void Reset(int fd);
  int Close();

 private:
  int fd_;
};

// Size of the blocks the files and archives are read and written in.
constexpr size_t kBlockBytes = 1 << 20;

// Writes all n bytes; a write that moves nothing counts as a full disk.
int WriteAll(int fd, const void* buf, size_t n);
// Reads until n bytes or the end of the file; *got receives the count.
int ReadFull(int fd, void* buf, size_t n, size_t* got);
// Forces the file's data and size to the disk.
int Sync(int fd);
// Opens an existing directory for the *at calls; *fd receives the descriptor.
int OpenDirectory(const std::string& dir, Fd* fd);
// Flushes the directory holding path (its names: a rename or a new file in it).
int SyncParentOf(const std::string& path);

// "path: the system's text for err", e.g. "CAT.tar.gz: No space left on device".
std::string Failure(const std::string& path, int err);
// dir and a plain name in it, as a message shows the file.
std::string InDir(const std::string& dir, const std::string& name);

}  // namespace archives
