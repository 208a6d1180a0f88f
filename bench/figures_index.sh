#!/usr/bin/env bash
# Index engine figures against sqlite3 in process (bench/sqlite_bench.cpp) and sort, on the
# same books, for each size:
#   index_on_author    one index built                vs  sort of its keys, less sort's start
#   index_on_five      the five orders built together vs  five CREATE INDEX
#   find_prefix        10,000 prefix Finds            vs  10,000 range queries on an index
#   ordered_traversal  every book in author order     vs  SELECT in index order
#   append_5idx        10,000 appends, five indexes   vs  10,000 autocommit INSERTs
#   replace_5idx       10,000 replaces, five indexes  vs  10,000 autocommit UPDATEs
#   append_ascending   append_5idx in ascending author order (information: the tree is never
#                      rebalanced, so keys appended in order grow one side of it)
# Usage: figures_index.sh <build dir>. Sizes as in bench_lib.sh; BENCH_ROUNDS (2) rounds of
# both sides.
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench_lib.sh"

for books in $bench_sizes; do
  dir=$(mktemp -d)
  s=$(size_label "$books")
  declare -A ours=() peer=()
  # Rounds of our programs and the peer's in turn, the best of each kept, so that a spell of a
  # slow machine falls on both sides.
  for ((round = 1; round <= ${BENCH_ROUNDS:-2}; ++round)); do
    best_benchmarks ours < <(FOLIANTA_BENCH_DIR=$dir FOLIANTA_BENCH_BOOKS=$books \
      "$build/bench/index_bench" --benchmark_format=csv 2>/dev/null)
    rm -f "$dir"/*.IND "$dir"/WORK.DBF
    best_benchmarks peer < <(FOLIANTA_BENCH_DIR=$dir FOLIANTA_BENCH_BOOKS=$books \
      "$build/bench/sqlite_bench" --benchmark_format=csv \
      --benchmark_filter='BM_(IndexOnFive|FindPrefix|OrderedTraversal|Append5|AppendAscending|Replace5)/' \
      2>/dev/null)
    rm -f "$dir"/*.db
  done
  echo "# $books books"
  figure "index_on_author_$s" "${ours[BM_IndexOnAuthor]}" sort \
    "$(tool_time "$dir/AUTHORS.TXT" : sort --parallel=1 FILE)" 3
  figure "index_on_five_$s" "${ours[BM_IndexOnFive]}" sqlite3 "${peer[BM_IndexOnFive]}" 0.8
  figure "find_prefix_$s" "${ours[BM_FindPrefix]}" sqlite3 "${peer[BM_FindPrefix]}" 1.0
  figure "ordered_traversal_$s" "${ours[BM_OrderedTraversal]}" sqlite3 \
    "${peer[BM_OrderedTraversal]}" 0.8
  figure "append_5idx_$s" "${ours[BM_Append5]}" sqlite3 "${peer[BM_Append5]}" 0.8
  figure "replace_5idx_$s" "${ours[BM_Replace5]}" sqlite3 "${peer[BM_Replace5]}" 0.8
  figure "append_ascending_$s" "${ours[BM_AppendAscending]}" sqlite3 \
    "${peer[BM_AppendAscending]}" -
  rm -rf "$dir"
done
