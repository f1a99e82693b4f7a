#!/usr/bin/env bash
# Whole-process measurements of zelkrun, each side by side with what it is
# compared with, run in pairs A B A B ...; prints one table of the median
# ratio per pair. Builds a Release tree of its own and generates its inputs
# in a temporary folder.
#   bench/run.sh            PAIRS=100 (the short runs), LONG_PAIRS=21 (the others)
#   ZELKRUN_BENCH_SOURCE=DIR bench/run.sh
#                           measures the zelkrun of another source tree (an
#                           earlier commit, say) with this tree's programs
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZELKRUN_BENCH_BUILD:-$repo/build/bench}
pairs=${PAIRS:-100}
long_pairs=${LONG_PAIRS:-21}

need() {
  local program=$1 package=$2
  command -v "$program" >/dev/null && return
  if [[ $(id -u) -eq 0 ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$package" >/dev/null
  else
    echo "bench: $program is missing (Debian package $package)" >&2
    exit 1
  fi
}
need mawk mawk
need /usr/bin/time time
need cmake cmake
need ninja ninja-build

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target zelkrun zelkrun_bench_make_inputs zelkrun_bench_pair_runs \
  zelkrun_bench_spawn_floor zelkrun_bench_memory_floor >/dev/null
bin=$build/bin
zelkrun_built=$bin/zelkrun
source_tree=${ZELKRUN_BENCH_SOURCE:-$repo}
source_tree=$(cd "$source_tree" && pwd)
if [[ $source_tree != "$repo" ]]; then
  # A build tree of each source tree's own: CMake keeps one source per tree.
  under_test=$build/under-test-$(printf '%s' "$source_tree" | cksum | cut -d ' ' -f 1)
  cmake -S "$source_tree" -B "$under_test" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZELKRUN_TESTS=OFF >/dev/null
  cmake --build "$under_test" --target zelkrun >/dev/null
  zelkrun_built=$under_test/bin/zelkrun
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zelkrun-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/install"
cp "$zelkrun_built" "$work/install/zelkrun"
"$bin/zelkrun_bench_make_inputs" "$work"
cp "$work/zelkconf.txt" "$work/install/zelkconf.txt"
zelkrun=$work/install/zelkrun
pair_runs=$bin/zelkrun_bench_pair_runs

rows=()
met=0
targets=0
missed=()
# check LABEL VALUE LIMIT: counts the target VALUE <= LIMIT ("-" for none)
# and sets status to met or MISSED.
status=-
check() {
  local label=$1 value=$2 limit=$3
  status=-
  [[ $limit == - ]] && return
  targets=$((targets + 1))
  if awk -v v="$value" -v l="$limit" 'BEGIN { exit !(v <= l) }'; then
    met=$((met + 1))
    status=met
  else
    missed+=("$label ($value > $limit)")
    status=MISSED
  fi
}

# pair LABEL WALL-LIMIT CPU-LIMIT PAIRS A... -- B...: one table row; a limit
# of "-" is no target.
pair() {
  local label=$1 wall_limit=$2 cpu_limit=$3 n=$4
  shift 4
  local wall cpu wall_a wall_b cpu_a cpu_b wall_met cpu_met target
  read -r wall cpu wall_a wall_b cpu_a cpu_b < <("$pair_runs" "$n" "$@")
  check "$label, wall" "$wall" "$wall_limit"
  wall_met=$status
  check "$label, CPU" "$cpu" "$cpu_limit"
  cpu_met=$status
  target="-"
  [[ $wall_limit != - ]] && target="wall <= $wall_limit $wall_met"
  [[ $cpu_limit != - ]] && target="$target, CPU <= $cpu_limit $cpu_met"
  rows+=("$(printf '%-44s %8.4f %8.4f %7.3f %7.3f  %s' "$label" "$wall_a" "$wall_b" "$wall" "$cpu" "$target")")
}

# Peak memory first: the memory floor below touches as much.
memory_rows=()
declare -A peak_kib
for n in 1e4 1e5 1e6; do
  file=$work/todo-$n.txt
  # A to-do file of request rows only asks for nothing, which ends with 3;
  # the read is what is measured. time's figure is its last line.
  kib=$({ /usr/bin/time -f '%M' "$zelkrun" "$file" 2>&1 >/dev/null || true; } | tail -n 1)
  peak_kib[$n]=$kib
  bytes=$(stat -c %s "$file")
  ratio=$(awk -v k="$kib" -v b="$bytes" 'BEGIN { printf "%.3f", k * 1024 / b }')
  limit=-
  [[ $n == 1e6 ]] && limit=2.5
  check "peak RSS, $n rows / file" "$ratio" "$limit"
  memory_rows+=("$(awk -v n="$n" -v k="$kib" -v b="$bytes" -v r="$ratio" -v l="$limit" -v s="$status" 'BEGIN {
    printf "%-44s %8.1f %8.1f %7s %7s  %s", "peak RSS, " n " rows (MiB) / file (MiB)",
      k / 1024, b / 1048576, r, "-", (l == "-" ? "-" : "<= " l " " s) }')")
done

pair "one application / floor program" 1.15 1.2 "$pairs" \
  "$zelkrun" "$work/one-app.txt" -- "$bin/zelkrun_bench_spawn_floor"
# The same run with the install folder, and so the debug log, on tmpfs: what
# the log and its flushed writes cost on the disk's file system.
if [[ -d /dev/shm && -w /dev/shm ]]; then
  shm=$(mktemp -d /dev/shm/zelkrun-bench.XXXXXX)
  trap 'rm -rf "$work" "$shm"' EXIT
  cp -r "$work/install" "$shm/install"
  pair "one application, log on tmpfs / floor" - - "$pairs" \
    "$shm/install/zelkrun" "$work/one-app.txt" -- "$bin/zelkrun_bench_spawn_floor"
fi
pair "one application / sh -c 'APP ARGS &'" - - "$pairs" \
  "$zelkrun" "$work/one-app.txt" -- /bin/sh -c '/bin/true -a 1 &'
pair "10^6 rows / mawk -F, '{n+=NF}'" 0.4 - "$long_pairs" \
  "$zelkrun" "$work/todo-1e6.txt" -- /usr/bin/mawk -F, '{n+=NF} END{print n}' "$work/todo-1e6.txt"
# What taking and touching as much fresh memory as the run's peak costs alone.
pair "10^6 rows / touching its peak memory" - - "$long_pairs" \
  "$zelkrun" "$work/todo-1e6.txt" -- "$bin/zelkrun_bench_memory_floor" $((peak_kib[1e6] / 1024))
pair "10^6 rows / wc -l" - - "$long_pairs" \
  "$zelkrun" "$work/todo-1e6.txt" -- /usr/bin/wc -l "$work/todo-1e6.txt"
pair "150 listed kinds over 10^6 rows / no list" 1.1 - "$long_pairs" \
  "$zelkrun" "$work/listed-1e6.txt" -- "$zelkrun" "$work/todo-1e6.txt"
pair "10^5 rows / 10^4 rows" 11 - "$long_pairs" \
  "$zelkrun" "$work/todo-1e5.txt" -- "$zelkrun" "$work/todo-1e4.txt"
pair "10^6 rows / 10^5 rows" 11 - "$long_pairs" \
  "$zelkrun" "$work/todo-1e6.txt" -- "$zelkrun" "$work/todo-1e5.txt"
rows+=("${memory_rows[@]}")

printf '%-44s %8s %8s %7s %7s  %s\n' "A / B" "A (s)" "B (s)" "wall" "CPU" "target"
printf '%s\n' "${rows[@]}"
echo "(median of $pairs pairs for the one-application rows, of $long_pairs for the others;" \
  "A and B columns: the median time of each in seconds, or peak RSS and file size in MiB;" \
  "$(nproc) CPUs, load average $(cut -d ' ' -f 1-3 /proc/loadavg))"
echo "targets met: $met of $targets"
for target in "${missed[@]}"; do echo "missed: $target"; done
