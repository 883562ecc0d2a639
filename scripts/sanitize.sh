#!/usr/bin/env bash
# The unit tests under AddressSanitizer and UndefinedBehaviorSanitizer: builds the tree with
# -DTACHORA_SANITIZE=address,undefined into build-sanitize/ and runs `ctest -L unit` there
# (extra arguments go to CTest instead). Any finding fails the test that made it.
#   scripts/sanitize.sh [ctest arguments...]
set -euo pipefail
source "$(dirname "$0")/setup.sh"
install_missing
BUILD="$ROOT/build-sanitize"
# Warnings are never errors here: the sanitizers' instrumentation makes gcc's flow warnings
# (array bounds, null dereference) see paths that cannot run, and the plain build, with
# warnings as errors, already checks the same sources.
if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTACHORA_SANITIZE=address,undefined -DTACHORA_WARNINGS_AS_ERRORS=OFF \
        -DCMAKE_CXX_COMPILER_LAUNCHER="$(compiler_launcher)"
fi
with_build_lock cmake --build "$BUILD" --parallel "$(nproc)"

# Leaks are not reported: Qt keeps caches (fonts, plugins, the locale) for the process's life.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
args=("$@")
[ $# -gt 0 ] || args=(-L unit)
cd "$BUILD"
ctest --output-on-failure --timeout 600 -j2 "${args[@]}"
