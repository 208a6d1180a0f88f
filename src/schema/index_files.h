// The catalogue's index files and the index steps of start-up: every missing or unusable index
// file is built under the notice "Indexing database...", then each table's index set is opened.
// The book table's missing files are built together under one notice, from one pass over the
// table (the files are the same as built one by one).
//
//   books      FOA.IND 1 Author, FOS.IND 2 Subject, FOT.IND 3 Title, FOD.IND 4 Date,
//              FOL.IND 5 Loaned To; FOI.IND 6 and FON.IND 7, the look-ups by ISBN and by
//              author and title (never a controlling order: the Order command offers 1 to 5)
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

#include "index/check.h"
#include "index/index.h"

namespace schema {

// The line that ends the message of a halt caused by a damaged index file; the index engine adds
// it once the catalogue is opened (OpenCatalogue), and the halt has marked the file stale.
inline constexpr std::string_view kDamagedIndexNote =
    "The next start rebuilds this index; folianta check --repair rebuilds it now.";

// The index files with their tables and key makers, books first in order number order.
struct CatalogueIndex {
  const char* table;  // the table file
  const char* file;   // the index file, as opened
  const char* base;   // as built (the engine adds the extension)
  indexes::KeyMaker key_maker;
};
std::span<const CatalogueIndex> CatalogueIndexes();

// What start-up and check alike expect of an index file of the current work area's table: the
// catalogue's key length, the table's record count, and each record's key as the key maker
// gives it now (key_of moves the table to the record). An index is usable when the index
// engine's check with this expectation finds nothing: start-up checks the ends, check the whole
// tree, which takes in the ends, so whatever start-up refuses check reports too.
indexes::CheckExpect IndexExpect(indexes::KeyMaker key_maker);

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

// The order numbers of the book table's look-up indexes.
constexpr int kIsbnOrder = 6;
constexpr int kAuthorTitleOrder = 7;

}  // namespace schema
