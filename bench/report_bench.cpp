// The book report of a catalogue-shaped table of FOLIANTA_BENCH_BOOKS books (100,000 by default)
// into a file, as Report to a file writes it with the default settings: every field of every
// book in file order, paginated, with the summary. The table stays in FOLIANTA_BENCH_DIR as
// FO.DBF for the comparison of bench/figures_report.sh.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/reports.h"
#include "app/state.h"
#include "best_of.h"
#include "catalogue_gen.h"
#include "datetime/dates.h"
#include "errors/errors.h"
#include "output/output.h"
#include "platform/terminal.h"
#include "schema/buffers.h"
#include "table/table.h"

namespace {

using bench::At;

void BM_ReportToFile(benchmark::State& state) {
  errors::SetReportAtOnce(false);
  table::Start();
  datetime::SetCenturyOn();
  if (!bench::WriteCatalogue(At("FO.DBF"), bench::Books())) std::abort();
  platform::OpenTerminal(platform::Backend::kHeadless);
  table::Select(1);
  table::USE(At("FO.DBF"), schema::Records().book);
  for (auto _ : state) app::WriteBookReport(At("REPORT.TXT"));
  if (errors::ErrorCode() != 0) state.SkipWithError(errors::ErrorMessage().c_str());
  if (std::filesystem::file_size(At("REPORT.TXT")) < 1000 * uint64_t(bench::Books())) {
    state.SkipWithError("the report is too short");
  }
  std::filesystem::remove(At("REPORT.TXT"));
  table::CloseDbf();
  platform::CloseTerminal();
}
BENCHMARK(BM_ReportToFile)->Apply(bench::BestOfFive);

}  // namespace

BENCHMARK_MAIN();
