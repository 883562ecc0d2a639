#!/usr/bin/env bash
# Measures Win32 serial read strategies under Wine against the simulated adapter on a
# pseudo-terminal mapped to COM7 (see tools/wineserial/serialprobe.c for the strategies).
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
CACHE=${TACHORA_MINGW_CACHE:-/var/cache/tachora-mingw-build}
WORK="$CACHE/serialprobe"
mkdir -p "$WORK"

nice -n 19 x86_64-w64-mingw32-gcc-posix -O2 -Wall -o "$WORK/serialprobe.exe" \
    "$ROOT/tools/wineserial/serialprobe.c"

export WINEPREFIX="$WORK/wineprefix" WINEDEBUG=-all WINEARCH=win64
[ -f "$WINEPREFIX/system.reg" ] || { nice -n 19 wineboot -i >/dev/null 2>&1 && wineserver -w; }

pace=()
[ "$BAUD" -gt 0 ] && pace=(--baud "$BAUD")
"$ELMSIM" --scenario idle "${pace[@]}" >"$WORK/elmsim.out" 2>"$WORK/elmsim.err" </dev/null &
sim=$!
trap 'kill $sim 2>/dev/null || true; wineserver -k >/dev/null 2>&1 || true' EXIT
for _ in $(seq 50); do
    [ -s "$WORK/elmsim.out" ] && break
    sleep 0.1
done
pty=$(head -n 1 "$WORK/elmsim.out")
wine reg add 'HKLM\Software\Wine\Ports' /v COM7 /d "$pty" /f >/dev/null 2>&1
wineserver -k >/dev/null 2>&1 || true # the port map is read when the server starts
wineserver -w
wineserver -p >/dev/null 2>&1 # one server for every mode, so that its CPU time can be read
wine cmd /c exit >/dev/null 2>&1
server=$(pgrep -n '^wineserver')

server_ticks() { awk '{ print $14 + $15 }' "/proc/$server/stat"; }
echo "COM7 = $pty, $([ "$BAUD" -gt 0 ] && echo "$BAUD baud" || echo unpaced)"
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(interval200 anybyte200 block1 byte1 poll interval10 wait ovblock1 iocp)
for mode in "${modes[@]}"; do
    s0=$(server_ticks)
    t0=$(date +%s%N)
    (cd "$WORK" && timeout 60 wine ./serialprobe.exe COM7 "$SECONDS_PER_MODE" "$mode" 2>>wine.log) || true
    s1=$(server_ticks)
    t1=$(date +%s%N)
    awk -v s="$((s1 - s0))" -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" \
        'BEGIN { printf "             wineserver cpu %.0f%%\n", 100 * s / hz / (t / 1e9) }'
done
