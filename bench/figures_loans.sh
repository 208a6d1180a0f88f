#!/usr/bin/env bash
# The loans figures, driven through the headless terminal by bench/program_figures.cpp:
#   loans_list_100k  the loans list over 100,000 loans on the largest size's books, opened and
#                    paged to its end: the mean time a screen takes   vs  a budget of 50 ms
#   lend_<size>      F2 lend (box, name, Ctrl+W) and F2 return (Y), each to the book screen
#                    again, the mean over 100 books                   vs  a budget of 10 ms
# Usage: figures_loans.sh <build dir>. Sizes as in bench_lib.sh (the largest one is used);
# BENCH_LOANS (100000) sets the number of loans.
set -euo pipefail
build=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/bench_lib.sh"

books=$(for b in $bench_sizes; do echo "$b"; done | sort -n | tail -1)
loans=${BENCH_LOANS:-100000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bench/catalogue_gen" "$dir/FO.DBF" "$books"
declare -A prog=()
while read -r name a b c; do
  prog[$name]=$a
  prog[${name}_2]=${b:-}
  prog[${name}_3]=${c:-}
done < <("$build/bench/program_figures" --loans "$dir" "$loans")
s=$(size_label "$books")
echo "# $loans loans on $books books"
awk -v n="loans_list_$(size_label "$loans")" -v o="${prog[loans_list_2]}" -v op="${prog[loans_list]}" \
  -v sc="${prog[loans_list_3]}" \
  'BEGIN { printf "BENCH %s ours=%.5f budget=0.050 ratio=%.3f target=1 open=%.4f screens=%d\n", n, o, o / 0.050, op, sc }'
awk -v n="lend_$s" -v o="${prog[lend]}" \
  'BEGIN { printf "BENCH %s ours=%.5f budget=0.010 ratio=%.3f target=1\n", n, o, o / 0.010 }'
awk -v n="return_$s" -v o="${prog[lend_2]}" \
  'BEGIN { printf "BENCH %s ours=%.5f budget=0.010 ratio=%.3f target=1\n", n, o, o / 0.010 }'
