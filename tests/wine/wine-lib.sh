# Sourced by the Wine test scripts: the session's environment, a working directory per test,
# PASS/FAIL lines, the simulated adapter as COM7 and the trace's polling answers. The processes
# a test starts are stopped, by their ids, when it ends.
set -uo pipefail
BUILD=${TACHORA_WIN_BUILD:?}
SESSION=${TACHORA_WINE_SESSION:?}
ELMSIM=${TACHORA_ELMSIM:?}
# shellcheck source=/dev/null
[ -f "$SESSION/env" ] && source "$SESSION/env"
export WINEDEBUG=-all WINEARCH=win64

WORK="$BUILD/wine-tests/$(basename "$0" .sh)"
rm -rf "$WORK"
mkdir -p "$WORK"
status=0
started=()

pass() { echo "PASS: $*"; }
fail() {
    echo "FAIL: $*"
    status=1
}
figure() { echo "figure: $*"; }
stop_started() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2>/dev/null
    done
    started=()
}
trap stop_started EXIT

[ -x "$ELMSIM" ] || {
    echo "no simulated adapter at $ELMSIM (build the Linux tree, or set TACHORA_ELMSIM)"
    exit 1
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The simulator with the given options, its pseudo-terminal linked where the session's COM7
# points (LINK overrides). Sets sim.
start_sim() {
    local link=${LINK:-$SESSION/com7}
    rm -f "$link"
    "$ELMSIM" --link "$link" "$@" >"$WORK/elmsim.out" 2>"$WORK/elmsim.err" </dev/null &
    sim=$!
    started+=("$sim")
    for _ in $(seq 100); do
        [ -L "$link" ] && return 0
        sleep 0.05
    done
    echo "the simulator did not start: $(cat "$WORK/elmsim.err")"
    exit 1
}

# Tachora.ini for COM7 at 38400 baud.
write_settings() {
    printf 'port=COM7\r\nbaud=38400\r\nskins=\r\nv=2300\r\nh=75\r\nMapMaf=MAP\r\nprotocol=Automatic\r\nFuelTank=65\r\nKSpeed=1.00\r\nEngineWarm=0.00\r\nFastPull=0\r\nMode21=0\r\nPause=0\r\n' \
        >"$1/Tachora.ini"
}

trace_in() { ls "$1"/*.tst 2>/dev/null | head -n 1; }

# The polling answers of a trace, one line each: the ms since the trace's start.
polling_times() { tr -d '\r' <"$1" | awk '/^[0-9]+ St:4 :/ { print $1 + 0 }'; }

is_polling() {
    local trace
    trace=$(trace_in "$1")
    [ -n "$trace" ] && grep -aq ' St:4 :' "$trace"
}

# Whether the trace ends with the program's closing line.
closed_in() {
    tr -d '\r' <"$1" |
        LC_ALL=C grep -q "$(printf ':\xcf\xf0\xee\xe3\xf0\xe0\xec\xec\xe0 \xe7\xe0\xea\xf0\xfb\xf2\xe0')"
}

trips_in() { sqlite3 "$1/Tachora.cds" 'SELECT COUNT(*) FROM MainTable' 2>/dev/null || echo 0; }

# Waits until the file has a line matching the pattern; false after the seconds given.
wait_for_line() {
    local file=$1 pattern=$2 seconds=$3
    for _ in $(seq $((seconds * 20))); do
        grep -aq "$pattern" "$file" 2>/dev/null && return 0
        sleep 0.05
    done
    return 1
}

# A Wine prefix of the test's own in $WORK/prefix, with its own server and COM7 mapped to
# $WORK/com7, as a fresh Windows machine is; the server ends with the test. Also requires the
# virtual display (skips without it) and a package newer than the build.
fresh_prefix() {
    export WINEPREFIX="$WORK/prefix"
    local t0
    t0=$(now_ms)
    wineboot -i >/dev/null 2>&1
    wineserver -w
    figure "fresh Wine prefix made in $(($(now_ms) - t0)) ms"
    wine reg add 'HKLM\Software\Wine\Ports' /v COM7 /d "$WORK/com7" /f >/dev/null 2>&1
    # A comma as the user's decimal separator, as the session has.
    wine reg add 'HKCU\Control Panel\International' /v sDecimal /d , /f >/dev/null 2>&1
    wineserver -k >/dev/null 2>&1
    wineserver -w
    trap end_prefix EXIT
}
end_prefix() {
    stop_started
    wineserver -k >/dev/null 2>&1
    wineserver -w
}

# Skips without the session's virtual display; fails when the package is not newer than the
# build (it would test an old program).
need_display_and_package() {
    local package=$1 target=$2
    [ -n "${DISPLAY:-}" ] || {
        echo "SKIP: no virtual display in the session (Xvfb)"
        exit 77
    }
    if [ ! -f "$package" ] || [ "$package" -ot "$BUILD/tachora.exe" ]; then
        fail "no package newer than the build at $package (cmake --build $BUILD --target $target)"
        exit 1
    fi
}
