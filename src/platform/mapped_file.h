// A regular file's bytes mapped for reading, for a reader that walks a large file once from its
// start: the pages it has passed can be given back, so that the process's resident size stays
// small however large the file is.
//
// Only a regular file is mapped. The file is opened without blocking, so a FIFO never waits for
// a writer, and anything that is not a regular file (a directory, a FIFO, a device, a socket) is
// refused before a byte of it is read. The name is used as the caller spells it (a path given on
// a command line), without the DOS-style lookup of files.h.
//
// Invariants: bytes() stays valid and unchanged until the object is destroyed or opened again;
// Release never changes what bytes() shows, only whether its pages are held in memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Opens and maps the file; 0, or the DOS-style code of the failure (files.h). A name that is
  // not a regular file gives 5, and *kind receives what it is ("a directory", "a FIFO", "a
  // device", "a socket"); otherwise *kind is left empty.
  int Open(const std::string& name, std::string* kind);
  std::string_view bytes() const { return {data_, size_}; }

  // Gives back the pages wholly within the bytes from begin to end; reading them again reads
  // the file.
  void Release(size_t begin, size_t end);

 private:
  void Close();

  const char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace platform
