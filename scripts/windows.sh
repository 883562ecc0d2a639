#!/usr/bin/env bash
# Cross-builds the Windows program with the toolchain of scripts/windows-toolchain.sh into
# build-win/ (tachora.exe, hostmon.exe and the DLLs beside them), and with --test runs it under
# Wine against the simulated adapter of the Linux build (build/elmsim), printing PASS/FAIL lines.
#
#   scripts/windows.sh [--test]
#
# --test needs the Linux build's simulator (build/elmsim, or $ELMSIM).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${TACHORA_WIN_BUILD:-$ROOT/build-win}
# Builds the toolchain first when this machine has none (about an hour); seconds otherwise.
QT=$("$ROOT/scripts/windows-toolchain.sh" --print 2>/dev/null) ||
    { "$ROOT/scripts/windows-toolchain.sh" >&2 && QT=$("$ROOT/scripts/windows-toolchain.sh" --print); }

if [ ! -f "$BUILD/build.ninja" ]; then
    "$QT/bin/qt-cmake" -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
nice -n 10 cmake --build "$BUILD" --parallel 2

# What the programs need beside them to run.
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
mkdir -p "$BUILD/platforms" "$BUILD/sqldrivers" "$BUILD/imageformats" "$BUILD/styles"
for dll in Core Gui Widgets Sql SerialPort Svg Network; do
    cp -u "$QT/bin/Qt6$dll.dll" "$BUILD/"
done
cp -u "$runtime/libstdc++-6.dll" "$runtime/libgcc_s_seh-1.dll" \
    /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$BUILD/"
cp -u "$QT/plugins/platforms/qwindows.dll" "$QT/plugins/platforms/qoffscreen.dll" "$BUILD/platforms/"
cp -u "$QT/plugins/sqldrivers/qsqlite.dll" "$BUILD/sqldrivers/"
cp -u "$QT"/plugins/imageformats/*.dll "$BUILD/imageformats/"
cp -u "$QT"/plugins/styles/*.dll "$BUILD/styles/" 2>/dev/null || true
echo "built: $BUILD/tachora.exe"

[ "${1:-}" = "--test" ] || exit 0
exec "$ROOT/scripts/windows-test.sh" "$BUILD"
