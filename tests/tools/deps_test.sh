#!/usr/bin/env bash
# The set-up script: names what is missing and the command that installs it, never installs in
# these runs (a dry run, or a user who cannot install).
set -euo pipefail
deps=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(FOLIANTA_DEPS_MISSING="cmake tmux" FOLIANTA_DEPS_DRY_RUN=1 "$deps" test)
[[ "$out" == *"Would run: apt-get install -y cmake tmux"* ]] || fail "dry run printed: $out"

out=$(FOLIANTA_DEPS_MISSING="tmux" FOLIANTA_DEPS_DRY_RUN=1 "$deps" run)
[ -z "$out" ] || fail "tmux is not needed to run: $out"

out=$(FOLIANTA_DEPS_MISSING="libsqlite3-dev ripgrep" FOLIANTA_DEPS_DRY_RUN=1 "$deps" bench)
[[ "$out" == *"Would run: apt-get install -y libsqlite3-dev ripgrep"* ]] || fail "bench: $out"

out=$(FOLIANTA_DEPS_MISSING="dpkg-dev tmux" FOLIANTA_DEPS_DRY_RUN=1 "$deps" package)
[[ "$out" == *"Would run: apt-get install -y dpkg-dev" ]] || fail "package: $out"

status=0
"$deps" nonsense 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "unknown target exited $status"

# An ordinary user without password-free sudo is told the command and the script stops.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  status=0
  err=$(FOLIANTA_DEPS_MISSING=tmux setpriv --reuid=65534 --regid=65534 --clear-groups \
    bash "$deps" test 2>&1 >/dev/null) || status=$?
  [ "$status" -eq 1 ] || fail "unprivileged run exited $status"
  [[ "$err" == *"sudo apt-get update && sudo apt-get install -y tmux"* ]] || fail "told: $err"
fi
