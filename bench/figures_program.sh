#!/usr/bin/env bash
# The program's own figures, driven through the headless terminal by bench/program_figures.cpp,
# for each size:
#   startup_build   start-up building all nine index files       vs  five CREATE INDEX in sqlite3
#   startup         start-up to the first book screen, indexes   vs  the same at 1,000 books
#                   present (and startup_budget: against 50 ms)
#   search_nowhere  Search for a text found nowhere, to the      vs  rg -a -c -i -F, less its start
#                   "not found." notice
#   next_keys       bytes to the terminal per Next press in      vs  a budget of 1,500 bytes
#                   Title order (rate: presses per second)
#   peak_rss        the largest resident size of the run, MiB    vs  a budget of 128 MiB
#   rss_after_search  resident size back in the menu after the   vs  the size at the first book
#                   Searches                                         screen
#   duplicate_check Add of a book already in the catalogue, from  vs  a budget of 5 ms
#                   the Ctrl+W to the warning on the terminal (the
#                   worst of 20; the mean and a new book's check
#                   and append shown beside it)
# Usage: figures_program.sh <build dir>. Sizes as in bench_lib.sh.
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench_lib.sh"

for books in $bench_sizes; do
  dir=$(mktemp -d)
  s=$(size_label "$books")
  mkdir "$dir/big" "$dir/small"
  "$build/bench/catalogue_gen" "$dir/big/FO.DBF" "$books"
  "$build/bench/catalogue_gen" "$dir/small/FO.DBF" 1000
  declare -A prog=() peer=()
  while read -r name a b c; do
    prog[$name]=$a
    prog[${name}_2]=${b:-}
    prog[${name}_3]=${c:-}
  done < <("$build/bench/program_figures" "$dir/big" "$dir/small")
  read_benchmarks peer < <(FOLIANTA_BENCH_DIR=$dir FOLIANTA_BENCH_BOOKS=$books \
    "$build/bench/sqlite_bench" --benchmark_format=csv --benchmark_filter='BM_IndexOnFive/' \
    2>/dev/null)
  echo "# $books books"
  figure "startup_build_$s" "${prog[startup_build]}" sqlite3 "${peer[BM_IndexOnFive]}" 0.8
  figure "startup_$s" "${prog[startup]}" books1000 "${prog[startup_small]}" 1.5
  figure "startup_budget_$s" "${prog[startup]}" budget 0.050 1
  figure "search_nowhere_$s" "${prog[search_nowhere]}" rg \
    "$(tool_time "$dir/big/FO.DBF" : rg -a -c -i -F 'Xylophone Quartz' FILE)" 1.5
  awk -v n="next_keys_$s" -v b="${prog[next_keys_2]}" -v t="${prog[next_keys]}" \
    'BEGIN { printf "BENCH %s ours=%.1f budget=1500 ratio=%.2f target=1 rate=%.0f/s\n", n, b, b / 1500, 10000 / t }'
  awk -v n="peak_rss_$s" -v k="${prog[rss_3]}" \
    'BEGIN { printf "BENCH %s ours=%.1f budget=128 ratio=%.2f target=1\n", n, k / 1024, k / 1024 / 128 }'
  awk -v n="rss_after_search_$s" -v a="${prog[rss_2]}" -v st="${prog[rss]}" \
    'BEGIN { printf "BENCH %s ours=%.1f start=%.1f ratio=%.2f target=1.25\n", n, a / 1024, st / 1024, a / st }'
  awk -v n="duplicate_check_$s" -v w="${prog[duplicate_check]}" -v m="${prog[duplicate_check_2]}" \
    -v a="${prog[duplicate_check_3]}" \
    'BEGIN { printf "BENCH %s ours=%.6f budget=0.005 ratio=%.2f target=1 mean=%.6f new_book=%.6f\n", n, w, w / 0.005, m, a }'
  rm -rf "$dir"
done
