#!/usr/bin/env bash
# The duplicate list against sqlite3 finding the same groups, in one run:
#   duplicates  `folianta duplicates` of the whole        vs  sqlite3 in process (sqlite_bench's
#               catalogue, less the same command on an        Duplicates): GROUP BY on the ISBN
#               empty catalogue (its process start)           key and on the author-and-title
#                                                             form, computed by the catalogue's
#                                                             own functions, and each member
#                                                             read by rowid
#   BENCH duplicates_<size> ours=<seconds> sqlite3=<seconds> ratio=<ours/sqlite3> target=1.0
# Both sides are the best of five runs over the same books (bench::MakeBook). Usage:
# figures_duplicates.sh <build dir>. Sizes as in bench_lib.sh.
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench_lib.sh"
folianta=$build/src/app/folianta

best_run() {  # dir: the best of five runs of the list, after a warm-up run
  local dir=$1 best=1e9 t
  run_time : sh -c "cd '$dir' && '$folianta' duplicates" > /dev/null
  for _ in 1 2 3 4 5; do
    t=$(run_time : sh -c "cd '$dir' && '$folianta' duplicates")
    best=$(awk -v a="$best" -v b="$t" 'BEGIN { print (b < a ? b : a) }')
  done
  echo "$best"
}

empty=$(mktemp -d)
"$build/bench/catalogue_gen" "$empty/FO.DBF" 0
for books in $bench_sizes; do
  dir=$(mktemp -d)
  "$build/bench/catalogue_gen" "$dir/FO.DBF" "$books"
  (cd "$dir" && "$folianta" duplicates | tail -1)
  full=$(best_run "$dir")
  start=$(best_run "$empty")
  declare -A peer=()
  read_benchmarks peer < <(FOLIANTA_BENCH_DIR=$dir FOLIANTA_BENCH_BOOKS=$books \
    "$build/bench/sqlite_bench" --benchmark_format=csv --benchmark_filter='BM_Duplicates' \
    2>/dev/null)
  echo "# $books books"
  figure "duplicates_$(size_label "$books")" \
    "$(awk -v f="$full" -v e="$start" 'BEGIN { print f - e }')" sqlite3 "${peer[BM_Duplicates]}" 1.0
  rm -rf "$dir"
done
rm -rf "$empty"
