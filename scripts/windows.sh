#!/usr/bin/env bash
# The Windows x64 build, cross-built here with the toolchain of scripts/windows-toolchain.sh
# (built first when this machine has none, about an hour): build-win/ holds tachora.exe,
# hostmon.exe and what they need beside them, dist/ the zip and the setup program for car-PC
# owners. With --test the Wine tests of the cross build run (CTest in build-win: the Windows
# seams, the programs end to end against the Linux build's simulated adapter as COM7, the zip
# and the setup program in fresh prefixes).
#
#   scripts/windows.sh [--test] [ctest arguments...]
#
# TACHORA_WIN_BUILD overrides build-win/. --test builds the Linux simulator (build/elmsim) when
# it is not there.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
BUILD=${TACHORA_WIN_BUILD:-$ROOT/build-win}
QT=$("$ROOT/scripts/windows-toolchain.sh" --print 2>/dev/null) ||
    { "$ROOT/scripts/windows-toolchain.sh" >&2 && QT=$("$ROOT/scripts/windows-toolchain.sh" --print); }

t0=$(date +%s)
if [ ! -f "$BUILD/build.ninja" ]; then
    "$QT/bin/qt-cmake" -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_COMPILER_LAUNCHER="$(compiler_launcher)" -DCMAKE_CROSSCOMPILING_EMULATOR=wine \
        -DTACHORA_ELMSIM="$ROOT/build/elmsim"
fi
with_build_lock nice -n 10 cmake --build "$BUILD" --parallel 2
# The zip: dist/tachora-<version>-windows-x64.zip; the setup program beside it.
(cd "$BUILD" && cpack -G ZIP >/dev/null)
with_build_lock nice -n 10 cmake --build "$BUILD" --target setup
echo "built: $BUILD/tachora.exe, $(ls "$ROOT"/dist/tachora-*-windows-x64.zip)," \
    "$(ls "$ROOT"/dist/tachora-*-windows-x64-setup.exe) in $(($(date +%s) - t0)) s"

[ "${1:-}" = "--test" ] || exit 0
shift
if [ ! -x "$ROOT/build/elmsim" ]; then
    [ -f "$ROOT/build/build.ninja" ] ||
        cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_CXX_COMPILER_LAUNCHER="$(compiler_launcher)"
    with_build_lock nice -n 10 cmake --build "$ROOT/build" --parallel 2 --target elmsim
fi
t1=$(date +%s)
status=0
ctest --test-dir "$BUILD" --output-on-failure "$@" || status=$?
# The scripts' own lines, the figures among them.
grep -h '^\(PASS\|FAIL\|SKIP\|figure\|zip\):' "$BUILD/Testing/Temporary/LastTest.log" || true
echo "Wine tests: $(($(date +%s) - t1)) s"
exit $status
