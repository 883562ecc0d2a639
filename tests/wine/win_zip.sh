#!/usr/bin/env bash
# The zip as a car-PC owner gets it: unpacked into a folder of its own and run from there in a
# fresh Wine prefix (nothing of the build beside it), on the Windows platform, against the
# simulated adapter as COM7, to polling and a trip in the log.
source "$(dirname "$0")/wine-lib.sh"
VERSION=${TACHORA_VERSION:?}
ZIP="${TACHORA_SOURCE_DIR:?}/dist/tachora-$VERSION-windows-x64.zip"
need_display_and_package "$ZIP" package

unzip -q "$ZIP" -d "$WORK"
DIR="$WORK/tachora-$VERSION-windows-x64"
for file in tachora.exe hostmon.exe README-windows.txt Qt6Core.dll libstdc++-6.dll \
    platforms/qwindows.dll sqldrivers/qsqlite.dll styles/qwindowsvistastyle.dll \
    translations/qtbase_ru.qm; do
    [ -f "$DIR/$file" ] || fail "the zip has no $file"
done
echo "zip: $(du -h "$ZIP" | cut -f 1), unpacked $(du -sh "$DIR" | cut -f 1)"

fresh_prefix

# A steady drive (7.55 l/h), so that the trip uses enough fuel for a record in seconds.
LINK="$WORK/com7" start_sim --fixed rpm=3000,speed=60,map=50,iat=20,coolant=90,volts=14.1 \
    --baud 38400
# As a user starts it: in its own folder, the port set in Tachora.ini.
write_settings "$DIR"
(cd "$DIR" && exec timeout 120 wine ./tachora.exe test --screenshot windows-main.png --delay 12000 \
    >"$WORK/stdout" 2>"$WORK/stderr")
rc=$?
[ "$rc" = 0 ] && pass "tachora.exe from the zip ended with exit 0" || fail "exit $rc"
trace=$(trace_in "$DIR")
if [ -n "$trace" ] && [ "$(polling_times "$trace" | wc -l)" -gt 0 ]; then
    pass "tachora.exe from the zip reached polling"
else
    fail "tachora.exe from the zip did not reach polling; stderr: $(head -n 5 "$WORK/stderr")"
fi
[ "$(trips_in "$DIR")" -ge 1 ] && pass "the trip is in Tachora.cds beside it" ||
    fail "no trip in $DIR/Tachora.cds"
# The Windows render of the main page (docs/screenshots/windows-main.png is one).
[ -s "$DIR/windows-main.png" ] && pass "the main page on the Windows platform: $DIR/windows-main.png" ||
    fail "no screenshot"
exit $status
