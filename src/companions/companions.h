// The command-line companions of the catalogue, for the shell rather than the screen:
//
//   folianta export csv|want|contact [FILE] [--deleted]   a table as CSV in UTF-8
//   folianta import csv FILE [--dry-run]                   books appended from a CSV file
//   folianta check [DIR] [--repair]                        the tables and indexes verified
//   folianta loans [--overdue] [--history]                 the books out, or every loan
//
// They work on the catalogue in the current directory without a terminal. Messages go to stderr,
// data to stdout or the named file. A halt of the engines becomes a message naming the error and
// exit status 2; a run that read and did everything exits 0.
//
// Invariants: export and loans never write to the catalogue's files. Import reads and checks the
// whole file before the first book is appended, and appends through the engines, so every index
// file is kept up to date as the screen program would keep it.
#pragma once

#include <string_view>
#include <vector>

namespace companions {

int ExportCommand(const std::vector<std::string_view>& args);
int ImportCommand(const std::vector<std::string_view>& args);
int CheckCommand(const std::vector<std::string_view>& args);
int LoansCommand(const std::vector<std::string_view>& args);

}  // namespace companions
