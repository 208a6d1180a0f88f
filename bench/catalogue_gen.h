// A generator of catalogue-shaped book tables for the benchmarks: the 26 fields of FO.DBF
// (record length 985, record buffer 1006 bytes) filled with varied, realistic books, the same
// books for the same index on every run.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "schema/records.h"
#include "table/table.h"

namespace bench {

// splitmix64: a small, good, deterministic generator.
struct Random {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  template <size_t N>
  const char* Pick(const char* const (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }
};

// The number of books of a benchmark table: FOLIANTA_BENCH_BOOKS, else 100,000.
int64_t Books();
// A path in the benchmarks' directory: FOLIANTA_BENCH_DIR, else a fresh temporary directory.
std::string At(const std::string& name);

// The catalogue's own book record buffer.
using BookRecord = schema::BookRecord;

// The field definitions of the book table.
std::vector<table::FieldEntry> CatalogueFields();

// Fills the record buffer with book number i (from 0); dates in the current date format.
void MakeBook(uint64_t i, BookRecord* book);

// Creates the table at path with n books through the engine; every deleted_every-th book
// (when not 0) is marked deleted. Leaves no work area open. Returns false on an error.
bool WriteCatalogue(const std::string& path, int64_t n, int deleted_every = 0);

// The changes and look-ups of the index figures, the same for our engine and for its peer, for
// a table of n books: 10,000 three-letter author prefixes (upper-cased) of books in the table,
// 10,000 new books (numbered n onwards), the same books in ascending author order, and 10,000
// replaces (a record number from 1 and the new author).
struct Workload {
  std::vector<std::string> prefixes;
  std::vector<BookRecord> appended;
  std::vector<BookRecord> ascending;
  std::vector<std::pair<int32_t, std::string>> replaces;
};
constexpr int kWorkloadOperations = 10000;
const Workload& WorkloadFor(int64_t n);

}  // namespace bench
