#!/usr/bin/env bash
# Runs the bench/figures_*.sh scripts with the built programs; each prints BENCH lines.
#   run.sh [build dir] [figure set...]   e.g. run.sh build/bench index program
# With sets named, only figures_<set>.sh of those run. BENCH_SIZES (or FOLIANTA_BENCH_SIZES)
# chooses the table sizes of the scripts that run at several sizes ("100000 1000000").
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
shift || true
here=$(cd "$(dirname "$0")" && pwd)
export FOLIANTA_BENCH_SIZES=${BENCH_SIZES:-${FOLIANTA_BENCH_SIZES:-100000 1000000}}
export BENCH_SIZES=$FOLIANTA_BENCH_SIZES
for script in "$here"/figures_*.sh; do
  [ -f "$script" ] || continue
  set_name=$(basename "$script" .sh)
  set_name=${set_name#figures_}
  if [ $# -gt 0 ] && [[ " $* " != *" $set_name "* ]]; then continue; fi
  bash "$script" "$build"
done
