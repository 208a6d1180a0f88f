// The codes the file operations return (platform/files.h): 0 for success, else one of these.
// They are the system's error codes for the failures a file call can meet; the error service
// (errors/codes.h) names them in its table of every code with its message, so a code passed up
// from here reads the same wherever it is shown.
#pragma once

namespace platform::io_code {

constexpr int kInvalidFunction = 1;      // an argument the call refuses (EINVAL)
constexpr int kFileNotFound = 2;         // ENOENT
constexpr int kPathNotFound = 3;         // a directory of the path is missing, or the name too long
constexpr int kTooManyOpenFiles = 4;     // EMFILE, ENFILE
constexpr int kAccessDenied = 5;         // EACCES, EPERM; a directory where a file was wanted
constexpr int kInvalidHandle = 6;        // an operation on a File that is not open
constexpr int kNotEnoughMemory = 8;      // ENOMEM
constexpr int kInvalidData = 13;         // a mapping asked for bytes the file does not hold
constexpr int kRenameAcrossDrives = 17;  // EXDEV
constexpr int kWriteProtected = 19;      // a read-only file system
constexpr int kGeneralFailure = 31;      // EIO outside a read or a write, and any other errno
constexpr int kSharingViolation = 32;    // a lock another process holds
constexpr int kFileExists = 80;          // EEXIST, from an exclusive create
constexpr int kDiskReadError = 100;      // EIO while reading
constexpr int kDiskWriteError = 101;     // no space, quota or size limit; EIO while writing

}  // namespace platform::io_code
