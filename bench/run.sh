#!/usr/bin/env bash
# Whole-process measurements of zelkrun, each side by side with what it is
# compared with, run in pairs A B A B ...; prints one table of the median
# ratio per pair. Builds a Release tree of its own and generates its inputs
# in a temporary folder.
#   bench/run.sh            PAIRS=40 by default for the short runs
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZELKRUN_BENCH_BUILD:-$repo/build/bench}
pairs=${PAIRS:-40}
long_pairs=${LONG_PAIRS:-11}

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
  zelkrun_bench_spawn_floor >/dev/null
bin=$build/bin

work=$(mktemp -d "${TMPDIR:-/tmp}/zelkrun-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/install"
cp "$bin/zelkrun" "$work/install/zelkrun"
"$bin/zelkrun_bench_make_inputs" "$work"
cp "$work/zelkconf.txt" "$work/install/zelkconf.txt"
zelkrun=$work/install/zelkrun
pair_runs=$bin/zelkrun_bench_pair_runs

rows=()
# pair LABEL TARGET PAIRS A... -- B...: one table row.
pair() {
  local label=$1 target=$2 n=$3
  shift 3
  local wall cpu wall_a wall_b cpu_a cpu_b
  read -r wall cpu wall_a wall_b cpu_a cpu_b < <("$pair_runs" "$n" "$@")
  rows+=("$(printf '%-44s %8.4f %8.4f %7.3f %7.3f  %s' "$label" "$wall_a" "$wall_b" "$wall" "$cpu" "$target")")
}

pair "one application / floor program" "wall <= 1.2, CPU <= 1.3" "$pairs" \
  "$zelkrun" "$work/one-app.txt" -- "$bin/zelkrun_bench_spawn_floor"
# The same run with the install folder, and so the debug log, on tmpfs: what
# the log's emptying and its flushed writes cost on the disk's file system.
if [[ -d /dev/shm && -w /dev/shm ]]; then
  shm=$(mktemp -d /dev/shm/zelkrun-bench.XXXXXX)
  trap 'rm -rf "$work" "$shm"' EXIT
  cp -r "$work/install" "$shm/install"
  pair "one application, log on tmpfs / floor" "-" "$pairs" \
    "$shm/install/zelkrun" "$work/one-app.txt" -- "$bin/zelkrun_bench_spawn_floor"
fi
pair "one application / sh -c 'APP ARGS &'" "wall < 1" "$pairs" \
  "$zelkrun" "$work/one-app.txt" -- /bin/sh -c '/bin/true -a 1 &'
pair "10^6 rows / mawk -F, '{n+=NF}'" "wall <= 0.5" "$long_pairs" \
  "$zelkrun" "$work/todo-1e6.txt" -- /usr/bin/mawk -F, '{n+=NF} END{print n}' "$work/todo-1e6.txt"
pair "10^6 rows / wc -l" "-" "$long_pairs" \
  "$zelkrun" "$work/todo-1e6.txt" -- /usr/bin/wc -l "$work/todo-1e6.txt"
pair "150 listed kinds over 10^6 rows / no list" "wall <= 1.1" "$long_pairs" \
  "$zelkrun" "$work/listed-1e6.txt" -- "$zelkrun" "$work/todo-1e6.txt"
pair "10^5 rows / 10^4 rows" "wall <= 11" "$long_pairs" \
  "$zelkrun" "$work/todo-1e5.txt" -- "$zelkrun" "$work/todo-1e4.txt"
pair "10^6 rows / 10^5 rows" "wall <= 11" "$long_pairs" \
  "$zelkrun" "$work/todo-1e6.txt" -- "$zelkrun" "$work/todo-1e5.txt"

for n in 1e4 1e5 1e6; do
  file=$work/todo-$n.txt
  kib=$(/usr/bin/time -f '%M' "$zelkrun" "$file" 2>&1 >/dev/null | tail -n 1)
  bytes=$(stat -c %s "$file")
  rows+=("$(awk -v n="$n" -v k="$kib" -v b="$bytes" 'BEGIN {
    printf "%-44s %8.1f %8.1f %7.3f %7s  %s", "peak RSS, " n " rows (MiB) / file (MiB)",
      k / 1024, b / 1048576, k * 1024 / b, "-", (n == "1e6" ? "<= 2.5" : "-") }')")
done

printf '%-44s %8s %8s %7s %7s  %s\n' "A / B" "A (s)" "B (s)" "wall" "CPU" "target"
printf '%s\n' "${rows[@]}"
echo "(median of $pairs pairs for the one-application rows, of $long_pairs for the others;" \
  "A and B columns: the median time of each in seconds, or peak RSS and file size in MiB)"
