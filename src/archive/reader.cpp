// Reading archives through the library, every status checked.
#include "archive/reader.h"

#include <unistd.h>

#include "archive/io.h"

namespace archives {

Reader::~Reader() {
  if (a_ != nullptr) archive_read_free(a_);
}

bool Reader::Open(int fd) {
  if (lseek(fd, 0, SEEK_SET) != 0) return false;
  a_ = archive_read_new();
  if (a_ == nullptr) return false;
  // A warning from the gzip support only says that it runs an outside program to decompress.
  if (archive_read_support_filter_gzip(a_) < ARCHIVE_WARN) return false;
  if (archive_read_support_format_tar(a_) != ARCHIVE_OK) return false;
  return archive_read_open_fd(a_, fd, kBlockBytes) == ARCHIVE_OK;
}

Reader::Step Reader::Next(archive_entry** entry) {
  int rc = archive_read_next_header(a_, entry);
  if (rc == ARCHIVE_EOF) return Step::kEnd;
  return rc == ARCHIVE_OK ? Step::kEntry : Step::kFailed;
}

long Reader::Read(void* buf, size_t n) {
  la_ssize_t got = archive_read_data(a_, buf, n);
  return got < 0 ? -1 : static_cast<long>(got);
}

bool Reader::Skip() {
  return archive_read_data_skip(a_) == ARCHIVE_OK;
}

bool Reader::Close() {
  return archive_read_close(a_) == ARCHIVE_OK;
}

std::string Reader::Error() const {
  const char* text = a_ == nullptr ? nullptr : archive_error_string(a_);
  return text != nullptr ? text : "not readable as an archive";
}

}  // namespace archives
