// The four catalogue tables in the current directory and the start-up procedure that creates
// what is missing and opens everything:
//
//   area 1  FO.DBF       the books      26 fields, file record 985 bytes, buffer 1006
//   area 2  WANT.DBF     the want list   5 fields, file record 202 bytes, buffer 206
//   area 3  CONTACT.DBF  the contacts   14 fields, file record 284 bytes, buffer 297
//   area 4  LOANS.DBF    the loans       9 fields, file record 117 bytes, buffer 120
//
// The loans table came after the other three: a catalogue without it gets it at start, made
// without a "Creating" line, so that a catalogue whose books are never lent starts as it did.
//
// Invariants: after OpenCatalogue the four tables stay open until the program ends (the table
// engine closes them at exit), area 1 is current with the Author index controlling, and the
// contact table holds at least one record (the seed contact is added to an empty one).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "table/table.h"

namespace schema {

constexpr int kBookArea = 1;
constexpr int kContactArea = 3;
constexpr int kLoanArea = 4;

// The contact that an empty contact table is given at start, so that it is never empty.
struct SeedContactValues {
  std::string_view last, first, company, address, city, state, zip;
};
inline constexpr SeedContactValues kSeedContact = {
    "Quillfeather", "Marian", "Folianta Antiquarian Books", "17 Vellum Row", "Bindhaven",
    "ME",           "04101",
};

// The field definitions of "FO.DBF", "WANT.DBF", "CONTACT.DBF" or "LOANS.DBF" (names without
// regard to case);
// empty for any other name.
std::vector<table::FieldEntry> CatalogueFields(std::string_view table_name);

// The first field of found that differs from the table's definition (names without regard to
// case, types, lengths, decimals), as "field 13 is BUY_DATE C 8, expected BUY_DATE D 8"; empty
// when the two agree.
std::string LayoutDifference(std::string_view table_name,
                             const std::vector<table::FieldEntry>& found);

// Stops the program with run-time error 201 when a field definition breaks the rule: type one
// of C, D, L, M, N (upper-cased first); N at most 19 long with at most 15 decimals and, with
// decimals, a length exceeding them by at least 2; C at most 254 long.
void CheckFieldDefinition(const table::FieldEntry& field);

// Writes "Creating <name>..." on its own line, checks the definitions and creates the table.
void CreateCatalogueTable(std::string_view table_name);

// First acts on the record of an import cut short (schema/import_record.h), saying so on a
// start-up line. Then refuses with a halt (216) an existing table whose field table differs from
// its definition (names without regard to case, types, lengths, decimals), naming the table and
// the first field that differs, before anything is written: "FO.DBF: field 13 is BUY_DATE C 8,
// expected BUY_DATE D 8 [OpenCatalogue]". Then creates missing tables (erasing their stale index
// files), opens the want list, the contacts, the loans and the books in areas 2, 3, 4 and 1 with
// their index sets, and seeds an empty contact table. From then on a failure that shows an index
// damaged ends with kDamagedIndexNote (schema/index_files.h).
void OpenCatalogue();
// What the last OpenCatalogue had to make: LOANS.DBF, and any index file (missing or unusable).
struct CatalogueMade {
  bool loans_table = false;
  bool index_files = false;
};
CatalogueMade LastOpenMade();

// True when name is one of the catalogue's own files (the four tables, the twelve index files,
// FO.CFG and FO.DOC): the same file through any path, or such a name in the current directory
// in any letter case. Reports and exports refuse to write to these.
bool NamesCatalogueFile(const std::string& name);

// The names of the catalogue's own files as above, each once: the list NamesCatalogueFile
// refuses and a backup holds.
std::span<const std::string_view> CatalogueFiles();

}  // namespace schema
