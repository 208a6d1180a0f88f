// Reading an archive back and comparing it byte for byte with the files in a directory.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <vector>

#include "archive/archive.h"
#include "archive/compare.h"
#include "archive/io.h"
#include "archive/reader.h"

namespace archives {
namespace {

std::string Differs(const std::string& shown_path, const std::string& dir,
                    const std::string& name) {
  return shown_path + ": " + name + " differs from " + InDir(dir, name);
}

// Compares the current entry's data, of entry_size bytes, with the file name of dir.
Result CompareEntry(Reader* reader, int64_t entry_size, const std::string& shown_path, int dir_fd,
                    const std::string& dir, const std::string& name, std::vector<char>* ours,
                    std::vector<char>* theirs) {
  Fd file(openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return {Failure(InDir(dir, name), errno)};
  struct stat st;
  if (fstat(file.get(), &st) != 0) return {Failure(InDir(dir, name), errno)};
  if (!S_ISREG(st.st_mode) || st.st_size != entry_size) return {Differs(shown_path, dir, name)};
  for (;;) {
    long got = reader->Read(ours->data(), ours->size());
    if (got < 0) return {shown_path + ": " + reader->Error()};
    // At the entry's end one byte more is asked of the file, so that a file that holds more
    // than the entry (or than its own size says) is seen.
    size_t want = static_cast<size_t>(got) + (got == 0 ? 1 : 0);
    size_t have = 0;
    if (int err = ReadFull(file.get(), theirs->data(), want, &have)) {
      return {Failure(InDir(dir, name), err)};
    }
    if (got == 0) return have == 0 ? Result{} : Result{Differs(shown_path, dir, name)};
    if (have != want || std::memcmp(ours->data(), theirs->data(), have) != 0) {
      return {Differs(shown_path, dir, name)};
    }
  }
}

}  // namespace

Result CompareWithFiles(int archive_fd, const std::string& shown_path, int dir_fd,
                        const std::string& dir, const std::vector<std::string>& names) {
  std::map<std::string, bool> found;  // each expected name: met in the archive yet
  for (const std::string& name : names) found[name] = false;
  Reader reader;
  if (!reader.Open(archive_fd)) return {shown_path + ": " + reader.Error()};
  std::vector<char> ours(kBlockBytes);
  std::vector<char> theirs(kBlockBytes);
  archive_entry* entry = nullptr;
  for (;;) {
    Reader::Step step = reader.Next(&entry);
    if (step == Reader::Step::kFailed) return {shown_path + ": " + reader.Error()};
    if (step == Reader::Step::kEnd) break;
    const char* path = archive_entry_pathname(entry);
    std::string name = path != nullptr ? path : "";
    auto it = found.find(name);
    if (it == found.end()) return {shown_path + ": holds " + name + ", not one of the files"};
    if (it->second) return {shown_path + ": holds " + name + " twice"};
    it->second = true;
    if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) != nullptr) {
      return {Differs(shown_path, dir, name)};
    }
    Result compared = CompareEntry(&reader, archive_entry_size(entry), shown_path, dir_fd, dir,
                                   name, &ours, &theirs);
    if (!compared.ok()) return compared;
  }
  if (!reader.Close()) return {shown_path + ": " + reader.Error()};
  for (const std::string& name : names) {
    if (!found[name]) return {shown_path + ": lacks " + name};
  }
  return {};
}

Result VerifyArchive(const std::string& archive_path, const std::string& dir,
                     const std::vector<std::string>& names) {
  Fd dir_fd;
  if (int err = OpenDirectory(dir, &dir_fd)) return {Failure(dir, err)};
  Fd file(open(archive_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return {Failure(archive_path, errno)};
  return CompareWithFiles(file.get(), archive_path, dir_fd.get(), dir, names);
}

}  // namespace archives
