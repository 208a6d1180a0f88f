// An archive being read from an open file, through the library: gzip-compressed or plain tar.
// An entry counts as read only when the library reports no trouble with it at all; a warning
// (a name it could not convert, a header it half understood) is a failure like any other.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <string>

namespace archives {

class Reader {
 public:
  enum class Step { kEntry, kEnd, kFailed };

  Reader() = default;
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Starts reading fd from its first byte (the descriptor stays the caller's); false on failure.
  bool Open(int fd);
  // The next entry's header into *entry (valid until the next call).
  Step Next(archive_entry** entry);
  // Reads up to n bytes of the current entry's data: the count, 0 at its end, -1 on failure.
  long Read(void* buf, size_t n);
  // Passes over the current entry's data (decompressing it, so damage in it is found).
  bool Skip();
  // Ends the reading; false when the library reports a failure at the end.
  bool Close();

  // The library's text for the last failure.
  std::string Error() const;

 private:
  struct archive* a_ = nullptr;
};

}  // namespace archives
