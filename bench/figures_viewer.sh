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
source "$(cd "$(dirname "$0")" && pwd)/bench_lib.sh"

declare -A ours
read_benchmarks ours < <("$build/bench/viewer_bench" --benchmark_format=csv 2>/dev/null)

first=${ours[BM_ViewerFirstScreen]}
end=${ours[BM_ViewerEnd]}
page=$(awk -v t="${ours[BM_ViewerPageDown]}" 'BEGIN { printf "%.6f", t / 1000 }')
wc_time=$(mean_time : wc -l "$dir/VIEW.TXT")

awk -v o="$first" 'BEGIN { printf "BENCH viewer_1m_first ours=%.6f budget=0.0500 ratio=%.4f target=1\n", o, o / 0.05 }'
awk -v o="$end" -v t="$wc_time" \
  'BEGIN { printf "BENCH viewer_1m ours=%.6f wc=%.4f ratio=%.4f target=1.5\n", o, t, o / t }'
awk -v o="$page" 'BEGIN { printf "BENCH viewer_1m_pgdn ours=%.6f rate=%.0f\n", o, 1 / o }'
