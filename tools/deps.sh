#!/usr/bin/env bash
# Finds what a Debian or Ubuntu machine lacks for a make target and installs it with apt-get.
#
#   tools/deps.sh run    the compiler, make, cmake and libarchive (what `make run` needs)
#   tools/deps.sh test   all of that, GoogleTest, tmux, python3-dbfread, shapelib, groff-base,
#                        man-db and dpkg-dev (the tests render the manual page and build the
#                        package)
#   tools/deps.sh package  what `make run` needs and dpkg-dev (whose dpkg-shlibdeps names the
#                        package's dependencies)
#   tools/deps.sh bench  what `make run` needs, Google Benchmark, sqlite3 (library and shell),
#                        ripgrep and python3-dbfread (the figures' peers)
#
# As root apt-get runs directly, otherwise through sudo when sudo needs no password; when neither
# works the script prints the one command that would install the packages and stops with status 1.
# FOLIANTA_DEPS_MISSING="pkg ..." treats the named packages as missing (for testing this script),
# and FOLIANTA_DEPS_DRY_RUN=1 prints the install command instead of running it.
set -euo pipefail

target=${1:-test}
case "$target" in
  run | test | bench | package) ;;
  *)
    echo "deps.sh: unknown target '$target' (run, test, bench or package)" >&2
    exit 2
    ;;
esac

# Each check is "package probe": the probe is a shell test that succeeds when the package is there.
checks=(
  "g++ command -v g++"
  "make command -v make"
  "cmake command -v cmake"
  "libarchive-dev test -f /usr/include/archive.h"
)
if [ "$target" = test ]; then
  checks+=(
    "libgtest-dev test -f /usr/include/gtest/gtest.h"
    "libgmock-dev test -f /usr/include/gmock/gmock.h"
    "tmux command -v tmux"
    "python3-dbfread /usr/bin/python3 -c 'import dbfread'"
    "shapelib command -v dbfdump"
    "groff-base command -v groff"
    "man-db command -v man"
    "dpkg-dev command -v dpkg-shlibdeps"
  )
fi

if [ "$target" = package ]; then
  checks+=("dpkg-dev command -v dpkg-shlibdeps")
fi

if [ "$target" = bench ]; then
  checks+=(
    "libbenchmark-dev test -f /usr/include/benchmark/benchmark.h"
    "libsqlite3-dev test -f /usr/include/sqlite3.h"
    "sqlite3 command -v sqlite3"
    "ripgrep command -v rg"
    "python3-dbfread /usr/bin/python3 -c 'import dbfread'"
  )
fi

pretended=" ${FOLIANTA_DEPS_MISSING:-} "
missing=()
for check in "${checks[@]}"; do
  package=${check%% *}
  probe=${check#* }
  if [[ "$pretended" == *" $package "* ]] || ! eval "$probe" >/dev/null 2>&1; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

install="apt-get install -y ${missing[*]}"
echo "Missing for 'make $target': ${missing[*]}"
if [ "${FOLIANTA_DEPS_DRY_RUN:-}" = 1 ]; then
  echo "Would run: $install"
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo=(sudo)
  else
    sudo=(none)
  fi
fi
if [ "${sudo[*]}" = none ] || ! command -v apt-get >/dev/null; then
  echo "Cannot install them here. Run this, then try again:" >&2
  echo "  sudo apt-get update && sudo $install" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
