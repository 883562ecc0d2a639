#!/usr/bin/env bash
# The Windows program under Wine, end to end: the simulated adapter of the Linux build
# (build/elmsim, paced at 38400 baud) on a pseudo-terminal that Wine maps to COM7, tachora.exe
# with port=COM7 in a fresh working directory, started with "test" (so its trace shows the link
# states) and with a screenshot, after which it closes its window as a user would and writes
# the trip. Prints PASS/FAIL lines and the figures; exits non-zero on a failure.
#
#   scripts/windows-test.sh [BUILD_WIN]      (called by scripts/windows.sh --test)
#
# RUN_MS (default 15000) is how long the program runs before the screenshot closes it.
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/wine-com7.sh"
BUILD=${1:-$ROOT/build-win}
ELMSIM=${ELMSIM:-$ROOT/build/elmsim}
RUN_MS=${RUN_MS:-15000}
[ -x "$ELMSIM" ] || { echo "FAIL: no $ELMSIM (build the Linux tree first: ./test or cmake)"; exit 1; }

WORK="$BUILD/wine-run"
rm -rf "$WORK"
mkdir -p "$WORK"
export WINEPREFIX="$BUILD/wineprefix" WINEDEBUG=-all WINEARCH=win64
[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1 && wineserver -w; }

wine_sim_as_com7 "$ELMSIM" --scenario drive --time-scale 20 --baud 38400

printf 'port=COM7\r\nbaud=38400\r\nskins=\r\nv=2300\r\nh=75\r\nMapMaf=MAP\r\nprotocol=Automatic\r\nFuelTank=65\r\nKSpeed=1.00\r\nEngineWarm=0.00\r\nFastPull=0\r\nMode21=0\r\nPause=0\r\n' \
    >"$WORK/Tachora.ini"

status=0
pass() { echo "PASS: $*"; }
fail() {
    echo "FAIL: $*"
    status=1
}

t0=$(date +%s%N)
# The platform goes as an argument: Wine does not pass QT_* variables on to a Windows program.
(cd "$WORK" && \
    timeout 120 wine "$BUILD/tachora.exe" -platform offscreen test --screenshot main.png --delay "$RUN_MS" \
    >"$WORK/stdout" 2>"$WORK/stderr") &
