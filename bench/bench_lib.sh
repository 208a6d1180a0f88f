# Helpers shared by the figures_*.sh scripts (sourced, not run).
#
#   BENCH <name>_<size> ours=<ours> <peer>=<peer's> ratio=<ours/peer's> target=<largest ratio>
#
# Sizes: BENCH_SIZES, else FOLIANTA_BENCH_SIZES, else "100000 1000000"; a figure's name ends in
# its size (100k, 1m). A target of "-" marks a figure shown for information.

bench_sizes=${BENCH_SIZES:-${FOLIANTA_BENCH_SIZES:-100000 1000000}}
export LC_ALL=C

size_label() {  # books: 100k, 1m, 20k
  if [ $(($1 % 1000000)) -eq 0 ]; then echo "$(($1 / 1000000))m"; else echo "$(($1 / 1000))k"; fi
}

# Reads a Google Benchmark CSV on stdin into the associative array named by $1: the benchmark's
# name (without its /iterations... suffix) to its wall seconds per iteration. Of a benchmark run
# several times (best_of.h) only the best run, its "_min" row, is read.
read_benchmarks() {  # array-name
  local -n into=$1
  local name real unit
  while IFS=, read -r name _ real _ unit _; do
    name=${name//\"/}
    case $name in
      *_mean | *_median | *_stddev | *_cv) continue ;;
    esac
    name=${name%%/*}
    case $unit in
      *ms*) into[$name]=$(awk -v t="$real" 'BEGIN { printf "%.6f", t / 1000 }') ;;
      *us*) into[$name]=$(awk -v t="$real" 'BEGIN { printf "%.6f", t / 1000000 }') ;;
      *ns*) into[$name]=$(awk -v t="$real" 'BEGIN { printf "%.9f", t / 1000000000 }') ;;
      *) into[$name]=$real ;;
    esac
  done < <(grep '^"BM_')
}

# Reads a Google Benchmark CSV on stdin as read_benchmarks does into the associative array named
# by $1, keeping for each benchmark the best of the time already there and the one read.
best_benchmarks() {  # array-name
  local -n best=$1
  local -A round=()
  local name
  read_benchmarks round
  for name in "${!round[@]}"; do
    if [ -z "${best[$name]:-}" ] ||
      awk -v a="${round[$name]}" -v b="${best[$name]}" 'BEGIN { exit !(a < b) }'; then
      best[$name]=${round[$name]}
    fi
  done
}

# The wall seconds of one run of a command, its output thrown away; prepare runs untimed first,
# then the dirty pages are written out (as bench/best_of.h's WriteBack before the engine's runs).
run_time() {  # prepare command...
  local prepare=$1 start end
  shift
  eval "$prepare"
  sync
  start=$(date +%s.%N)
  "$@" > /dev/null 2>&1 || true
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f", e - s }'
}

# A tool's own work on a file without its process start: the best of five runs on the file less
# the best of five runs on an empty file, after a warm-up run of each (best, as the engine's
# figures are). In the command, FILE stands for the file; prepare (untimed, before every run)
# may use it too.
tool_time() {  # file prepare command-with-FILE...
  local file=$1 prepare=$2 empty best_full=1e9 best_empty=1e9 t
  shift 2
  empty=$(mktemp)
  local -a full_cmd=() empty_cmd=()
  for word in "$@"; do
    full_cmd+=("${word//FILE/$file}")
    empty_cmd+=("${word//FILE/$empty}")
  done
  run_time "${prepare//FILE/$file}" "${full_cmd[@]}" > /dev/null
  run_time "${prepare//FILE/$empty}" "${empty_cmd[@]}" > /dev/null
  for _ in 1 2 3 4 5; do
    t=$(run_time "${prepare//FILE/$file}" "${full_cmd[@]}")
    best_full=$(awk -v a="$best_full" -v b="$t" 'BEGIN { print (b < a ? b : a) }')
    t=$(run_time "${prepare//FILE/$empty}" "${empty_cmd[@]}")
    best_empty=$(awk -v a="$best_empty" -v b="$t" 'BEGIN { print (b < a ? b : a) }')
  done
  rm -f "$empty" "$empty".*
  awk -v f="$best_full" -v e="$best_empty" 'BEGIN { printf "%.6f", f - e }'
}

# The mean wall seconds of three runs of a whole command after a warm-up run; prepare runs
# untimed before each.
mean_time() {  # prepare command...
  local total=0 t
  run_time "$@" > /dev/null
  for _ in 1 2 3; do
    t=$(run_time "$@")
    total=$(awk -v a="$total" -v b="$t" 'BEGIN { print a + b }')
  done
  awk -v t="$total" 'BEGIN { printf "%.4f", t / 3 }'
}

figure() {  # name ours peer-label peer target
  awk -v n="$1" -v o="$2" -v l="$3" -v t="$4" -v g="$5" \
    'BEGIN { printf "BENCH %s ours=%.4f %s=%.4f ratio=%.2f target=%s\n", n, o, l, t, o / t, g }'
}
