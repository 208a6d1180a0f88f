// Viewer figures on a report-shaped text file of FOLIANTA_BENCH_VIEW_LINES lines (20,000,000 by
// default) in FOLIANTA_BENCH_DIR, driven on the headless screen: the time from the call to the
// first screen waiting for a key, the time End takes to show the last page, and the time of one
// PgDn in a run of them. The file stays in the directory for bench/figures_viewer.sh, which
// compares End with wc -l on the same file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "catalogue_gen.h"
#include "errors/errors.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/reset.h"
#include "platform/terminal.h"
#include "runtime/runtime.h"
#include "screen/screen.h"
#include "viewer/viewer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kLabels[] = {"Author     ", "Title      ", "Subject    ", "Publisher  ",
                                   "Year       ", "Location   ", "Loaned to  ", "Cost       "};

int64_t Lines() {
  const char* n = std::getenv("FOLIANTA_BENCH_VIEW_LINES");
  return n ? std::atoll(n) : 20000000;
}

// The text of line i (from 0): eight labelled lines and a blank one per book, like a report.
std::string LineText(int64_t i) {
  int64_t book = i / 9;
  int field = static_cast<int>(i % 9);
  if (field == 8) return std::string();
  return std::string("     ") + kLabels[field] + ": value " + std::to_string(book) + "-" +
         std::to_string(field);
}

// Writes the file once; returns its path.
const std::string& ViewFilePath() {
  static const std::string path = [] {
    std::string at = bench::At("VIEW.TXT");
    std::FILE* out = std::fopen(at.c_str(), "wb");
    if (out == nullptr) std::abort();
    std::string chunk;
    for (int64_t i = 0, n = Lines(); i < n; ++i) {
      chunk += LineText(i);
      chunk += "\r\n";
      if (chunk.size() < (1 << 22)) continue;
      std::fwrite(chunk.data(), 1, chunk.size(), out);
      chunk.clear();
    }
    std::fwrite(chunk.data(), 1, chunk.size(), out);
    if (std::fclose(out) != 0) std::abort();
    return at;
  }();
  return path;
}

void OpenScreen() {
  static bool opened = [] {
    platform::OpenTerminal(platform::Backend::kHeadless);
    platform::ResetAll();
    errors::SetReportAtOnce(false);
    screen::Start();
    return true;
  }();
  (void)opened;
}

std::string Ext(uint8_t scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}

// The page text of row r (1-based) from column 3, trailing blanks removed.
std::string RowText(int row) {
  std::string text = platform::headless::RowText(row - 1).substr(2, 76);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Runs the viewer: `first` keys are fed at the first key wait, and the time from then to the
// next key wait is the iteration's time (from the call itself when first is empty).
void TimeViewer(benchmark::State& state, const std::string& first, int row,
                const std::string& expected) {
  OpenScreen();
  const std::string& path = ViewFilePath();
  for (auto _ : state) {
    int waits = 0;
    Clock::time_point start = Clock::now(), end;
    platform::headless::SetIdle([&] {
      if (++waits == 1 && !first.empty()) {
        start = Clock::now();
        platform::headless::FeedKeys(first);
        return;
      }
      end = Clock::now();
      if (RowText(row) != expected) state.SkipWithError(("row shows " + RowText(row)).c_str());
      platform::headless::FeedKeys("\x1B");
    });
    if (!viewer::ViewFile(path, false)) state.SkipWithError("the viewer could not open the file");
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  platform::headless::SetIdle({});
}

void BM_ViewerFirstScreen(benchmark::State& state) {
  TimeViewer(state, "", 4, LineText(0));
}
BENCHMARK(BM_ViewerFirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_ViewerEnd(benchmark::State& state) {
  TimeViewer(state, Ext(platform::scan::kEnd), 24, LineText(Lines() - 1));
}
BENCHMARK(BM_ViewerEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// 1000 PgDn from the top: after the first, each shows 19 new lines, so the page starts with
// line 1 + 20 + 999 * 19 (counted from 1).
constexpr int kPages = 1000;
void BM_ViewerPageDown(benchmark::State& state) {
  std::string keys;
  for (int i = 0; i < kPages; ++i) keys += Ext(platform::scan::kPgDn);
  TimeViewer(state, keys, 4, LineText(20 + (kPages - 1) * 19));
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_ViewerPageDown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
