#!/usr/bin/env bash
# Builds the Debian package in the build directory, checks it with lintian, installs it with
# apt, runs the installed program from a shell and as the menu entry says, validates the menu
# entry, and removes the package again.
#   tests/package_install.sh SOURCE_DIR BUILD_DIR
# Exits 77 (skipped) where it may not run: not root, no apt, lintian or desktop-file-validate
# missing (scripts/setup.sh installs them), a tachora package installed already (not ours to
# remove), or a dependency that apt would have to fetch.
set -euo pipefail
src=${1:?source directory}
build=${2:?build directory}

skip() {
    echo "SKIPPED: $*"
    exit 77
}
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in apt-get dpkg dpkg-deb cpack lintian desktop-file-validate flock; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

# Builds of several checkouts share this machine and its package database: one at a time.
exec 9>/run/lock/tachora-package-test.lock
flock 9

installed() { dpkg-query -W -f='${Status}' tachora 2>/dev/null | grep -q 'install ok installed'; }
installed && skip "a tachora package is installed already"

work=$(mktemp -d)
ours=""
cleanup() {
    if [ -n "$ours" ] && installed; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq --purge \
            -o DPkg::Lock::Timeout=120 tachora >/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 "$@"; }

echo "== cpack"
cd "$build"
rm -f tachora_*.deb
cpack -G DEB >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
debs=(tachora_*.deb)
{ [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ]; } || fail "no single tachora_*.deb: ${debs[*]}"
deb=$build/${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "tachora_${version}_${arch}.deb" ] || fail "file name $(basename "$deb")"
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for dep in libqt6sql6-sqlite libqt6core6 libqt6widgets6 libqt6serialport6 libqt6svg6 libc6; do
    grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in usr/bin/tachora usr/bin/elmsim usr/bin/hostmon \
    usr/share/applications/tachora.desktop \
    usr/share/icons/hicolor/scalable/apps/tachora.svg \
    usr/share/doc/tachora/copyright usr/share/doc/tachora/changelog.gz; do
    grep -qx "./$f" <<<"$contents" || fail "the package lacks /$f"
done
# grep reads to the end: one that stopped at the match (-q) would end tar with SIGPIPE, which
# pipefail counts as a failure.
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/tachora/copyright |
    grep -x 'License: GPL-3.0-or-later' >/dev/null || fail "the copyright file does not name GPL-3.0-or-later"

echo "== lintian"
# Errors fail the test; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

echo "== apt-get install"
# Only the package itself may be installed: everything it needs must be there already, so no
# network is needed and the machine is left as it was.
others=$(apt_get -s install --no-install-recommends "$deb" | awk '/^Inst / && $2 != "tachora" {print $2}')
[ -z "$others" ] || skip "apt would also install: $others"
ours=yes
apt_get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get install"; }
for program in tachora elmsim hostmon; do
    [ "$(command -v $program)" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program"
done
desktop=/usr/share/applications/tachora.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"

# The program, headless, with a home and a runtime directory of its own.
run() {
    (cd "$1" && shift && env -u XDG_DATA_HOME HOME="$work/home" TACHORA_RUNTIME_DIR="$work/run" \
        QT_QPA_PLATFORM=offscreen timeout 60 "$@")
}
mkdir -p "$work/home" "$work/run" "$work/menu"

# The settings name a port that is not there (the default ones name a real one); the test
# mode's trace shows where the program works.
settings() {
    mkdir -p "$1"
    printf '%s\r\n' port=/dev/tachora-test-no-such-port baud=38400 skins= v=2300 h=75 \
        MapMaf=MAP protocol=Automatic FuelTank=65 KSpeed=1.00 EngineWarm=0.00 FastPull=0 \
        Mode21=0 Pause=200 >"$1/Tachora.ini"
}
traces() { find "$1" -maxdepth 1 -name '*.tst' | wc -l; }
data=$work/home/.local/share/tachora
settings "$work/shell"
settings "$data"

echo "== from a shell"
run "$work/shell" tachora test --screenshot "$work/shell.png" || fail "tachora --screenshot"
[ -s "$work/shell.png" ] || fail "no screenshot"
[ "$(traces "$work/shell")" -eq 1 ] || fail "no trace in the current directory"
[ "$(traces "$data")" -eq 0 ] || fail "a shell start wrote into the data directory"

echo "== from the menu"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
# shellcheck disable=SC2086 # the Exec line is split into words as a desktop would
run "$work/menu" $exec_line test --screenshot "$work/menu.png" || fail "$exec_line --screenshot"
[ "$(traces "$data")" -eq 1 ] || fail "no trace in the data directory"
[ -z "$(ls -A "$work/menu")" ] || fail "a menu start wrote into its current directory"

# The command line of the program, where this build has it.
if grep -rqs -- '"--version"' "$src/src"; then
    echo "== --version"
    out=$(run "$work/shell" tachora --version) || fail "tachora --version"
    grep -qF "$version" <<<"$out" || fail "tachora --version says '$out', the package is $version"
fi

if grep -rqs -- '"--export-csv"' "$src/src" && command -v sqlite3 >/dev/null; then
    echo "== --export-csv"
    # A log of one trip, as the program writes it (application id "TCDS", schema 1).
    sqlite3 "$work/shell/Tachora.cds" <<'SQL'
CREATE TABLE MainTable (Id INTEGER PRIMARY KEY, StartDate TEXT, StartTime TEXT, TimeAll TEXT,
    TimeTraff TEXT, Distance REAL, Rashod REAL, RashodTraff REAL, FuelTank REAL, MPG REAL,
    MPG_Traff REAL, AverageSpeed REAL, MaxSpeed REAL);
PRAGMA application_id=1413694547;
PRAGMA user_version=1;
INSERT INTO MainTable (StartDate, StartTime, TimeAll, TimeTraff, Distance, Rashod, RashodTraff,
    FuelTank, MPG, MPG_Traff, AverageSpeed, MaxSpeed) VALUES ('2026-05-04', '07:30:00.000',
    '00:42:10.000', '00:35:00.000', 31.4, 2.6, 2.1, 40.5, 8.3, 6.7, 44.7, 96.0);
SQL
    run "$work/shell" tachora --export-csv "$work/trips.csv" || fail "tachora --export-csv"
    [ "$(wc -l <"$work/trips.csv")" -eq 2 ] || fail "the export is not a header and one trip"
    grep -q '2026-05-04' "$work/trips.csv" || fail "the export lacks the trip"
fi

echo "== apt-get remove"
apt_get remove -y -qq --purge tachora >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get remove"; }
ours=""
! installed || fail "still installed"
{ [ ! -e /usr/bin/tachora ] && [ ! -e "$desktop" ]; } || fail "files left behind"
echo "package install test passed"
