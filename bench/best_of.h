// The figures of the Google Benchmark programs are each the best of several runs: one run is one
// pass of the figure's work on the wall clock, and the figure is the shortest run, so that a run
// slowed by the machine (another process, the page cache writing back) decides no ratio. Every
// engine figure and its sqlite3 peer are registered alike:
//
//   BENCHMARK(BM_Append5)->Apply(bench::BestOfFive);
//
// and reported as one "<name>_min" row (bench_lib.sh's read_benchmarks takes it).
#ifndef FOLIANTA_BENCH_BEST_OF_H_
#define FOLIANTA_BENCH_BEST_OF_H_

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace bench {

inline void BestOf(benchmark::internal::Benchmark* b, int runs) {
  b->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1)
      ->Repetitions(runs)
      ->ComputeStatistics(
          "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ReportAggregatesOnly(true);
}

inline void BestOfFive(benchmark::internal::Benchmark* b) {
  BestOf(b, 5);
}

}  // namespace bench

#endif  // FOLIANTA_BENCH_BEST_OF_H_
