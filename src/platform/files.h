// File access with DOS-style names on a case-sensitive file system.
//
// Names: both '\' and '/' separate directories; a leading drive "X:" is ignored. Each path
// component is matched without regard to case, an exact match preferred; a file that does not
// exist is created in the real directory under the name as the caller spells it. The
// directories' own spelling is never changed. The extension is looked for in the last component
// only. Messages show DisplayPath(): the full path, with the directories as they are spelled on
// the disk and the file's own name in capitals.
//
// Letter case is compared for the ASCII letters only. Among several names that differ only in
// case the exact spelling wins, then the first in byte order; a lookup for a file prefers a
// regular file to a directory of the same name and the other way round for a directory.
//
// Every operation returns a DOS-style code: 0 for success, otherwise one of platform/io_codes.h
// (io_code::kFileNotFound, kPathNotFound, kAccessDenied, kWriteProtected for a read-only file
// system, kDiskReadError, kDiskWriteError, ...). Nothing here throws. Files are opened
// close-on-exec.
//
// Test builds can make the n-th operation of a kind fail (FailNthIo) to reach the engines'
// failure paths; the hook is compiled only when FOLIANTA_FAULT_INJECTION is defined, which the
// build does for the tests alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// errno to the DOS-style code. EIO is kGeneralFailure here; File reports it as kDiskReadError
// for a read and kDiskWriteError for a write, truncation, commit or close.
int DosCodeFromErrno(int err);

// The real path for a DOS-style name: an existing file (else a directory) found without regard
// to case, else the path where a new file of that name would be created. Relative names stay
// relative to the current directory.
std::string ResolvePath(const std::string& name);
// The full absolute path of ResolvePath(name) for messages: "." and ".." removed, '/'
// separating the directories, each directory as the file system spells it, and the file's own
// name as name spells it, in capitals (ASCII letters).
std::string DisplayPath(const std::string& name);

// Extensions are looked for in the last component of a name only (after the last '\' or '/',
// or after a leading drive "X:"); "." and ".." have none.
// The position of the extension's dot in name; npos when there is none.
size_t ExtensionDot(std::string_view name);
bool HasExtension(std::string_view name);
// The name with ".<ext>" added when its last component has no extension.
std::string WithDefaultExtension(std::string_view name, std::string_view ext);
// The name with the extension of its last component replaced by (or set to) ext.
std::string ReplaceExtension(std::string_view name, std::string_view ext);

bool FileExists(const std::string& name);  // an existing regular file
// Makes dir the current directory; 0 or the DOS-style code of the failure.
int ChangeDirectory(const std::string& dir);
bool DirectoryExists(const std::string& name);
// The path with every symbolic link followed (the file a link finally names); the path itself
// when it cannot be followed.
std::string FinalPath(const std::string& path);
// A symbolic link whose target does not exist; *target receives what the link names.
bool DanglingLink(const std::string& name, std::string* target);
// An existing regular file that may be written: not read-only (some write permission bit set,
// as a DOS file without the read-only attribute) and writable by this process. Opens nothing.
bool WritableFile(const std::string& name);
int EraseFile(const std::string& name);
// As the DOS service does, a rename never replaces a file: kAccessDenied when `to` already
// exists (unless it is `from` itself, spelled in another case).
int RenameFile(const std::string& from, const std::string& to);
// Renames from to `to` in one step, replacing an existing file `to` (never a directory:
// kAccessDenied), so that a reader always finds either the old or the new file under `to`.
int ReplaceFile(const std::string& from, const std::string& to);
// True when a process holds a whole-file lock (LockExclusive) on the file, as the kernel's lock
// table shows it; takes no lock itself, so a reader can tell that a writer is at work.
bool LockedByAnother(const std::string& name);
// Same device and inode. False when either does not exist.
bool SameFile(const std::string& a, const std::string& b);
// Regular files whose last component matches the pattern ('*' any run of characters, '?' one
// character, without regard to case; "*.*" matches every name, with or without a dot); the
// directory part is resolved as above. Returns real paths, sorted.
std::vector<std::string> FindFiles(const std::string& pattern);

