// The names of the error codes. Every code the system raises or shows is named here, and every
// SetError names its code from this list (tools/check_layers.py refuses a bare number). The
// texts of the codes are the one table of errors/codes.cpp, each beside the name of its code;
// errors::ErrorText(code) reads it.
//
// The codes of the file operations are the platform's own (platform/io_codes.h, below this
// service), declared here again so that one list holds them all.
#pragma once

#include "platform/io_codes.h"

namespace errors::code {

// What the file operations return.
using platform::io_code::kAccessDenied;
using platform::io_code::kDiskReadError;
using platform::io_code::kDiskWriteError;
using platform::io_code::kFileExists;  // has no text of its own: shown as "Undefined error"
using platform::io_code::kFileNotFound;
using platform::io_code::kGeneralFailure;
using platform::io_code::kInvalidData;
using platform::io_code::kInvalidFunction;
using platform::io_code::kInvalidHandle;
using platform::io_code::kNotEnoughMemory;
using platform::io_code::kPathNotFound;
using platform::io_code::kRenameAcrossDrives;
using platform::io_code::kSharingViolation;
using platform::io_code::kTooManyOpenFiles;
using platform::io_code::kWriteProtected;

// The rest of the system's own error codes.
constexpr int kInvalidBlockAddress = 9;
constexpr int kInvalidEnvironment = 10;
constexpr int kInvalidFormat = 11;
constexpr int kInvalidAccessCode = 12;
constexpr int kInvalidDrive = 15;
constexpr int kCannotRemoveDirectory = 16;
constexpr int kNoMoreFiles = 18;
constexpr int kUnknownUnit = 20;
constexpr int kDriveNotReady = 21;
constexpr int kUnknownCommand = 22;
constexpr int kCrcError = 23;
constexpr int kBadRequestLength = 24;
constexpr int kSeekError = 25;
constexpr int kUnknownMedia = 26;
constexpr int kSectorNotFound = 27;
constexpr int kPaperOut = 28;
constexpr int kWriteFault = 29;
constexpr int kReadFault = 30;
constexpr int kLockViolation = 33;
constexpr int kInvalidDiskChange = 34;
constexpr int kNoControlBlock = 35;
constexpr int kSharingBufferOverflow = 36;

// Network requests.
constexpr int kNetworkUnsupported = 50;
constexpr int kRemoteNotListening = 51;
constexpr int kDuplicateNetworkName = 52;
constexpr int kNetworkNameNotFound = 53;
constexpr int kNetworkBusy = 54;
constexpr int kNetworkDeviceGone = 55;
constexpr int kNetworkCommandLimit = 56;
constexpr int kNetworkAdapterError = 57;
constexpr int kNetworkBadResponse = 58;
constexpr int kNetworkUnexpected = 59;
constexpr int kRemoteAdapterIncompatible = 60;

// Input and output.
constexpr int kFileNotAssigned = 102;
constexpr int kFileNotOpen = 103;
constexpr int kFileNotOpenForInput = 104;
constexpr int kFileNotOpenForOutput = 105;
constexpr int kInvalidNumericFormat = 106;

// A device's own failures (the printer's are kDevicePaperOut and kDeviceWriteFault).
constexpr int kDeviceWriteProtected = 150;
constexpr int kDeviceUnknownUnit = 151;
constexpr int kDeviceNotReady = 152;
constexpr int kDeviceUnknownCommand = 153;
constexpr int kDeviceCrcError = 154;
constexpr int kDeviceBadRequestLength = 155;
constexpr int kDeviceSeekError = 156;
constexpr int kDeviceUnknownMedia = 157;
constexpr int kDeviceSectorNotFound = 158;
constexpr int kDevicePaperOut = 159;
constexpr int kDeviceWriteFault = 160;
constexpr int kDeviceReadFault = 161;
constexpr int kDeviceFailure = 162;

// Faults of the program itself.
constexpr int kDivisionByZero = 200;
constexpr int kRangeCheck = 201;
constexpr int kStackOverflow = 202;
constexpr int kHeapOverflow = 203;
constexpr int kInvalidPointerOperation = 204;
constexpr int kFloatOverflow = 205;
constexpr int kFloatUnderflow = 206;
constexpr int kInvalidFloatOperation = 207;
constexpr int kOverlayManagerMissing = 208;
constexpr int kOverlayReadError = 209;

// The table and index engines and the screens.
constexpr int kNotATable = 210;
constexpr int kInvalidFieldType = 211;
constexpr int kBeyondRange = 212;
constexpr int kUnexpectedEnd = 213;
constexpr int kFileInUse = 214;
constexpr int kNoTableInUse = 215;
constexpr int kInvalidSize = 216;
constexpr int kOutOfMemory = 217;
constexpr int kInvalidPointer = 218;
constexpr int kCannotDuplicateHandle = 219;
constexpr int kInvalidParameter = 220;
constexpr int kIndexNotOpen = 221;
constexpr int kCorruptIndex = 222;
constexpr int kIndexVersionMismatch = 223;
constexpr int kCyclicalRelation = 224;
constexpr int kExclusiveUseRequired = 225;
constexpr int kBrowseNotActive = 226;
constexpr int kNoDiskSpace = 227;

// Times (datetime::CheckTime and its kin).
constexpr int kTimeMissingColon = 239;
constexpr int kTimeNonNumeric = 240;
constexpr int kTimeInvalid = 241;
constexpr int kTimeNegative = 242;
constexpr int kTimeDifferenceNegative = 243;

// A state the program should never reach (a broken invariant).
constexpr int kInternalError = 254;

// Memo files.
constexpr int kInvalidMemoAddress = 1003;
constexpr int kDiskFull = 1004;
constexpr int kMemoWriteError = 1005;
constexpr int kMemoAlreadyOpen = 1007;
constexpr int kMemoPackSpace = 1012;
constexpr int kCannotLockMemo = 1017;
constexpr int kCannotUnlockMemo = 1018;
constexpr int kInvalidMemoOperation = 1019;

// Lists, the virtual file manager, locks and formats.
constexpr int kInvalidListOperation = 1100;
constexpr int kNotLinkedIn = 1101;
constexpr int kVirtualMemoryError = 1102;
constexpr int kInvalidOperation = 1103;
constexpr int kRecordNotLocked = 1200;
constexpr int kFileNotLocked = 1201;
constexpr int kSemaphoreError = 1202;
constexpr int kFormatNotSupported = 1300;

// Every code from the first to the last of this range reads "Network Error".
constexpr int kFirstNetworkError = 1203;
constexpr int kLastNetworkError = 1299;

}  // namespace errors::code
