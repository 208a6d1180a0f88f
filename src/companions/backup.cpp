// folianta backup [FILE]: the whole catalogue in one archive; folianta restore FILE [DIR]: an
// archive unpacked into an empty directory and checked there.
//
// A backup holds every file of the catalogue's list (schema::CatalogueFiles) that is present,
// under the name it has on the disk. It first takes the lock of every table, as every writer of
// the catalogue holds it, so it is refused beside a running program with the engine's "File
// already in use", and nothing changes the files while they are read; the backup itself changes
// none of them. The archive is whole under its name or not there at all (archives::WriteArchive):
// a full disk leaves no archive under the name, and an older file of that name as it was.
//
// A restore writes only into an empty directory (made when it does not exist) and only files
// with plain names (archives::ExtractInto); then the check of that directory runs and its status
// is the restore's.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "archive/archive.h"
#include "base/text.h"
#include "companions/caller_path.h"
#include "companions/companion_run.h"
#include "companions/companions.h"
#include "errors/codes.h"
#include "errors/errors.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/ticker.h"
#include "schema/tables.h"
#include "table/dbf_format.h"

namespace companions {
namespace {

// "File already in use", as the table engine reports a table that another process holds.
constexpr int kFileInUse = errors::code::kFileInUse;
constexpr int kLockHeld = 32;  // LockExclusive: another process holds the lock

struct BackupJob {
  std::string shown;                  // the archive's name as the user gave it
  std::string path;                   // the same from the catalogue's directory
  std::vector<platform::File> locks;  // the tables, locked until the archive is written
};
BackupJob job;

std::string DefaultArchiveName() {
  const platform::LocalTime today = platform::Now();
  char name[64];
  std::snprintf(name, sizeof name, "FOLIANTA-%04d-%02d-%02d.tar.gz", today.year, today.month,
                today.day);
  return name;
}

// The catalogue's files present here, under the names they have on the disk.
std::vector<std::string> PresentFiles() {
  std::vector<std::string> names;
  for (std::string_view file : schema::CatalogueFiles()) {
    const std::string name(file);
    if (!platform::FileExists(name)) continue;
    const std::string real = platform::ResolvePath(name);
    names.push_back(real.substr(real.find_last_of('/') + 1));
  }
  return names;
}

bool IsTable(const std::string& name) {
  return base::UpperAscii(name).ends_with(".DBF");
}

// Locks every table among names as the table engine locks an open one; halts with the engine's
// error when another process holds a table.
void LockTables(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (!IsTable(name)) continue;
    platform::File file;
    int rc = file.Open(name, platform::File::Mode::kRead);
    if (rc == 0) rc = file.LockExclusive();
    if (rc == kLockHeld) {
      errors::SetError(kFileInUse,
                       "File: " + platform::DisplayPath(name) + " is already in use. [backup]");
    }
    if (rc != 0) {
      errors::SetError(rc, "Failure to open " + platform::DisplayPath(name) + " [backup]");
    }
    job.locks.push_back(std::move(file));
  }
}

// The book table's record count, from its header; false (after the message) when the file is
// not a table.
bool CountBooks(int32_t* books) {
  platform::File file;
  std::vector<uint8_t> head(table::kMaxHeaderRead);
  size_t got = 0;
  if (file.Open("FO.DBF", platform::File::Mode::kRead) == 0 &&
      file.ReadAt(0, head.data(), head.size(), &got) == 0) {
    head.resize(got);
    table::DbfHeader header;
    std::vector<table::FieldEntry> fields;
    if (table::DecodeHeader(head, &header, &fields).status == table::DecodeStatus::kOk) {
      *books = header.record_count;
      return true;
    }
  }
  Complain("backup: " + platform::DisplayPath("FO.DBF") + " cannot be read as a table");
  return false;
}

int Backup() {
  if (!platform::FileExists("FO.DBF")) {
    Complain("backup: no catalogue here (FO.DBF not found)");
    return kExitCannot;
  }
  if (schema::NamesCatalogueFile(job.path)) {
    Complain("backup: " + job.shown + " is one of the catalogue's own files");
    return kExitCannot;
  }
  const std::vector<std::string> names = PresentFiles();
  LockTables(names);
  int32_t books = 0;
  if (!CountBooks(&books)) return kExitCannot;
  // A write past the file size limit then fails as on a full disk, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  archives::Result written = archives::WriteArchive(job.path, platform::CurrentDirectory(), names);
  if (!written.ok()) {
    Complain("backup: " + written.error + "; " + job.shown + " was not written");
    return kExitCannot;
  }
  std::printf("Backed up %d book%s to %s\n", books, books == 1 ? "" : "s", job.shown.c_str());
  return 0;
}

bool IsOption(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-';
}

}  // namespace

int BackupCommand(const std::vector<std::string_view>& args) {
  job = BackupJob();
  for (std::string_view arg : args) {
    if (IsOption(arg)) {
      Complain("backup: unknown option '" + std::string(arg) + "'");
      return kExitCannot;
    }
    if (!job.shown.empty()) {
      Complain("backup: too many arguments");
      return kExitCannot;
    }
    job.shown = arg;
  }
  if (job.shown.empty()) job.shown = DefaultArchiveName();
  job.path = CallerPath(job.shown);
  int status = Run(Backup);
  job.locks.clear();
  return status;
}

int RestoreCommand(const std::vector<std::string_view>& args) {
  std::vector<std::string> given;
  for (std::string_view arg : args) {
    if (IsOption(arg)) {
      Complain("restore: unknown option '" + std::string(arg) + "'");
      return kExitCannot;
    }
    given.emplace_back(arg);
  }
  if (given.empty() || given.size() > 2) {
    Complain(given.empty() ? "restore: name the archive (folianta restore FILE [DIR])"
                           : "restore: too many arguments");
    return kExitCannot;
  }
  const std::string archive = CallerPath(given[0]);
  const std::string dir = given.size() == 2 ? CallerPath(given[1]) : platform::CurrentDirectory();
  std::error_code error;
  const bool made =
      !std::filesystem::exists(dir, error) && std::filesystem::create_directory(dir, error);
  if (error) {
    Complain("restore: " + dir + ": " + error.message());
    return kExitCannot;
  }
  std::vector<std::string> names;
  archives::Result unpacked = archives::ExtractInto(archive, dir, &names);
  if (!unpacked.ok()) {
    if (made) std::filesystem::remove(dir, error);
    Complain("restore: " + unpacked.error + "; nothing was restored");
    return kExitCannot;
  }
  std::printf("Restored %zu file%s into %s.\n", names.size(), names.size() == 1 ? "" : "s",
              dir.c_str());
  std::fflush(stdout);
  return CheckCommand({dir});
}

}  // namespace companions
