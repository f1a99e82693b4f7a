#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang 14, libFuzzer, ASan and
# UBSan) and runs every target at once, each for FUZZ_SECONDS (60) seconds on
# a copy of its seed corpus, so that fuzz/corpus/ stays as it is. Fails when
# any target finds something: a crash, a failed check, a leak, undefined
# behaviour, an input slower than FUZZ_TIMEOUT (10) seconds, or memory
# beyond 2 GB. Prints a summary table at the end.
#
#   fuzz/run.sh                  all targets
#   fuzz/run.sh whole_run        the targets named
#   FUZZ_SECONDS=600 fuzz/run.sh longer runs
#   FUZZ_TMPDIR=/tmp fuzz/run.sh the targets' folders on /tmp, not /dev/shm
#
# What a run leaves is in build/fuzz-run/<target>/: log, the grown corpus,
# and finding-* for each finding. Keep a fixed finding's input in
# fuzz/corpus/<target>/.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
seconds=${FUZZ_SECONDS:-60}
timeout=${FUZZ_TIMEOUT:-10}
targets=("$@")
((${#targets[@]} > 0)) || targets=(row_table reader_paths command_line launch install_directory whole_run)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=$repo/build/fuzz-run
rm -rf "$work"
mkdir -p "$work"
# The targets' own folders (the whole run writes real files in its folder)
# go to memory where there is a tmpfs at /dev/shm: on a disk, the rewrites
# and syncs of every run are flushed to the device and take most of its time.
# FUZZ_TMPDIR chooses another place.
if [[ -z ${FUZZ_TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then FUZZ_TMPDIR=/dev/shm; fi
export TMPDIR=${FUZZ_TMPDIR:-${TMPDIR:-/tmp}}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

run_target() {
  local target=$1 dir=$work/$1
  mkdir -p "$dir"
  cp -R "fuzz/corpus/$target" "$dir/corpus"
  cat fuzz/zelkrun.dict >"$dir/dict"
  [[ -f fuzz/$target.dict ]] && cat "fuzz/$target.dict" >>"$dir/dict"
  # Standard output closed: the whole run prints the program's messages there.
  "build/fuzz/bin/${target}_fuzzer" -max_total_time="$seconds" -timeout="$timeout" \
    -rss_limit_mb=2048 -dict="$dir/dict" -artifact_prefix="$dir/finding-" \
    -close_fd_mask=1 -print_final_stats=1 "$dir/corpus" >"$dir/log" 2>&1
}

echo "fuzz: ${targets[*]}, $seconds s each, all at once"
pids=()
for target in "${targets[@]}"; do
  run_target "$target" &
  pids+=($!)
done
statuses=()
for pid in "${pids[@]}"; do
  status=0
  wait "$pid" || status=$?
  statuses+=("$status")
done

# One row per target from its log: the last status line (DONE) gives
# coverage and corpus, the final stats the executions.
stat() { grep -m1 "^stat::$2:" "$1" | awk '{print $2}'; }
summary=$work/summary.md
{
  echo "| target | executions | exec/s | seed inputs | corpus at end | cov | ft | findings |"
  echo "|---|---|---|---|---|---|---|---|"
} >"$summary"
failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]} dir=$work/${targets[$i]}
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$dir/log" | tail -n 1 || true)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$done_line")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$done_line")
  corp=$(sed -nE 's/.* corp: ([0-9]+\/[0-9a-zA-Z]+).*/\1/p' <<<"$done_line")
  seeds=$(find "fuzz/corpus/$target" -type f | wc -l)
  findings=$(find "$dir" -maxdepth 1 -name 'finding-*' ! -name 'finding-slow-unit-*' | wc -l)
  echo "| $target | $(stat "$dir/log" number_of_executed_units) | $(stat "$dir/log" average_exec_per_sec) | $seeds | ${corp:-?} | ${cov:-?} | ${ft:-?} | $findings |" >>"$summary"
  if [[ ${statuses[$i]} -ne 0 || $findings -ne 0 ]]; then
    failed=1
    echo "fuzz: $target FAILED (status ${statuses[$i]}); its log ends:"
    tail -n 40 "$dir/log"
    find "$dir" -maxdepth 1 -name 'finding-*'
  fi
done

echo
echo "fuzz: $seconds s per target on $(uname -srm), $(nproc) CPUs," \
  "$(sed -nE 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
  "$(clang++-14 --version | head -n 1)"
cat "$summary"
if ((failed)); then
  echo "fuzz: FAILED"
  exit 1
fi
echo "fuzz: no findings"
