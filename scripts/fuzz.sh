#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (address and undefined-behaviour
# sanitizers on) into build-fuzz/ and runs each for the given number of seconds.
#   scripts/fuzz.sh [SECONDS]        default 60
set -euo pipefail
source "$(dirname "$0")/setup.sh"
SECONDS_EACH=${1:-60}
BUILD="$ROOT/build-fuzz"

if [ ! -f "$BUILD/build.ninja" ]; then
    CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$BUILD" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTACHORA_LIBFUZZER=ON \
        -DCMAKE_CXX_COMPILER_LAUNCHER="$(compiler_launcher)" > "$BUILD.configure.log" 2>&1 \
        || { cat "$BUILD.configure.log"; exit 1; }
fi
TARGETS=(fuzz_link fuzz_host_records fuzz_settings)
with_build_lock cmake --build "$BUILD" --parallel "$(nproc)" --target "${TARGETS[@]}"

mkdir -p "$BUILD/corpus"
# The targets run side by side (the machine's cores share them); each prints its summary.
echo "fuzzing ${TARGETS[*]} for $SECONDS_EACH s each, side by side"
pids=()
for t in "${TARGETS[@]}"; do
    mkdir -p "$BUILD/corpus/$t"
    QT_QPA_PLATFORM=offscreen "$BUILD/$t" -max_total_time="$SECONDS_EACH" -print_final_stats=1 \
        -max_len=4096 "$BUILD/corpus/$t" > "$BUILD/$t.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!TARGETS[@]}"; do
    t=${TARGETS[$i]}
    if ! wait "${pids[$i]}"; then
        failed=1
        echo "== $t FAILED"
        tail -n 60 "$BUILD/$t.log"
    else
        echo "== $t"
        tail -n 12 "$BUILD/$t.log"
    fi
done
exit $failed
