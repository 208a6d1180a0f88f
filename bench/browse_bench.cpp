// Table browser figures on the catalogue of FOLIANTA_BENCH_BOOKS books (100,000 by default; the
// figures script runs 1,000,000) in FOLIANTA_BENCH_DIR, in author order, on the headless
// screen: the View command up to its first key wait, and End, PgDn and a move to the next
// column inside it. Each figure is the time from the key to the next key wait; the counter
// changed_cells gives the screen cells that differ between the two waits, which is what the
// renderer sends with the one frame it flushes before the wait (nothing flushes in between:
// no key is read and no delay runs while a command redraws). The opening effect of the
// browse window (a timed animation) is switched off: the figures are of the redraw.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>

#include "app/catalogue.h"
#include "app/state.h"
#include "browse/browse.h"
#include "catalogue_gen.h"
#include "errors/errors.h"
#include "forms/forms.h"
#include "index/index.h"
#include "platform/headless.h"
#include "platform/terminal.h"
#include "schema/buffers.h"
#include "schema/keys.h"
#include "screen/screen.h"
#include "table/table.h"

namespace {

using Clock = std::chrono::steady_clock;
using Cells = std::array<platform::Cell, platform::kScreenCells>;

Cells Snapshot() {
  Cells cells;
  platform::ReadCells(0, cells.data(), platform::kScreenCells);
  return cells;
}

int Changed(const Cells& before, const Cells& after) {
  int n = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i].ch != after[i].ch || before[i].attr != after[i].attr) ++n;
  }
  return n;
}

// The catalogue FO.DBF with its author index, open in area 1 as the program has it.
void OpenCatalogue() {
  static bool opened = [] {
    errors::SetReportAtOnce(false);
    table::Start();
    indexes::Start();
    if (!bench::WriteCatalogue(bench::At("FO.DBF"), bench::Books())) return false;
    table::Select(1);
    table::USE(bench::At("FO.DBF"), schema::Records().book);
    indexes::Index_On(&schema::AuthorKey, bench::At("FOA.IND"));
    indexes::SET_INDEX_TO(&schema::AuthorKey, bench::At("FOA.IND"), 1);
    platform::OpenTerminal(platform::Backend::kHeadless);
    screen::Start();
    forms::Start();
    screen::SetExplodeMode(-1);
    screen::SetColors(15, 1, 0, 7);
    browse::BrowseWindow(4, 3, 77, 21, 193, "Press <ESC> or <Enter> to Exit");
    return errors::ErrorCode() == 0;
  }();
  if (!opened) std::abort();
}

struct Figure {
  double seconds = 0;
  int changed = 0;
};

// Runs View; at its first key wait feeds the key (none: the figure is View itself), and takes
// the figure at the next wait.
Figure RunView(const std::string& key) {
  Figure figure;
  int waits = 0;
  Cells before = Snapshot();
  Clock::time_point start = Clock::now();
  platform::headless::SetIdle([&] {
    Clock::time_point now = Clock::now();
    if (waits++ == 0 && !key.empty()) {
      before = Snapshot();
      start = Clock::now();
      platform::headless::FeedKeys(key);
      return;
    }
    figure.seconds = std::chrono::duration<double>(now - start).count();
    figure.changed = Changed(before, Snapshot());
    platform::headless::FeedKeys("\x1b");
  });
  app::ViewBooks();
  platform::headless::SetIdle({});
  return figure;
}

void Measure(benchmark::State& state, const std::string& key) {
  OpenCatalogue();
  int most_changed = 0;
  for (auto _ : state) {
    Figure figure = RunView(key);
    state.SetIterationTime(figure.seconds);
    most_changed = std::max(most_changed, figure.changed);
  }
  state.counters["changed_cells"] = most_changed;
  if (errors::ErrorCode() != 0) state.SkipWithError(errors::ErrorMessage().c_str());
}

void BM_BrowseView(benchmark::State& state) {
  Measure(state, "");
}
void BM_BrowseEnd(benchmark::State& state) {
  Measure(state, std::string("\0O", 2));
}
void BM_BrowsePgDn(benchmark::State& state) {
  Measure(state, std::string("\0Q", 2));
}
void BM_BrowseColumnRight(benchmark::State& state) {
  Measure(state, std::string("\0M", 2));
}

BENCHMARK(BM_BrowseView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_BrowseEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_BrowsePgDn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_BrowseColumnRight)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
