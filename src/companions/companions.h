// The command-line companions of the catalogue, for the shell rather than the screen:
//
//   folianta export csv|want|contact [FILE] [--deleted]   a table as CSV in UTF-8
//   folianta import csv FILE [--dry-run] [--layout L] ...  books added from an exported file
//   folianta check [DIR] [--repair]                        the tables and indexes verified
//   folianta backup [FILE]                                 the catalogue in one archive
//   folianta restore FILE [DIR]                            an archive unpacked and checked
//   folianta stats [--by GROUP] [--csv]                    the collection's figures
//   folianta duplicates [--csv]                            the groups of books alike
//   folianta loans [--overdue] [--history]                 the books out, or every loan
//
// They work on the catalogue in the current directory without a terminal; the names they are
// given are the user's (companions/caller_path.h). Messages go to stderr, data to stdout or the
// named file. A halt of the engines becomes a message naming the error and exit status 2; a run
// that read and did everything exits 0.
//
// Invariants: export, duplicates and loans never write to the catalogue's files. Import reads
// and checks the whole file before the first book is appended, appends through the engines and
// builds the index files anew, and adds either all of its books or none of them
// (schema/import_record.h). Backup writes none of the catalogue's files and holds the tables'
// locks while it reads them; restore writes only into an empty directory.
#pragma once

#include <string_view>
#include <vector>

namespace companions {

int ExportCommand(const std::vector<std::string_view>& args);
int ImportCommand(const std::vector<std::string_view>& args);
int CheckCommand(const std::vector<std::string_view>& args);
int BackupCommand(const std::vector<std::string_view>& args);
int RestoreCommand(const std::vector<std::string_view>& args);
int StatsCommand(const std::vector<std::string_view>& args);
int DuplicatesCommand(const std::vector<std::string_view>& args);
int LoansCommand(const std::vector<std::string_view>& args);

}  // namespace companions
