#!/usr/bin/env bash
# Index engine figures against plain tools on the same data, in one run, for each table size:
#   BENCH <name> ours=<seconds> <tool>=<seconds> ratio=<ours/tool> target=<largest allowed ratio>
#   BENCH <name> ours=<seconds> rate=<operations per second>      (figures without a reference)
# Usage: figures_index.sh <build dir>. FOLIANTA_BENCH_SIZES sets the table sizes
# ("100000 1000000"). The key file and the sqlite3 databases are made beforehand, untimed.
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
sizes=${FOLIANTA_BENCH_SIZES:-100000 1000000}
export LC_ALL=C

# The mean wall time of a command over three runs after one warm-up run; a preparation
# command, when given, runs untimed before each of them.
tool_time() {  # prepare-command command...
  local prepare=$1 total=0 start end
  shift
  for run in 0 1 2 3; do
    eval "$prepare"
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1 || true
    end=$(date +%s.%N)
    [ "$run" -gt 0 ] && total=$(awk -v t="$total" -v s="$start" -v e="$end" 'BEGIN { print t + e - s }')
  done
  awk -v t="$total" 'BEGIN { printf "%.4f", t / 3 }'
}

sqlite_script() {  # database script
  sqlite3 "$1" < "$2"
}

figure() {  # name ours tool-label tool-seconds target
  awk -v n="$1" -v o="$2" -v l="$3" -v t="$4" -v g="$5" \
    'BEGIN { printf "BENCH %s ours=%.4f %s=%.4f ratio=%.2f target=%s\n", n, o, l, t, o / t, g }'
}

rate() {  # name ours operations
  awk -v n="$1" -v o="$2" -v c="$3" 'BEGIN { printf "BENCH %s ours=%.4f rate=%.0f/s\n", n, o, c / o }'
}

for books in $sizes; do
  dir=$(mktemp -d)
  # Our figures: mean seconds per iteration, from the benchmark's CSV.
  declare -A ours=()
  while IFS=, read -r name _ real _ unit _; do
    name=${name//\"/}
    name=${name%%/*}
    case $unit in
      *ms*) secs=$(awk -v t="$real" 'BEGIN { printf "%.4f", t / 1000 }') ;;
      *us*) secs=$(awk -v t="$real" 'BEGIN { printf "%.4f", t / 1000000 }') ;;
      *) secs=$(awk -v t="$real" 'BEGIN { printf "%.4f", t }') ;;
    esac
    ours[$name]=$secs
  done < <(FOLIANTA_BENCH_DIR=$dir FOLIANTA_BENCH_BOOKS=$books \
             "$build/bench/index_bench" --benchmark_format=csv 2>/dev/null | grep '^"BM_')

  sqlite_script "$dir/base.db" "$dir/LOAD.SQL"
  cp "$dir/base.db" "$dir/base5.db"
  sqlite_script "$dir/base5.db" "$dir/INDEX_FIVE.SQL"

  echo "# $books books"
  figure index_on_author "${ours[BM_IndexOnAuthor]}" sort \
    "$(tool_time : sort --parallel=1 "$dir/AUTHORS.TXT")" 3
  figure index_on_five "${ours[BM_IndexOnFive]}" sqlite3 \
    "$(tool_time "cp '$dir/base.db' '$dir/w.db'" sqlite_script "$dir/w.db" "$dir/INDEX_FIVE.SQL")" 1
  figure find_prefix "${ours[BM_FindPrefix]}" sqlite3 \
    "$(tool_time : sqlite_script "$dir/base5.db" "$dir/FIND.SQL")" 1
  figure ordered_traversal "${ours[BM_OrderedTraversal]}" sqlite3 \
    "$(tool_time : sqlite_script "$dir/base5.db" "$dir/SCAN.SQL")" 1
  figure append_5idx "${ours[BM_Append5]}" sqlite3 \
    "$(tool_time "cp '$dir/base5.db' '$dir/w.db'" sqlite_script "$dir/w.db" "$dir/APPEND.SQL")" 1
  figure replace_5idx "${ours[BM_Replace5]}" sqlite3 \
    "$(tool_time "cp '$dir/base5.db' '$dir/w.db'" sqlite_script "$dir/w.db" "$dir/REPLACE.SQL")" 1
  rate append_ascending "${ours[BM_AppendAscending]}" 10000
  rm -rf "$dir"
done
