#!/usr/bin/env bash
# Renders the five pages during a simulated drive, in Russian (docs/screenshots/pageN.png) and
# in English (docs/screenshots/en-pageN.png), over a trip log of a week of trips.
#
#   scripts/screenshots.sh [OUTPUT_DIR]
#
# Needs the build (build/tachora, build/elmsim) and sqlite3; runs offscreen, no display needed.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BUILD:-$ROOT/build}
OUT=$(mkdir -p "${1:-$ROOT/docs/screenshots}" && cd "${1:-$ROOT/docs/screenshots}" && pwd)
DELAY_MS=${DELAY_MS:-9000}

work=$(mktemp -d)
SIM_PID=""
cleanup() {
    [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

printf 'port=%s\r\nbaud=38400\r\nskins=\r\nv=2300\r\nh=75\r\nMapMaf=MAF\r\nprotocol=Automatic\r\nFuelTank=60\r\nKSpeed=1.00\r\nEngineWarm=0.00\r\nFastPull=0\r\nMode21=0\r\nPause=200\r\n' \
    "$work/elm327" > Tachora.ini

# Two trips a day over the last week.
{
    echo "CREATE TABLE MainTable (Id INTEGER PRIMARY KEY, StartDate TEXT, StartTime TEXT,"
    echo " TimeAll TEXT, TimeTraff TEXT, Distance REAL, Rashod REAL, RashodTraff REAL,"
    echo " FuelTank REAL, MPG REAL, MPG_Traff REAL, AverageSpeed REAL, MaxSpeed REAL);"
    echo "CREATE INDEX MainTableIndex1 ON MainTable (StartDate DESC, StartTime DESC);"
    echo "PRAGMA application_id=1413694547; PRAGMA user_version=1;"
    for day in 7 6 5 4 3 2 1; do
        date -d "-$day days" "+%Y-%m-%d $day"
    done | awk '{
        for (trip = 0; trip < 2; ++trip) {
            km = trip ? 35 + $2 * 2.3 : 20 + $2 * 3.1; minutes = int(km * 60 / 42)
            fuel = km * (7.1 + $2 / 10) / 100; tank = 58 - (++n) * 2.9
            printf "INSERT INTO MainTable VALUES (NULL, \x27%s\x27, \x27%s\x27, \x27%02d:%02d:12.000\x27, \x27%02d:%02d:00.000\x27, %.1f, %.2f, %.2f, %.2f, %.1f, %.1f, %.1f, %d);\n",
                $1, trip ? sprintf("17:%02d:41.000", 30 + $2) : sprintf("08:%02d:05.000", 10 + $2),
                int((minutes + 6) / 60), (minutes + 6) % 60, int(minutes / 60), minutes % 60,
                km, fuel, fuel * 0.9, tank, fuel * 100 / km, fuel * 90 / km,
                km * 60 / (minutes + 6), 80 + $2 * 4
        }
    }'
} | sqlite3 Tachora.cds
cp Tachora.cds log.seed

"$BUILD/elmsim" --link "$work/elm327" --scenario drive --baud 38400 --latency 15 --seed 7 \
    < /dev/null > elmsim.log 2>&1 &
SIM_PID=$!
for _ in $(seq 1 50); do
    [ -e "$work/elm327" ] && break
    sleep 0.1
done

for language in ru en; do
    prefix=$([ $language = ru ] && echo "" || echo "en-")
    for page in 0 1 2 3 4; do
        cp log.seed Tachora.cds # each run ends its trip into the log
        rm -f Tachora.cds-wal Tachora.cds-shm
        TACHORA_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
            "$BUILD/tachora" --lang "$language" --screenshot "$OUT/${prefix}page$page.png" \
            --page "$page" --delay "$DELAY_MS" 2>> tachora.log
        echo "$OUT/${prefix}page$page.png"
    done
done
