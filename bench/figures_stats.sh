#!/usr/bin/env bash
# The collection at a glance against sqlite3 in process (bench/sqlite_bench.cpp) on the same
# books, for each size:
#   stats   every group of the Shift+F3 screen, in one pass  vs  the seven GROUP BY queries with
#           over the table's records                              count(*), sum(cost), sum(value)
# Usage: figures_stats.sh <build dir>. Sizes as in bench_lib.sh; BENCH_ROUNDS (2) rounds of
# both sides.
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench_lib.sh"

for books in $bench_sizes; do
  dir=$(mktemp -d)
  s=$(size_label "$books")
  declare -A ours=() peer=()
  for ((round = 1; round <= ${BENCH_ROUNDS:-2}; ++round)); do
    best_benchmarks ours < <(FOLIANTA_BENCH_DIR=$dir FOLIANTA_BENCH_BOOKS=$books \
      "$build/bench/stats_bench" --benchmark_format=csv 2>/dev/null)
    rm -f "$dir"/*.DBF
    best_benchmarks peer < <(FOLIANTA_BENCH_DIR=$dir FOLIANTA_BENCH_BOOKS=$books \
      "$build/bench/sqlite_bench" --benchmark_format=csv --benchmark_filter='BM_StatsGroups/' \
      2>/dev/null)
    rm -f "$dir"/*.db
  done
  echo "# $books books"
  figure "stats_$s" "${ours[BM_StatsGroups]}" sqlite3 "${peer[BM_StatsGroups]}" 1.0
  rm -rf "$dir"
done
