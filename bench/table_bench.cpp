// Table engine figures on a catalogue-shaped table of FOLIANTA_BENCH_BOOKS books (100,000 by
// default) in FOLIANTA_BENCH_DIR (a fresh temporary directory by default): the engine's search
// for a text found nowhere, a pack with one book in ten deleted, a pass with SKIP(1) without an
// index, and appending every book to an empty table; the pack and the appends close the table
// inside the timing, as their peers close their files. The files stay in the directory for the
// comparison tools of bench/figures_table.sh: FO.DBF, PACKSRC.DBF and APPENDED.DBF.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "best_of.h"
#include "catalogue_gen.h"
#include "page_cache.h"
#include "errors/errors.h"
#include "table/table.h"

namespace {

constexpr const char* kNowhere = "Xylophone Quartz";

using bench::At;
using bench::Books;

// The catalogue FO.DBF and the pack source (every tenth book deleted), made once.
void MakeTables() {
  static bool made = [] {
    errors::SetReportAtOnce(false);
    table::Start();
    return bench::WriteCatalogue(At("FO.DBF"), Books()) &&
           bench::WriteCatalogue(At("PACKSRC.DBF"), Books(), 10);
  }();
  if (!made) std::abort();
}

void Check(benchmark::State& state) {
  if (errors::ErrorCode() != 0) state.SkipWithError(errors::ErrorMessage().c_str());
}

void BM_SearchNowhere(benchmark::State& state) {
  MakeTables();
  bench::Warm({At("FO.DBF")});
  bench::BookRecord book;
  table::Select(1);
  table::USE(At("FO.DBF"), book);
  for (auto _ : state) {
    uint8_t field = 0;
    table::Search(kNowhere, field, true);
    if (field != 0) state.SkipWithError("found the text that is nowhere");
  }
  Check(state);
  table::CloseDbf();
}
BENCHMARK(BM_SearchNowhere)->Apply(bench::BestOfFive);

void BM_Pack(benchmark::State& state) {
  MakeTables();
  bench::BookRecord book;
  table::Select(1);
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::copy_file(At("PACKSRC.DBF"), At("PACK.DBF"),
                               std::filesystem::copy_options::overwrite_existing);
    table::USE(At("PACK.DBF"), book);
    bench::WriteBack();
    state.ResumeTiming();
    table::Pack();
    table::CloseDbf();
    Check(state);
  }
  std::filesystem::remove(At("PACK.DBF"));
}
BENCHMARK(BM_Pack)->Apply(bench::BestOfFive);

void BM_SkipPass(benchmark::State& state) {
  MakeTables();
  bench::Warm({At("FO.DBF")});
  bench::BookRecord book;
  table::Select(1);
  table::USE(At("FO.DBF"), book);
  for (auto _ : state) {
    int64_t n = 0;
    for (table::GoTop(); !table::dEOF(); table::SKIP(1)) ++n;
    if (n != Books()) state.SkipWithError("the pass missed records");
  }
  Check(state);
  table::CloseDbf();
}
BENCHMARK(BM_SkipPass)->Apply(bench::BestOfFive);

void BM_Append(benchmark::State& state) {
  MakeTables();
  // Made beforehand, so the figure is the engine's and not the generator's.
  std::vector<bench::BookRecord> books(997);
  for (size_t i = 0; i < books.size(); ++i) bench::MakeBook(i, &books[i]);
  std::vector<table::FieldEntry> fields = bench::CatalogueFields();
  bench::BookRecord book;
  table::Select(1);
  for (auto _ : state) {
    state.PauseTiming();
    table::CreateDbf(At("APPENDED.DBF"), fields);
    table::USE(At("APPENDED.DBF"), book);
    const int64_t n = Books();
    bench::WriteBack();
    state.ResumeTiming();
    for (int64_t i = 0; i < n; ++i) {
      book = books[static_cast<size_t>(i) % books.size()];
      table::Append();
    }
    table::CloseDbf();
    Check(state);
  }
}
BENCHMARK(BM_Append)->Apply(bench::BestOfFive);

}  // namespace

BENCHMARK_MAIN();
