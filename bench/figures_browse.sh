#!/usr/bin/env bash
# Table browser figures on a catalogue of 1,000,000 books (FOLIANTA_BENCH_BROWSE_BOOKS): View,
# End, PgDn and a move to the next column, each the time of one redraw against its target, and
# the screen cells it changed against one screen (2000 cells):
#   BENCH browse_1m_<step> ours=<seconds> target=<seconds> cells=<changed> cells_target=2000
# In author order the generated books repeat their authors, so a page further down often shows
# the same names in the View's one column and PgDn may change no cell at all.
# Usage: figures_browse.sh <build dir>. The catalogue and its author index are made untimed.
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
books=${FOLIANTA_BENCH_BROWSE_BOOKS:-1000000}
export LC_ALL=C
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

FOLIANTA_BENCH_DIR=$dir FOLIANTA_BENCH_BOOKS=$books \
  "$build/bench/browse_bench" --benchmark_format=csv 2>/dev/null | grep '^"BM_' |
  while IFS=, read -r name _ real _ unit _ _ _ error message cells; do
    name=${name//\"/}
    name=${name%%/*}
    step=$(echo "${name#BM_Browse}" | tr '[:upper:]' '[:lower:]')
    if [ -n "$error" ]; then
      echo "BENCH browse_1m_$step error=$message"
      continue
    fi
    awk -v n="$step" -v t="$real" -v u="$unit" -v c="$cells" 'BEGIN {
      s = t; if (u ~ /ms/) s = t / 1000; else if (u ~ /us/) s = t / 1000000
      printf "BENCH browse_1m_%s ours=%.4f target=0.050 cells=%d cells_target=2000\n", n, s, c
    }'
  done
