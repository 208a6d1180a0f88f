#!/usr/bin/env bash
# Viewer figures on a file of 20,000,000 lines, in one run:
#   BENCH viewer_1m_first ours=<seconds> budget=<seconds> ratio=<ours/budget> target=1
#   BENCH viewer_1m ours=<seconds> wc=<seconds> ratio=<ours/wc> target=1.5
#   BENCH viewer_1m_pgdn ours=<seconds per PgDn> rate=<PgDn per second>
# The first is the time to the first screen, the second End to the last screen against
# wc -l on the same file. Usage: figures_viewer.sh <build dir>. FOLIANTA_BENCH_VIEW_LINES sets
# the file's length; the default file takes about 620 MB, in a temporary directory removed at
# the end.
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
    *ms*) secs=$(awk -v t="$real" 'BEGIN { printf "%.6f", t / 1000 }') ;;
    *us*) secs=$(awk -v t="$real" 'BEGIN { printf "%.6f", t / 1000000 }') ;;
    *) secs=$(awk -v t="$real" 'BEGIN { printf "%.6f", t }') ;;
  esac
  ours[$name]=$secs
done < <("$build/bench/viewer_bench" --benchmark_format=csv 2>/dev/null | grep '^"BM_')

# The mean of five timed runs of a command, after one warm-up run.
tool_time() {
  "$@" > /dev/null 2>&1 || true
  local start end
  start=$(date +%s.%N)
  for _ in 1 2 3 4 5; do "$@" > /dev/null 2>&1 || true; done
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 5 }'
}

suffix=iterations:10/manual_time
first=${ours[BM_ViewerFirstScreen/$suffix]}
end=${ours[BM_ViewerEnd/$suffix]}
page=$(awk -v t="${ours[BM_ViewerPageDown/$suffix]}" 'BEGIN { printf "%.6f", t / 1000 }')
wc_time=$(tool_time wc -l "$dir/VIEW.TXT")

awk -v o="$first" 'BEGIN { printf "BENCH viewer_1m_first ours=%.6f budget=0.0500 ratio=%.4f target=1\n", o, o / 0.05 }'
awk -v o="$end" -v t="$wc_time" \
  'BEGIN { printf "BENCH viewer_1m ours=%.6f wc=%.4f ratio=%.4f target=1.5\n", o, t, o / t }'
awk -v o="$page" 'BEGIN { printf "BENCH viewer_1m_pgdn ours=%.6f rate=%.0f\n", o, 1 / o }'
