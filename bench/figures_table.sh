#!/usr/bin/env bash
# Table engine figures against plain tools on the same files, in one run:
#   BENCH <name> ours=<seconds> <tool>=<seconds> ratio=<ours/tool> target=<largest allowed ratio>
# Usage: figures_table.sh <build dir>. FOLIANTA_BENCH_BOOKS sets the table size (100000).
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export FOLIANTA_BENCH_DIR=$dir
export LC_ALL=C

# Our figures: mean seconds per iteration, from the benchmark's CSV.
declare -A ours
while IFS=, read -r name _ real _ unit _; do
  name=${name//\"/}
  case $unit in
    *ms*) secs=$(awk -v t="$real" 'BEGIN { printf "%.4f", t / 1000 }') ;;
    *us*) secs=$(awk -v t="$real" 'BEGIN { printf "%.4f", t / 1000000 }') ;;
    *) secs=$(awk -v t="$real" 'BEGIN { printf "%.4f", t }') ;;
  esac
  ours[$name]=$secs
done < <("$build/bench/table_bench" --benchmark_format=csv 2>/dev/null | grep '^"BM_')

# The mean of five timed runs of a command, after one warm-up run.
tool_time() {
  "$@" > /dev/null 2>&1 || true
  local start end
  start=$(date +%s.%N)
  for _ in 1 2 3 4 5; do "$@" > /dev/null 2>&1 || true; done
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 5 }'
}

copy() { cp "$1" "$dir/copy.tmp"; rm -f "$dir/copy.tmp"; }

figure() {  # name ours tool-label tool-seconds target
  awk -v n="$1" -v o="$2" -v l="$3" -v t="$4" -v g="$5" \
    'BEGIN { printf "BENCH %s ours=%.4f %s=%.4f ratio=%.2f target=%s\n", n, o, l, t, o / t, g }'
}

figure search_nowhere "${ours[BM_SearchNowhere/iterations:10/real_time]}" rg \
  "$(tool_time rg -a -c -i -F 'Xylophone Quartz' "$dir/FO.DBF")" 2
figure pack "${ours[BM_Pack/iterations:5/real_time]}" cp \
  "$(tool_time copy "$dir/PACKSRC.DBF")" 3
figure skip_pass "${ours[BM_SkipPass/iterations:10/real_time]}" cat \
  "$(tool_time sh -c "cat '$dir/FO.DBF' > /dev/null")" 10
figure append "${ours[BM_Append/iterations:3/real_time]}" cp \
  "$(tool_time copy "$dir/APPENDED.DBF")" 5
