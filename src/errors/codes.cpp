// The texts of the error codes: the one table of messages, each beside the name of its code
// (errors/codes.h). A code without an entry reads "Undefined error".
#include "errors/codes.h"

#include <string_view>

#include "errors/errors.h"

namespace errors {
namespace {

// One row of the table below. The text is a view of a string literal, which lasts as long as the
// program, so a row owns nothing and copying it is cheap.
struct CodeText {
  int code;
  std::string_view text;
};

// Built at compile time, so ErrorText can be called at any point, even during static
// initialisation. The order of the rows matters only if a code is entered twice: the search stops
// at the first match, and the later row would not be reached. Different codes may share a text, as
// kWriteProtected and kDeviceWriteProtected do, so a code cannot be told from its message. The
// texts are returned exactly as written here, with the closing period or trailing blank that a few
// of them have.
constexpr CodeText kTexts[] = {
    {code::kInvalidFunction, "Invalid DOS function code"},
    {code::kFileNotFound, "File not found"},
    {code::kPathNotFound, "Path not found"},
    {code::kTooManyOpenFiles, "Too many open files"},
    {code::kAccessDenied, "File access denied"},
    {code::kInvalidHandle, "Invalid file handle"},
    {code::kNotEnoughMemory, "Not enough memory"},
    {code::kInvalidBlockAddress, "Memory block address invalid"},
    {code::kInvalidEnvironment, "Environment invalid"},
    {code::kInvalidFormat, "Format invalid"},
    {code::kInvalidAccessCode, "Invalid file access code"},
    {code::kInvalidData, "Data invalid"},
    {code::kInvalidDrive, "Invalid drive number"},
    {code::kCannotRemoveDirectory, "Cannot remove current directory"},
    {code::kRenameAcrossDrives, "Cannot rename across drives"},
    {code::kNoMoreFiles, "Too many open files"},
    {code::kWriteProtected, "Disk write-protected"},
    {code::kUnknownUnit, "Unknown unit"},
    {code::kDriveNotReady, "Drive not ready"},
    {code::kUnknownCommand, "Unknown command"},
    {code::kCrcError, "CRC error in data"},
    {code::kBadRequestLength, "Bad drive request structure length"},
    {code::kSeekError, "Disk seek error"},
    {code::kUnknownMedia, "Unknown media type"},
    {code::kSectorNotFound, "Disk sector not found"},
    {code::kPaperOut, "Printer out of paper"},
    {code::kWriteFault, "Device write fault"},
    {code::kReadFault, "Device read fault"},
    {code::kGeneralFailure, "General failure"},
    {code::kSharingViolation, "File sharing violation"},
    {code::kLockViolation, "File lock violation"},
    {code::kInvalidDiskChange, "Disk change invalid"},
    {code::kNoControlBlock, "File Control Block unavailable"},
    {code::kSharingBufferOverflow, "File sharing buffer overflow"},
    {code::kNetworkUnsupported, "Unsupported network request"},
    {code::kRemoteNotListening, "Remote machine not listening"},
    {code::kDuplicateNetworkName, "Duplicate name on network"},
    {code::kNetworkNameNotFound, "Network name not found"},
    {code::kNetworkBusy, "Network busy"},
    {code::kNetworkDeviceGone, "Device no longer exists on network"},
    {code::kNetworkCommandLimit, "Net-Bios command limit exceeded"},
    {code::kNetworkAdapterError, "Error in network adapter hardware"},
    {code::kNetworkBadResponse, "Incorrect response from network"},
    {code::kNetworkUnexpected, "Unexpected network error"},
    {code::kRemoteAdapterIncompatible, "Remote adapter incompatible"},
    {code::kDiskReadError, "Disk read error"},
    {code::kDiskWriteError, "Disk write error (probable cause: not enough space on disk)."},
    {code::kFileNotAssigned, "File not assigned"},
    {code::kFileNotOpen, "File not open"},
    {code::kFileNotOpenForInput, "File not open for input"},
    {code::kFileNotOpenForOutput, "File not open for output"},
    {code::kInvalidNumericFormat, "Invalid numeric format"},
    {code::kDeviceWriteProtected, "Disk write-protected"},
    {code::kDeviceUnknownUnit, "Unknown unit"},
    {code::kDeviceNotReady, "Drive not ready"},
    {code::kDeviceUnknownCommand, "Unknown command"},
    {code::kDeviceCrcError, "CRC error in data"},
    {code::kDeviceBadRequestLength, "Bad drive request structure length"},
    {code::kDeviceSeekError, "Disk seek error"},
    {code::kDeviceUnknownMedia, "Unknown media type"},
    {code::kDeviceSectorNotFound, "Disk sector not found"},
    {code::kDevicePaperOut, "Printer out of paper"},
    {code::kDeviceWriteFault, "Device write fault"},
    {code::kDeviceReadFault, "Device read fault"},
    {code::kDeviceFailure, "File already open or hardware failure"},
    {code::kDivisionByZero, "Division by zero error"},
    {code::kRangeCheck, "Range check error"},
    {code::kStackOverflow, "Stack overflow error"},
    {code::kHeapOverflow, "Heap overflow error"},
    {code::kInvalidPointerOperation, "Invalid pointer operation"},
    {code::kFloatOverflow, "Floating point overflow"},
    {code::kFloatUnderflow, "Floating point underflow"},
    {code::kInvalidFloatOperation, "Invalid floating point operation"},
    {code::kOverlayManagerMissing, "Overlay-manager not installed"},
    {code::kOverlayReadError, "Overlay file read error"},
    {code::kNotATable, "Not a dBASE data file"},
    {code::kInvalidFieldType, "Invalid database field type encountered"},
    {code::kBeyondRange, "Request beyond range"},
    {code::kUnexpectedEnd, "End of file found unexpectedly"},
    {code::kFileInUse, "File already in use"},
    {code::kNoTableInUse, "No database in use"},
    {code::kInvalidSize, "Invalid size"},
    {code::kOutOfMemory, "Insufficient memory"},
    {code::kInvalidPointer, "Invalid pointer specified"},
    {code::kCannotDuplicateHandle, "Cannot duplicate file handle"},
    {code::kInvalidParameter, "Invalid parameter"},
    {code::kIndexNotOpen, "Index file not open"},
    {code::kCorruptIndex, "Corrupted index file"},
    {code::kIndexVersionMismatch, "Index version mismatch"},
    {code::kCyclicalRelation, "Cyclical relationship detected"},
    {code::kExclusiveUseRequired, "Exclusive Use() required"},
    {code::kBrowseNotActive, "BROWSE not active"},
    {code::kNoDiskSpace, "Insufficient disk space "},
    {code::kTimeMissingColon, "Missing colon in time"},
    {code::kTimeNonNumeric, "Non-numeric character in time"},
    {code::kTimeInvalid, "Invalid time specified"},
    {code::kTimeNegative, "Negative time specified"},
    {code::kTimeDifferenceNegative, "TimeDiff result negative"},
    {code::kInternalError, "Velmo internal error"},
    {code::kInvalidMemoAddress, "Invalid memo address"},
    {code::kDiskFull, "Disk full"},
    {code::kMemoWriteError, "Memo file write error"},
    {code::kMemoAlreadyOpen, "Memo file is already open"},
    {code::kMemoPackSpace, "Insufficient disk space to pack memo file"},
    {code::kCannotLockMemo, "Cannot lock memo file"},
    {code::kCannotUnlockMemo, "Cannot unlock memo file"},
    {code::kInvalidMemoOperation,
     "Invalid memo operation: database not open or no memo field in database"},
    {code::kInvalidListOperation, "Not a valid operation on Linked List"},
    {code::kNotLinkedIn, "Virtual File Manager Unit not Linked in"},
    {code::kVirtualMemoryError, "Virtual File Memory Management Error"},
    {code::kInvalidOperation, "Invalid Operation "},
    {code::kRecordNotLocked, "Record not locked"},
    {code::kFileNotLocked, "File not locked"},
    {code::kSemaphoreError, "Semaphore file error"},
    {code::kFormatNotSupported, "File format not supported"},
};

}  // namespace

// Tests the network range, then searches the table row by row, and falls back to a fixed text.
// Each way out returns a view of a literal, so the caller has nothing to free, may keep the
// result, and gets a text to show for every number, negative ones included. A linear search is
// enough for a table of this size.
std::string_view ErrorText(int code) {
  // Both ends belong to the range, and all codes in it share this one text. The test comes before
  // the search, so a row added to the table for a code inside the range would have no effect; such
  // a code would need its own test above this line.
  if (code >= code::kFirstNetworkError && code <= code::kLastNetworkError) return "Network Error";
  for (const CodeText& entry : kTexts) {
    if (entry.code == code) return entry.text;
  }
  return "Undefined error";
}

// Turns an error code into a process exit status from 0 to 255. Codes 1 to 255 pass unchanged, and
// whatever lies outside becomes 255: 5 gives 5, 255 gives 255, 256 gives 255 and -1 gives 255.
// Status 255 therefore does not tell which code caused it.
int ExitStatus(int code) {
  // Zero is the only code that yields status 0, which shells read as success.
  if (code == 0) return 0;
  // A negative code is still an error: it must not look like success to the shell.
  return code < 0 || code > 255 ? 255 : code;
}

}  // namespace errors
