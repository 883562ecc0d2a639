#!/usr/bin/env bash
# The Wine session of the Windows tests (the CTest fixture around them):
#   wine-session.sh start   the build's prefix (made once), a virtual X display, COM7 mapped to
#                           $TACHORA_WINE_SESSION/com7 (each test links its simulator's
#                           pseudo-terminal there), and one persistent wineserver for the run
#   wine-session.sh stop    ends the server, the programs left in it and the display
# Environment (set by CTest): WINEPREFIX, TACHORA_WINE_SESSION.
set -uo pipefail
SESSION=${TACHORA_WINE_SESSION:?}
export WINEDEBUG=-all WINEARCH=win64

# A Russian user's regional settings: a comma as decimal separator, a space between
# thousands. The program's numbers keep their point whatever these say.
decimal_comma() {
    wine reg add 'HKCU\Control Panel\International' /v sDecimal /d , /f >/dev/null 2>&1
    wine reg add 'HKCU\Control Panel\International' /v sThousand /d ' ' /f >/dev/null 2>&1
}

stop() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    if [ -f "$SESSION/xvfb.pid" ]; then
        kill "$(cat "$SESSION/xvfb.pid")" 2>/dev/null
        rm -f "$SESSION/xvfb.pid"
    fi
    rm -f "$SESSION/env"
}

start() {
    stop
    mkdir -p "$SESSION"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        t0=$(date +%s)
        wineboot -i >/dev/null 2>&1
        wineserver -w
        echo "made the Wine prefix $WINEPREFIX in $(($(date +%s) - t0)) s"
    fi
    # A display for the programs that need a real window (the Windows platform, power
    # broadcasts); the server's desktop takes the display it is started with.
    : >"$SESSION/env"
    if command -v Xvfb >/dev/null; then
        rm -f "$SESSION/display"
        setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$SESSION/display" \
            </dev/null >/dev/null 2>&1 &
        echo $! >"$SESSION/xvfb.pid"
        for _ in $(seq 100); do
            [ -s "$SESSION/display" ] && break
            sleep 0.1
        done
        [ -s "$SESSION/display" ] || { echo "Xvfb did not start"; return 1; }
        echo "export DISPLAY=:$(tr -d '\n' <"$SESSION/display")" >"$SESSION/env"
    fi
    # shellcheck source=/dev/null
    source "$SESSION/env"
    # Wine reads its port table when the server starts.
    wine reg add 'HKLM\Software\Wine\Ports' /v COM7 /d "$SESSION/com7" /f >/dev/null 2>&1
    decimal_comma
    wineserver -k >/dev/null 2>&1
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
    echo "Wine session: prefix $WINEPREFIX, ${DISPLAY:-no display}, COM7 = $SESSION/com7"
}

case "${1:-}" in
start) start ;;
stop) stop ;;
*)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
