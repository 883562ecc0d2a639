#!/usr/bin/env bash
# Figures of the Windows build under Wine: tachora.exe (build-win/) against the Linux build's
# simulated adapter as COM7, paced at 38400 baud, without the trace. Prints the time from the
# launch to the first polling request, the exchanges per second over a steady window as a share
# of the wire limit, and the resident memory of the program while polling. Runs in the Wine
# session of the Windows tests (not while they run).
#
#   bench/bench_wine.sh [--seconds N] [--build-win DIR]
#
# The wire limit: an exchange of the drive carries 23.7 bytes on average (request, echo and
# answer; build/bench_link measures it), 10 bits a byte, so 38400 baud take 162 a second.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build-win
SECONDS_STEADY=10
WIRE_LIMIT=162
while [ $# -gt 0 ]; do
    case "$1" in
    --seconds) SECONDS_STEADY=$2; shift 2 ;;
    --build-win) BUILD=$2; shift 2 ;;
    *) echo "bench_wine: unknown option $1" >&2; exit 2 ;;
    esac
done
ELMSIM=${TACHORA_ELMSIM:-$ROOT/build/elmsim}
[ -x "$BUILD/tachora.exe" ] || { echo "bench_wine: no $BUILD/tachora.exe (scripts/windows.sh)" >&2; exit 1; }
[ -x "$ELMSIM" ] || { echo "bench_wine: no $ELMSIM (build the Linux tree)" >&2; exit 1; }

export WINEPREFIX=$BUILD/wineprefix TACHORA_WINE_SESSION=$BUILD/wine-session WINEDEBUG=-all
WORK=$BUILD/wine-bench
rm -rf "$WORK"
mkdir -p "$WORK"
session=$ROOT/tests/wine/wine-session.sh
bash "$session" start >/dev/null || exit 1
sim="" app=""
finish() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$sim" ] && kill "$sim" 2>/dev/null
    wait 2>/dev/null
    bash "$session" stop
}
trap finish EXIT

# Every request the simulator receives, with the time it came.
rm -f "$TACHORA_WINE_SESSION/com7"
"$ELMSIM" --link "$TACHORA_WINE_SESSION/com7" --scenario drive --time-scale 20 --baud 38400 \
    --log-requests </dev/null 2>/dev/null \
    > >(while IFS= read -r line; do printf '%s %s\n' "${EPOCHREALTIME/./}" "$line"; done \
        >"$WORK/requests") &
sim=$!
for _ in $(seq 100); do
    [ -L "$TACHORA_WINE_SESSION/com7" ] && break
    sleep 0.05
done
printf 'port=COM7\r\nbaud=38400\r\nskins=\r\nv=2300\r\nh=75\r\nMapMaf=MAP\r\nprotocol=Automatic\r\nFuelTank=65\r\nKSpeed=1.00\r\nEngineWarm=0.00\r\nFastPull=0\r\nMode21=0\r\nPause=0\r\n' \
    >"$WORK/Tachora.ini"

run_ms=$(((SECONDS_STEADY + 8) * 1000))
t0=${EPOCHREALTIME/./}
(cd "$WORK" && exec wine "$BUILD/tachora.exe" -platform offscreen --screenshot main.png \
    --delay "$run_ms" >/dev/null 2>&1) &
app=$!
# The resident memory of the program itself, sampled while it polls.
rss=""
for _ in $(seq $((run_ms / 500 + 60))); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.5
    first=$(awk '$2 == "REQ" && $3 == "01" && $4 != "00" { print $1; exit }' "$WORK/requests")
    if [ -n "$first" ] && [ $((${EPOCHREALTIME/./} - first)) -gt $(((SECONDS_STEADY + 2) * 1000000)) ]; then
        rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$app/status" 2>/dev/null)
        break
    fi
done
wait "$app"
app=""

first=$(awk '$2 == "REQ" && $3 == "01" && $4 != "00" { print $1; exit }' "$WORK/requests")
[ -n "$first" ] || { echo "bench_wine: polling never began" >&2; exit 1; }
printf 'launch of tachora.exe to the first polling request: %d ms\n' $(((first - t0) / 1000))
# A steady window from 2 s after polling began: every request is an exchange then (the voltage
# request among them).
awk -v from=$((first + 2000000)) -v span=$((SECONDS_STEADY * 1000000)) -v limit=$WIRE_LIMIT '
    $2 == "REQ" && $1 >= from && $1 < from + span { n++ }
    END { r = n * 1000000 / span
          printf "exchanges at 38400 baud through Wine: %.1f/s, %.0f %% of the wire limit (%d/s)\n", r, 100 * r / limit, limit }' \
    "$WORK/requests"
[ -n "$rss" ] && echo "resident memory of tachora.exe while polling: $rss kB"
