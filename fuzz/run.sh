#!/usr/bin/env bash
# Runs every fuzz target for a bounded time over its regression corpus (fuzz/corpus/<target>).
set -euo pipefail
build=$(cd "${1:-build/fuzz}" && pwd)
seconds=${FUZZ_SECONDS:-60}
here=$(cd "$(dirname "$0")" && pwd)
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  corpus="$here/corpus/$name"
  mkdir -p "$corpus"
  work=$(mktemp -d)
  echo "== $name (${seconds}s)"
  (cd "$work" && "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 "$work" "$corpus")
  rm -rf "$work"
done
