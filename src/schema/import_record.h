// The record of an import in progress, IMPORT.$$$ beside the tables, so that an import cut short
// (killed, or failed after its first append) never leaves a part of its books behind: the
// catalogue holds either none of them or all of them.
//
// An import appends to FO.DBF and WANT.DBF with their index files closed, builds each new index
// file under the name PendingIndexName gives (FOA.IND as FOA.IMP) and only then puts the new files
// in place. Before its first append it writes this record, holding for each table it changes the
// file's size and the bytes an append writes over: the fixed header (date and count) and the
// bytes from the end of the records (the end mark). When every book is in and every new index
// file built, it marks the record complete, puts the new files in place and erases the record.
//
// At the next start or import the record is acted on before any table is opened:
//   not complete  each table is cut back to its size and its saved bytes are written back, and
//                 the new index files are erased: tables and index files are byte for byte as
//                 they were before the import;
//   complete      the new index files not yet in place are put in place.
// The record is erased last, and both actions can be repeated, so a kill while acting on a record
// leaves it for the next start. A record is written whole under another name and renamed into
// place, so one that exists can always be read.
//
// Record, lines of text:
//   folianta import
//   table <name> <size> <offset> <hex of the first 32 bytes> <hex of the bytes from offset>
//   index <name>
//   complete                                   (once the import has done everything)
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace schema {

inline constexpr const char* kImportRecordFile = "IMPORT.$$$";

// What an import will change: the tables it appends to and the index files it builds anew.
struct ImportChanges {
  std::vector<std::string> tables;   // "FO.DBF", "WANT.DBF"
  std::vector<std::string> indexes;  // "FOA.IND" ...
};

// The name an index file is built under while an import runs: the same name with extension IMP.
std::string PendingIndexName(std::string_view index_file);

// Writes the record of an import about to change the tables (open or not). Halts (through
// errors::SetError) when it cannot be written, before anything is changed.
void BeginImport(const ImportChanges& changes);

// Marks the record complete, puts every pending index file in place and erases the record. Halts
// when a step fails; the record then stays for the next start to finish.
void CompleteImport();

enum class Recovery {
  kNone,       // no import was cut short
  kUndone,     // the tables and index files are as before the import
  kCompleted,  // the import's new index files are in place
  kInUse,      // the catalogue is open in another process, which may be the import itself
};

// Acts on the record of an import cut short, as above; the caller has closed the tables (the
// start-up opens none before this). A failure halts, naming the file.
Recovery RecoverImport();

}  // namespace schema
