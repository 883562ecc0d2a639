#!/usr/bin/env bash
# A host that hangs in its window procedure from the first record on: tachora.exe drops it at
# the 500 ms answer limit, says so, and polls on as if there were no host; the sends wait on a
# thread of their own, never on the event loop.
source "$(dirname "$0")/wine-lib.sh"
RUN_MS=${RUN_MS:-8000}

start_sim --scenario drive --time-scale 20 --baud 38400
write_settings "$WORK"
(cd "$WORK" && exec wine "$BUILD/hostmon.exe" --json --hang >hostmon.out 2>hostmon.err) &
started+=($!)
wait_for_line "$WORK/hostmon.err" 'hostmon: waiting' 60 ||
    fail "hostmon.exe did not start: $(cat "$WORK/hostmon.err")"

(cd "$WORK" && exec timeout 120 wine "$BUILD/tachora.exe" -platform offscreen test \
    --screenshot main.png --delay "$RUN_MS" >stdout 2>stderr)
rc=$?
[ "$rc" = 0 ] && pass "tachora.exe ended by itself with exit 0" || fail "tachora.exe exit $rc"

grep -q '^hostmon: registered as ' "$WORK/hostmon.err" || fail "hostmon.exe did not register"
[ "$(wc -l <"$WORK/hostmon.out")" = 1 ] && pass "the hung host got its first record only" ||
    fail "the hung host printed $(wc -l <"$WORK/hostmon.out") records"
drops=$(grep -c 'did not answer an export record in time and was dropped' "$WORK/stderr")
[ "$drops" = 1 ] && pass "the program dropped the hung host once and said so" ||
    fail "drop messages: $drops; stderr: $(head -n 5 "$WORK/stderr")"

trace=$(trace_in "$WORK")
polling_times "$trace" >"$WORK/polling"
count=$(wc -l <"$WORK/polling")
# The export starts with polling; the drop comes 500 ms later. Polling goes on through it and
# to the end: no pause between two answers reaches the answer limit.
read -r first last gap < <(awk 'NR == 1 { f = $1; p = $1 } { if ($1 - p > g) g = $1 - p; p = $1 }
    END { print f + 0, p + 0, g + 0 }' "$WORK/polling")
if [ "$count" -gt 0 ] && [ "$((last - first))" -ge $((RUN_MS / 2)) ] && [ "$gap" -lt 500 ]; then
    pass "polling went on: $count answers over $((last - first)) ms, the longest pause $gap ms"
else
    fail "polling: $count answers from $first to $last ms, the longest pause $gap ms"
fi
exit $status