class File {
 public:
  enum class Mode { kRead, kReadWrite };

  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;

  // Opens an existing file: for reading a regular file only, found so without waiting (a
  // directory, FIFO, device or socket gives 5 at once); for reading and writing anything but a
  // directory (5), so that output may go to a device.
  int Open(const std::string& name, Mode mode);
  // Creates or truncates a file for reading and writing.
  int Create(const std::string& name);
  // Creates a new file; fails with kFileExists when one is there in any letter case.
  int CreateExclusive(const std::string& name);
  int Close();
  // Unmaps the file and closes it on a thread of its own, returning at once: for a file that
  // another has been renamed over, whose last close frees its blocks (tens of milliseconds for a
  // large file, longer where the file system discards freed blocks) while nothing needs to wait
  // for it. A failure of that close is not reported.
  void CloseInBackground();
  bool IsOpen() const { return fd_ >= 0; }

  // Reads up to n bytes at offset; *got receives the count (short at end of file).
  int ReadAt(uint64_t offset, void* buf, size_t n, size_t* got);
  // Writes all n bytes at offset; a short write is kDiskWriteError.
  int WriteAt(uint64_t offset, const void* buf, size_t n);
  int Size(uint64_t* size);
  int Truncate(uint64_t size);
  // Forces the written data to the disk (nothing to do, and 0, for a device that keeps none).
  int Commit();
  // Takes an exclusive advisory lock without waiting; 32 when another process holds one.
  int LockExclusive();

  // Maps the first size bytes of a file opened for reading and writing into memory, shared with
  // the file: a store into Mapped() is in the file (the system's cache of it) at once, exactly as
  // if WriteAt had written it, and survives the death of the process, without a system call.
  // The file must hold the bytes (13 otherwise); its cut must never go below them while they are
  // mapped. A file opened only for reading gives 5. A second call replaces the mapping; Close
  // (and the destructor) unmaps it. With a reserve, the mapping goes on for that many bytes past
  // the prefix, so that bytes the file gains there can join Mapped() without a new mapping.
  int MapPrefix(size_t size, size_t reserve = 0);
  // Extends Mapped() to the first size bytes, once the file holds them (the caller has written
  // them): true when they lie within the mapping and its reserve, false and nothing changed
  // otherwise.
  bool GrowMapped(size_t size);
  std::span<uint8_t> Mapped() const { return {map_, map_size_}; }

  const std::string& path() const { return path_; }

 private:
  void Unmap();

  int fd_ = -1;
  std::string path_;
  uint8_t* map_ = nullptr;
  size_t map_size_ = 0;    // the bytes of the file in Mapped()
  size_t map_length_ = 0;  // the bytes mapped: map_size_ and the reserve still unused
};

// The kinds of operation the test hook counts: each File operation, and the directory
// operations (erase, rename and replace, the wildcard search).
enum class IoKind {
  kOpen,    // Open
  kCreate,  // Create, CreateExclusive
  kRead,
  kWrite,
  kMap,
  kSize,
  kTruncate,
  kCommit,
  kLock,
  kClose,
  kErase,
  kRename,  // RenameFile, ReplaceFile
  kFind,    // FindFiles
};

#ifdef FOLIANTA_FAULT_INJECTION
// Test hook: the n-th operation of the kind from now on fails with code, once, and does nothing
// else: it moves no bytes, opens, locks, renames and erases nothing (a failed Close still lets
// the descriptor go, as the system does; a failed FindFiles finds nothing). An operation on a
// File that is not open fails with kInvalidHandle and is not counted. n = 0 turns it off;
// ClearIoFaults turns every kind off.
void FailNthIo(IoKind kind, int n, int code);
void ClearIoFaults();
#endif

}  // namespace platform
