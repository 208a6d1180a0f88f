#!/usr/bin/env bash
# Record chooser figures on 100,000 contacts, against the 50 ms within which a list must answer:
#   BENCH <name> ours=<seconds> budget=<seconds> ratio=<ours/budget> target=1
# Usage: figures_chooser.sh <build dir>.
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export FOLIANTA_BENCH_DIR=$dir
source "$(cd "$(dirname "$0")" && pwd)/bench_lib.sh"
budget=0.050

declare -A ours
read_benchmarks ours < <("$build/bench/chooser_bench" --benchmark_format=csv 2>/dev/null)

budget_figure() {  # name ours
  awk -v n="$1" -v o="$2" -v b="$budget" \
    'BEGIN { printf "BENCH %s ours=%.5f budget=%.3f ratio=%.3f target=1\n", n, o, b, o / b }'
}

echo "# 100000 contacts"
budget_figure chooser_100k_open "${ours[BM_ChooserOpen]}"
budget_figure chooser_100k_end "${ours[BM_ChooserEnd]}"
budget_figure chooser_100k_search "${ours[BM_ChooserSearch]}"
