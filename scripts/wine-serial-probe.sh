#!/usr/bin/env bash
# Measures Win32 serial read strategies under Wine against the simulated adapter on a
# pseudo-terminal mapped to COM7 (see tools/wineserial/serialprobe.c for the strategies), and
# QSerialPort's Windows backend on the same port (qt-blocking, qt-events). Needs the toolchain of
# scripts/windows-toolchain.sh.
#
#   scripts/wine-serial-probe.sh ELMSIM [SECONDS] [MODE...]
#
# ELMSIM is a built elmsim; BAUD (default 38400, 0 for an unpaced line) paces it.
set -euo pipefail

ELMSIM=${1:?usage: $0 ELMSIM [SECONDS] [MODE...]}
shift
SECONDS_PER_MODE=${1:-3}
[ $# -gt 0 ] && shift
BAUD=${BAUD:-38400}
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/wine-com7.sh"
CACHE=${TACHORA_MINGW_CACHE:-/var/cache/tachora-mingw-build}
WORK="$CACHE/serialprobe"
mkdir -p "$WORK"

QT=$("$ROOT/scripts/windows-toolchain.sh" --print)
nice -n 19 "$QT/bin/qt-cmake" -S "$ROOT/tools/wineserial" -B "$WORK/build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release >"$WORK/build.log" 2>&1
nice -n 19 cmake --build "$WORK/build" --parallel 2 >>"$WORK/build.log" 2>&1 ||
    { echo "the probes failed to build, see $WORK/build.log" >&2; exit 1; }
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
cp "$WORK/build/serialprobe.exe" "$WORK/build/qserialprobe.exe" "$QT/bin/Qt6Core.dll" \
    "$QT/bin/Qt6SerialPort.dll" "$runtime/libstdc++-6.dll" "$runtime/libgcc_s_seh-1.dll" \
    /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$WORK/"

export WINEPREFIX="$WORK/wineprefix" WINEDEBUG=-all WINEARCH=win64
[ -f "$WINEPREFIX/system.reg" ] || { nice -n 19 wineboot -i >/dev/null 2>&1 && wineserver -w; }

pace=()
[ "$BAUD" -gt 0 ] && pace=(--baud "$BAUD")
wine_sim_as_com7 "$ELMSIM" --scenario idle "${pace[@]}"
server=$(pgrep -n '^wineserver')

server_ticks() { awk '{ print $14 + $15 }' "/proc/$server/stat"; }
echo "COM7 = $pty, $([ "$BAUD" -gt 0 ] && echo "$BAUD baud" || echo unpaced)"
modes=("$@")
if [ ${#modes[@]} -eq 0 ]; then
    modes=(interval200 anybyte200 block1 byte1 poll interval10 wait ovblock1 ovblock1nt iocp)
    modes+=(qt-blocking qt-events qt-notifier)
fi
for mode in "${modes[@]}"; do
    s0=$(server_ticks)
    t0=$(date +%s%N)
    case "$mode" in
    qt-*) probe=(./qserialprobe.exe COM7 "$SECONDS_PER_MODE" "${mode#qt-}") ;;
    *) probe=(./serialprobe.exe COM7 "$SECONDS_PER_MODE" "$mode") ;;
    esac
    (cd "$WORK" && timeout 60 wine "${probe[@]}" 2>>wine.log) || true
    s1=$(server_ticks)
    t1=$(date +%s%N)
    awk -v s="$((s1 - s0))" -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" \
        'BEGIN { printf "             wineserver cpu %.0f%%\n", 100 * s / hz / (t / 1e9) }'
done
