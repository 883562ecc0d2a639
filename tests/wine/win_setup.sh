#!/usr/bin/env bash
# The setup program as a car-PC image script uses it, in a fresh Wine prefix: a silent install
# with the start with Windows; the installed program, started as its menu entry starts it, runs
# to polling against the simulated adapter as COM7 and writes its trip into the per-user data
# directory; a silent uninstall removes the program, its menu entry and its start with Windows
# and keeps the trips; an uninstall with /REMOVEDATA removes them too.
source "$(dirname "$0")/wine-lib.sh"
VERSION=${TACHORA_VERSION:?}
SETUP="${TACHORA_SOURCE_DIR:?}/dist/tachora-$VERSION-windows-x64-setup.exe"
need_display_and_package "$SETUP" setup
echo "setup program: $(du -h "$SETUP" | cut -f 1)"

fresh_prefix

C="$WINEPREFIX/drive_c"
PROGRAM_DIR="$C/Program Files/Tachora"
MENU="$C/ProgramData/Microsoft/Windows/Start Menu/Programs/Tachora/Tachora.lnk"
# The user's %LOCALAPPDATA%, as Wine maps it.
DATA_DIR="$(winepath -u "$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')")/tachora"
RUN_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tachora'
autostart() { wine reg query "$RUN_KEY" /v Tachora /reg:64 2>/dev/null | tr -d '\r' | grep -a 'Tachora'; }

install() {
    local t=$(now_ms)
    wine "$SETUP" /S "$@" >/dev/null 2>&1
    local rc=$?
    wineserver -w
    figure "silent install in $(($(now_ms) - t)) ms (exit $rc)"
}
uninstall() {
    local t=$(now_ms)
    # The uninstaller copies itself away and runs from there: wait for the server to be idle.
    wine "$PROGRAM_DIR/uninstall.exe" /S "$@" >/dev/null 2>&1
    wineserver -w
    figure "silent uninstall in $(($(now_ms) - t)) ms"
}

install /AUTOSTART
for file in tachora.exe hostmon.exe uninstall.exe Qt6Core.dll platforms/qwindows.dll \
    sqldrivers/qsqlite.dll translations/qtbase_ru.qm copyright.txt; do
    [ -f "$PROGRAM_DIR/$file" ] || fail "the install has no $file"
done
[ -f "$PROGRAM_DIR/tachora.exe" ] && pass "installed into Program Files"
[ -f "$MENU" ] && pass "the Start menu entry is there" || fail "no Start menu entry at $MENU"
run=$(autostart)
if [[ "$run" == *'tachora.exe" --data-dir'* ]]; then
    pass "starts with Windows: ${run##*REG_SZ}"
else
    fail "no start with Windows after /AUTOSTART: '$run'"
fi
wine reg query "$UNINSTALL_KEY" /v UninstallString /reg:64 >/dev/null 2>&1 &&
    pass "listed among the installed programs" || fail "no uninstall entry"

# The installed program as its menu entry starts it (--data-dir), from some other folder: the
# settings and the trip log are in the user's data directory, nothing in the folder it ran in.
mkdir -p "$DATA_DIR" "$WORK/elsewhere"
write_settings "$DATA_DIR"
LINK="$WORK/com7" start_sim --fixed rpm=3000,speed=60,map=50,iat=20,coolant=90,volts=14.1 \
    --baud 38400
(cd "$WORK/elsewhere" && exec timeout 120 wine "$PROGRAM_DIR/tachora.exe" --data-dir test \
    --screenshot "$(winepath -w "$WORK/installed-main.png")" --delay 12000 >"$WORK/stdout" 2>"$WORK/stderr")
rc=$?
[ "$rc" = 0 ] && pass "the installed tachora.exe ended with exit 0" || fail "exit $rc"
trace=$(trace_in "$DATA_DIR")
if [ -n "$trace" ] && [ "$(polling_times "$trace" | wc -l)" -gt 0 ]; then
    pass "the installed program reached polling (trace in the data directory)"
else
    fail "the installed program did not reach polling; stderr: $(head -n 5 "$WORK/stderr")"
fi
trips=$(trips_in "$DATA_DIR")
[ "$trips" -ge 1 ] && pass "its trip is in the data directory's Tachora.cds" ||
    fail "no trip in $DATA_DIR/Tachora.cds"
[ -z "$(ls -A "$WORK/elsewhere")" ] && pass "nothing written into the folder it was started in" ||
    fail "files in the starting folder: $(ls -A "$WORK/elsewhere")"
stop_started

# A user's file in the program's folder is not the setup program's to remove.
echo "mine" >"$PROGRAM_DIR/notes.txt"
uninstall
[ ! -e "$PROGRAM_DIR/tachora.exe" ] && [ ! -e "$PROGRAM_DIR/Qt6Core.dll" ] &&
    [ ! -e "$PROGRAM_DIR/platforms" ] && pass "the program is removed" ||
    fail "program files are left: $(ls "$PROGRAM_DIR" | head)"
[ -f "$PROGRAM_DIR/notes.txt" ] && pass "a file the user put in the folder is left alone" ||
    fail "the uninstaller removed a file it did not install"
[ ! -e "$MENU" ] && pass "the Start menu entry is removed" || fail "the Start menu entry is left"
[ -z "$(autostart)" ] && pass "the start with Windows is removed" || fail "still starts with Windows"
[ "$(trips_in "$DATA_DIR")" = "$trips" ] && [ -f "$DATA_DIR/Tachora.ini" ] &&
    pass "the trips and settings are kept" || fail "the uninstall lost the user's files"

# Ticked (or /REMOVEDATA in silent mode), the user's files go as well.
install
[ -z "$(autostart)" ] && pass "without /AUTOSTART it does not start with Windows" ||
    fail "starts with Windows without being asked"
uninstall /REMOVEDATA
[ ! -e "$DATA_DIR" ] && pass "/REMOVEDATA removes the trips and settings" ||
    fail "/REMOVEDATA left $DATA_DIR"
exit $status
