#!/usr/bin/env bash
# Fuzzes every target of tests/fuzz with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer for a bounded time, several targets at once.
# Exits non-zero on any finding (the crashing input is left in the build
# folder, next to the target's log under fuzz-logs/).
#   tests/fuzz/run.sh [seconds per target]
#
# ZORVIK_FUZZ_BUILD: a clang build folder to build the targets in (tools/test
#   passes its sanitizer build, already configured); without it build-fuzz is
#   configured here with clang 16 and the sanitizers.
# ZORVIK_JOBS: how many targets fuzz at once (default: every core).
# Without seconds, each target fuzzes 60 s, or less where the targets need
# more rounds than ZORVIK_FUZZ_TOTAL_SECONDS (default 600) allows at 60 s.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${ZORVIK_JOBS:-$(nproc)}
build="${ZORVIK_FUZZ_BUILD:-$root/build-fuzz}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
    -DZORVIK_SANITIZE=ON -DZORVIK_TESTS=OFF >/dev/null
elif [ ! -f "$build/fuzz-targets.txt" ]; then
  cmake -S "$root" -B "$build" >/dev/null
fi
# The targets tests/fuzz/CMakeLists.txt defines (none in a g++ build).
mapfile -t targets < <(cat "$build/fuzz-targets.txt" 2>/dev/null || true)
if ((${#targets[@]} == 0)); then
  echo "run.sh: $build has no fuzz targets (the fuzz targets build with clang only)" >&2
  exit 1
fi
cmake --build "$build" --target "${targets[@]}" -j "$jobs"

if (($# > 0)); then
  seconds=$1
else
  rounds=$(((${#targets[@]} + jobs - 1) / jobs))
  seconds=$((${ZORVIK_FUZZ_TOTAL_SECONDS:-600} / rounds))
  ((seconds <= 60)) || seconds=60
  ((seconds >= 1)) || seconds=1
fi
echo "Fuzzing ${#targets[@]} targets for $seconds s each, $jobs at once"

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
logs="$build/fuzz-logs"
mkdir -p "$logs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

fuzz() {
  local target=$1 seeds=()
  mkdir -p "$corpus/$target"
  [ -d "$root/tests/fuzz/seeds/$target" ] && seeds=("$root/tests/fuzz/seeds/$target")
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/$target-" "$corpus/$target" "${seeds[@]}" >"$logs/$target.log" 2>&1
}

declare -A running=()
failed=()
# Waits for one target to finish and reports it.
reap() {
  local pid rc=0
  wait -n -p pid "${!running[@]}" || rc=$?
  local target=${running[$pid]}
  unset "running[$pid]"
  if ((rc == 0)); then
    echo "  $target: $(grep -E '^#[0-9]+' "$logs/$target.log" | tail -n 1)"
  else
    echo "  $target FAILED (exit $rc); its log, $logs/$target.log, ends:"
    tail -n 60 "$logs/$target.log"
    failed+=("$target")
  fi
}
for target in "${targets[@]}"; do
  while ((${#running[@]} >= jobs)); do reap; done
  fuzz "$target" &
  running[$!]=$target
done
while ((${#running[@]} > 0)); do reap; done
if ((${#failed[@]})); then
  echo "Fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
