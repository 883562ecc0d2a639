# Sourced by the Wine scripts: starts the simulated adapter (the command and its options as
# arguments) with its output in $WORK, maps its pseudo-terminal into $WINEPREFIX as COM7 and
# starts one wine server for the whole run. Sets sim (the simulator's pid) and an EXIT trap
# that stops both.
wine_sim_as_com7() {
    "$@" >"$WORK/elmsim.out" 2>"$WORK/elmsim.err" </dev/null &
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
    wineserver -p >/dev/null 2>&1 # one server for the whole run
    wine cmd /c exit >/dev/null 2>&1
}
