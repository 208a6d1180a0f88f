// The catalogue's index files and the index steps of start-up: every missing or unusable index
// file is built under the notice "Indexing database...", then each table's index set is opened.
// The book table's missing files are built together under one notice, from one pass over the
// table (the files are the same as built one by one).
//
//   books      FOA.IND 1 Author, FOS.IND 2 Subject, FOT.IND 3 Title, FOD.IND 4 Date,
//              FOL.IND 5 Loaned To
//   want list  WANT.IND 1
//   contacts   CONTACT.IND 1
//   loans      LOANS.IND 1 by book, LOANDUE.IND 2 the books out by due date,
//              LOANLENT.IND 3 every loan, the newest first
//
// An index file is unusable when it does not describe its table as the table stands: a wrong
// signature, a key length other than 50, a header record count other than the table's, or a
// first or last key that differs from the key its record gives now (a table changed by another
// program, or dates written in another national format since the build). Such a file is erased
// and rebuilt, so that no start halts on a stale index.
//
// The test is the index engine's file check (index/check.h) over the header and the nodes on the
// way to the first and last keys, without opening the file in a work area; any finding there (a
// broken chain or node as well) makes the file unusable.
#pragma once

#include <span>
#include <string_view>

#include "index/index.h"

namespace schema {

// The ten index files with their tables and key makers, books first in order number order.
struct CatalogueIndex {
  const char* table;  // the table file
  const char* file;   // the index file, as opened
  const char* base;   // as built (the engine adds the extension)
  indexes::KeyMaker key_maker;
};
std::span<const CatalogueIndex> CatalogueIndexes();

// True when the index file holds data that is not a valid index of the current work area's
// table for this key maker. A file that cannot be opened counts as usable, so that the index
// engine reports it. Moves the table (to the first and last keys' records).
bool IndexIsStale(std::string_view name, indexes::KeyMaker key_maker);

// The index files built (missing or unusable) since the program started, for start-up to tell
// whether it built any.
int IndexFilesBuilt();

// With the table's work area current: build what is missing or unusable, then open the set.
void OpenWantIndexes();
void OpenContactIndexes();
// Leaves order 1 (by book) controlling. An empty table's files are built without the notice.
void OpenLoanIndexes();
// Leaves order 1 (Author) controlling.
void OpenBookIndexes();

}  // namespace schema
