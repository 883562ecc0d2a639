#!/usr/bin/env bash
# Power broadcasts to the real window: tachora.exe on the Windows platform (the session's
# virtual display) while polling gets WM_POWERBROADCAST 4 (the suspend itself, ignored), 0 (the
# query before a suspend: polling stops, the trip is written) and 7 (the resume: the port opens
# again and polling comes back), each sent to the window found by its title.
source "$(dirname "$0")/wine-lib.sh"
[ -n "${DISPLAY:-}" ] || {
    echo "SKIP: no virtual display in the session (Xvfb)"
    exit 77
}

start_sim --scenario drive --time-scale 20 --baud 38400
write_settings "$WORK"
(cd "$WORK" && exec timeout 120 wine "$BUILD/tachora.exe" test --screenshot main.png \
    --delay 9000 >stdout 2>stderr) &
app=$!
for _ in $(seq 300); do
    is_polling "$WORK" && break
    sleep 0.1
done
sleep 1
for code in 4 0 7; do
    wine "$BUILD/powerbroadcast.exe" $code 2>>"$WORK/powerbroadcast.err" ||
        echo "powerbroadcast $code failed" >>"$WORK/powerbroadcast.err"
    sleep 1.5
done
wait $app
rc=$?
[ "$rc" = 0 ] && pass "the program ended with exit 0" || fail "exit $rc"

trace=$(trace_in "$WORK")
if [ -z "$trace" ]; then
    fail "no trace"
else
    text=$(tr -d '\r' <"$trace" | iconv -f cp1251 -t utf-8)
    sleeps=$(grep -c ':Уходим в сон' <<<"$text")
    after=$(sed -n '/:Уходим в сон/,$p' <<<"$text")
    if [ "$sleeps" = 1 ] && grep -q ':Порт открыт' <<<"$after" && grep -q ' St:4 :' <<<"$after" &&
        [ ! -s "$WORK/powerbroadcast.err" ]; then
        pass "code 4 ignored, the suspend query stopped polling, the resume reopened the port and polling came back"
    else
        fail "$sleeps suspend line(s); after it $(grep -c ' St:4 :' <<<"$after") answers while polling; $(cat "$WORK/powerbroadcast.err" 2>/dev/null)"
    fi
fi
if [ -s "$WORK/main.png" ]; then
    pass "the main page rendered on the Windows platform: $WORK/main.png"
else
    fail "no screenshot"
fi
exit $status
