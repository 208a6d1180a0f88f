// The collection at a glance over a catalogue-shaped table of FOLIANTA_BENCH_BOOKS books (100,000
// by default): every group of the Shift+F3 screen and its first rows counted in the one pass of
// collection::Count, as the screen counts them. Its peer is sqlite_bench's StatsGroups, the seven
// GROUP BY queries on the same books. The table is written once, untimed, as FO.DBF in
// FOLIANTA_BENCH_DIR, and read through once before the runs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "best_of.h"
#include "catalogue_gen.h"
#include "collection/figures.h"
#include "datetime/dates.h"
#include "errors/errors.h"
#include "page_cache.h"
#include "table/table.h"

namespace {

using bench::At;

void BM_StatsGroups(benchmark::State& state) {
  errors::SetReportAtOnce(false);
  table::Start();
  datetime::SetCenturyOn();
  if (!bench::WriteCatalogue(At("FO.DBF"), bench::Books())) std::abort();
  // The figures are counted in the catalogue of the current directory.
  std::filesystem::current_path(std::filesystem::path(At("FO.DBF")).parent_path());
  bench::WriteBack();
  bench::Warm({At("FO.DBF")});
  for (auto _ : state) {
    collection::Figures figures;
    collection::Count({}, &figures);
    if (figures.books != bench::Books()) state.SkipWithError("books were not counted");
  }
  if (errors::ErrorCode() != 0) state.SkipWithError(errors::ErrorMessage().c_str());
}
BENCHMARK(BM_StatsGroups)->Apply(bench::BestOfFive);

}  // namespace

BENCHMARK_MAIN();
