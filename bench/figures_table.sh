#!/usr/bin/env bash
# Table engine figures against sqlite3 in process and plain tools on the same files, each tool
# less its own process start (bench_lib.sh's tool_time), for each size:
#   append         every book appended to an empty table  vs  autocommit INSERTs, no index
#   append_cp      the same                                vs  cp of the finished table (information)
#   pack           one book in ten deleted, packed         vs  cp of the table to a new file
#   skip_pass      SKIP(1) over every record               vs  cat of the table
#   search_engine  the engine's Search for a text found    vs  rg -a -c -i -F
#                  nowhere (the program's is in figures_program.sh)
# Usage: figures_table.sh <build dir>. Sizes as in bench_lib.sh.
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench_lib.sh"

for books in $bench_sizes; do
  dir=$(mktemp -d)
  s=$(size_label "$books")
  declare -A ours=() peer=()
  read_benchmarks ours < <(FOLIANTA_BENCH_DIR=$dir FOLIANTA_BENCH_BOOKS=$books \
    "$build/bench/table_bench" --benchmark_format=csv 2>/dev/null)
  read_benchmarks peer < <(FOLIANTA_BENCH_DIR=$dir FOLIANTA_BENCH_BOOKS=$books \
    "$build/bench/sqlite_bench" --benchmark_format=csv --benchmark_filter='BM_Append/' 2>/dev/null)
  copy="rm -f 'FILE.copy'"
  echo "# $books books"
  figure "append_$s" "${ours[BM_Append]}" sqlite3 "${peer[BM_Append]}" 1.0
  figure "append_cp_$s" "${ours[BM_Append]}" cp "$(tool_time "$dir/APPENDED.DBF" "$copy" cp FILE FILE.copy)" -
  figure "pack_$s" "${ours[BM_Pack]}" cp "$(tool_time "$dir/PACKSRC.DBF" "$copy" cp FILE FILE.copy)" 2.0
  figure "skip_pass_$s" "${ours[BM_SkipPass]}" cat "$(tool_time "$dir/FO.DBF" : cat FILE)" 10
  figure "search_engine_$s" "${ours[BM_SearchNowhere]}" rg \
    "$(tool_time "$dir/FO.DBF" : rg -a -c -i -F 'Xylophone Quartz' FILE)" 1.5
  rm -rf "$dir"
done
