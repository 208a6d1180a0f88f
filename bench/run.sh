#!/usr/bin/env bash
# Runs the bench/figures_*.sh scripts with the built programs; each prints BENCH lines.
#   run.sh [build dir] [figure set...]   e.g. run.sh build/bench index program
# With sets named, only figures_<set>.sh of those run. BENCH_SIZES (or FOLIANTA_BENCH_SIZES)
# chooses the table sizes of the scripts that run at several sizes ("100000 1000000"); BENCH_CPU
# the processor they run on.
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
shift || true
here=$(cd "$(dirname "$0")" && pwd)
export FOLIANTA_BENCH_SIZES=${BENCH_SIZES:-${FOLIANTA_BENCH_SIZES:-100000 1000000}}
export BENCH_SIZES=$FOLIANTA_BENCH_SIZES
# Every figure runs on one processor, ours and its peer alike, so that neither is moved between
# processors or shares one with the other's leftovers: the last one online, or BENCH_CPU
# (BENCH_CPU=none runs unpinned).
pin=()
cpu=${BENCH_CPU:-$(($(nproc) - 1))}
if [ "$cpu" != none ] && command -v taskset > /dev/null; then pin=(taskset -c "$cpu"); fi
for script in "$here"/figures_*.sh; do
  [ -f "$script" ] || continue
  set_name=$(basename "$script" .sh)
  set_name=${set_name#figures_}
  if [ $# -gt 0 ] && [[ " $* " != *" $set_name "* ]]; then continue; fi
  "${pin[@]}" bash "$script" "$build"
done