app=$!
# The wall time from the launch to the first answer while polling, as the trace shows it.
polling_ms=""
while kill -0 $app 2>/dev/null; do
    if [ -z "$polling_ms" ] && cat "$WORK"/*.tst 2>/dev/null | grep -aq ' St:4 :'; then
        polling_ms=$((($(date +%s%N) - t0) / 1000000))
        # A second start meets the named event and ends at once, touching nothing.
        mkdir -p "$WORK/second"
        s0=$(date +%s%N)
        (cd "$WORK/second" && timeout 30 wine "$BUILD/tachora.exe" -platform offscreen \
            >/dev/null 2>&1)
        second_rc=$?
        second_ms=$((($(date +%s%N) - s0) / 1000000))
    fi
    sleep 0.05
done
wait $app
rc=$?
t1=$(date +%s%N)
echo "COM7 = $pty; tachora.exe ran $(((t1 - t0) / 1000000)) ms, exit $rc"
[ -n "$polling_ms" ] && echo "figure: ${polling_ms} ms from launching tachora.exe under Wine to polling"
if [ -n "${second_rc:-}" ]; then
    if [ "$second_rc" = 0 ] && [ ! -e "$WORK/second/Tachora.ini" ]; then
        pass "a second instance ended at once ($second_ms ms, exit 0, no files)"
    else
        fail "a second instance: exit $second_rc, files: $(ls "$WORK/second" | tr '\n' ' ')"
    fi
fi
[ "$rc" = 0 ] && pass "tachora.exe ended by itself with exit 0" || fail "tachora.exe exit $rc"

trace=$(ls "$WORK"/*.tst 2>/dev/null | head -n 1)
if [ -z "$trace" ]; then
    fail "no trace file"
else
    # Lines: "<ms since start><text>\r"; an answer while polling is " St:4 :...".
    read -r first last count < <(tr -d '\r' <"$trace" |
        awk '/^[0-9]+ St:4 :/ { t = $1 + 0; if (!n) f = t; l = t; n++ } END { print f + 0, l + 0, n + 0 }')
    if [ "$count" -gt 0 ]; then
        pass "polling reached $first ms after the start ($count answers while polling)"
        if [ "$last" -gt "$first" ]; then
            awk -v n="$count" -v f="$first" -v l="$last" 'BEGIN {
                r = (n - 1) * 1000 / (l - f)
                printf "figure: %.0f exchanges/s while polling at 38400 baud\n", r }'
        fi
    else
        fail "polling never reached (trace $trace)"
        tail -n 5 "$trace" | tr -d '\r'
    fi
    tr -d '\r' <"$trace" | LC_ALL=C grep -q "$(printf ':\xcf\xf0\xee\xe3\xf0\xe0\xec\xec\xe0 \xe7\xe0\xea\xf0\xfb\xf2\xe0')" &&
        pass "the trace ends with the close" || fail "the trace has no close line"
fi

if [ -s "$WORK/Tachora.cds" ]; then
    trips=$(sqlite3 "$WORK/Tachora.cds" 'SELECT COUNT(*) FROM MainTable' 2>/dev/null || echo 0)
    [ "$trips" -ge 1 ] && pass "the trip reached Tachora.cds ($trips record)" ||
        fail "Tachora.cds has no trip record"
else
    fail "no Tachora.cds"
fi
[ -s "$WORK/main.png" ] && pass "screenshot main.png written" || fail "no screenshot"
[ -s "$WORK/stderr" ] && { echo "stderr:"; head -n 20 "$WORK/stderr"; }

# Power broadcasts need a real window: the Windows platform on a virtual X display. While
# polling, the automatic suspend (4) is sent, which changes nothing, then the suspend query (0)
# and the resume (7), after which the link starts again from the port.
if ! command -v xvfb-run >/dev/null; then
    echo "SKIP: power broadcasts (no xvfb-run)"
    exit $status
fi
POWER="$WORK/power"
mkdir -p "$POWER"
cp "$WORK/Tachora.ini" "$POWER/"
cat >"$POWER/run.sh" <<'INNER'
wine "$1/tachora.exe" test --screenshot main.png --delay 9000 >stdout 2>stderr &
app=$!
for _ in $(seq 100); do
    cat ./*.tst 2>/dev/null | grep -aq ' St:4 :' && break
    sleep 0.1
done
sleep 1
for code in 4 0 7; do
    wine "$1/powerbroadcast.exe" $code 2>>stderr || echo "powerbroadcast $code failed" >>stderr
    sleep 1.5
done
wait $app
echo $? >rc
INNER
# A server started without a display cannot give the new one to Wine's desktop: a fresh one.
wineserver -k >/dev/null 2>&1 || true
wineserver -w
(cd "$POWER" && timeout 120 xvfb-run -a bash run.sh "$BUILD" >/dev/null 2>&1)
ptrace=$(ls "$POWER"/*.tst 2>/dev/null | head -n 1)
if [ -z "$ptrace" ]; then
    fail "power: no trace"
else
    text=$(tr -d '\r' <"$ptrace" | iconv -f cp1251 -t utf-8)
    sleeps=$(grep -c ':Уходим в сон' <<<"$text")
    after=$(sed -n '/:Уходим в сон/,$p' <<<"$text")
    if [ "$sleeps" = 1 ] && grep -q ':Порт открыт' <<<"$after" && grep -q ' St:4 :' <<<"$after" &&
        ! grep -q 'powerbroadcast' "$POWER/stderr"; then
        pass "power: code 4 ignored, the suspend query stopped polling, the resume reopened the port and polling came back"
    else
        fail "power: $sleeps suspend line(s); after it: $(grep -c ' St:4 :' <<<"$after") answers while polling"
    fi
    [ "$(cat "$POWER/rc" 2>/dev/null)" = 0 ] && pass "power: the program ended with exit 0" ||
        fail "power: exit $(cat "$POWER/rc" 2>/dev/null)"
fi
exit $status
