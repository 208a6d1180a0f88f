#!/usr/bin/env bash
# Runs every bench/*.sh figure script with the built programs; each prints BENCH lines.
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
for script in "$here"/figures_*.sh; do
  [ -f "$script" ] || continue
  bash "$script" "$build"
done
