#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and fuzzes each for a bounded time (default 60 s).
# Exits non-zero on any finding (the crashing input is left in build-fuzz/).
#   tests/fuzz/run.sh [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
build="${ZORVIK_FUZZ_BUILD:-$root/build-fuzz}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZORVIK_SANITIZE=ON -DZORVIK_WERROR=OFF -DZORVIK_TESTS=OFF >/dev/null
targets=(fuzz_typed_value fuzz_http_request fuzz_relay_packets fuzz_sse_parser fuzz_wav_reader fuzz_avatar_definition fuzz_rich_text fuzz_voice_packet fuzz_json_ui fuzz_pose_sync
  fuzz_field_updates fuzz_trn_packet)
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
  mkdir -p "$corpus/$target"
  seeds=()
  [ -d "$root/tests/fuzz/seeds/$target" ] && seeds=("$root/tests/fuzz/seeds/$target")
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/$target-" "$corpus/$target" "${seeds[@]}"
done
