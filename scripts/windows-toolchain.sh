#!/usr/bin/env bash
# Sets up, once per machine, the Windows x64 cross toolchain: mingw-w64 (posix threads), Wine,
# and Qt 6.4.2 for x86_64-w64-mingw32 (qtbase with the SQLite driver, qtserialport, qtsvg,
# qtcharts). When the prebuilt prefix is there (../shared/toolchains, a tarball of
# /opt/tachora-mingw with its SHA256SUMS) and its checksum matches, it is unpacked in a minute or
# two; otherwise Qt is built from the sources, which takes about an hour.
#
#   scripts/windows-toolchain.sh           build what is missing, print where the toolchain is
#   scripts/windows-toolchain.sh --check   then cross-build a small program and run it under Wine
#   scripts/windows-toolchain.sh --print   only print the toolchain's prefix (fails if incomplete)
#
# Environment:
#   TACHORA_MINGW_QT     install prefix of the cross Qt          (default /opt/tachora-mingw)
#   TACHORA_MINGW_CACHE  sources, build directories, logs, Wine  (default /var/cache/tachora-mingw-build)
#   TACHORA_MINGW_JOBS   parallel compile jobs                   (default 2)
#   TACHORA_MINGW_PREBUILT  directory of the prebuilt tarball   (default ../shared/toolchains)
#
# Every step leaves a stamp in the cache and is skipped when its stamp is there, so a run that
# stopped half way resumes where it was. The prefix gets its own stamp last; a run that finds it
# only prints the prefix. Heavy steps run under `nice -n 19`: the machine is shared.
set -euo pipefail

PREFIX=${TACHORA_MINGW_QT:-/opt/tachora-mingw}
CACHE=${TACHORA_MINGW_CACHE:-/var/cache/tachora-mingw-build}
JOBS=${TACHORA_MINGW_JOBS:-2}
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
THIRD_PARTY=${TACHORA_THIRD_PARTY:-$ROOT/../shared/third_party}
[ -d "$THIRD_PARTY" ] || THIRD_PARTY=/work/shared/third_party
PREBUILT=${TACHORA_MINGW_PREBUILT:-$ROOT/../shared/toolchains}
[ -d "$PREBUILT" ] || PREBUILT=/work/shared/toolchains

QT_VERSION=6.4.2
TRIPLE=x86_64-w64-mingw32
HOST_QT_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
COMPLETE_STAMP="$PREFIX/.tachora-toolchain-complete"
STAMPS="$CACHE/stamps"
TOOLCHAIN_FILE="$CACHE/mingw-w64-posix.cmake"
NICE=(nice -n 19)
PREBUILT_TARBALL="$PREBUILT/tachora-mingw-qt$QT_VERSION-$TRIPLE.tar.xz"

PACKAGES=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 tcl
    dpkg-dev xz-utils gcc make cmake ninja-build socat
    xvfb xauth unzip sqlite3 # the Wine tests: a virtual display, the zip, the trip log
    nsis                     # the setup program
    qt6-base-dev qt6-base-dev-tools
)

# The qtbase configuration for Windows. OpenGL, D-Bus, OpenSSL, printing, Direct2D and the SQL
# drivers other than SQLite are not used. dynamicgl must be turned off by itself: it stays on with
# OpenGL off, and the Windows platform plugin then calls into the missing OpenGL code. The dfsg
# tarball has no wintab header, hence no tablet events; zlib is Qt's bundled one since the mingw
# sysroot has none.
QTBASE_FLAGS=(
    -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_direct2d=OFF
    -DFEATURE_dbus=OFF -DFEATURE_openssl=OFF -DFEATURE_system_zlib=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_sql_odbc=OFF -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF
    -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON
)

log() { printf '[windows-toolchain %s] %s\n' "$(date +%H:%M:%S)" "$*"; }
die() {
    log "error: $*" >&2
    exit 1
}
done_step() { [ -f "$STAMPS/$1" ]; }
mark_step() {
    mkdir -p "$STAMPS"
    date +%s >"$STAMPS/$1"
}
elapsed_since() { echo $(($(date +%s) - $1)); }

install_packages() {
    local missing=() p
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    log "installing ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# Turns the machine's own apt sources (one-line .list and deb822 .sources files) into deb-src
# entries in a private directory, so that source packages can be fetched without touching the
# system's apt configuration and without naming any mirror here.
write_source_entries() {
    local out=$1 f
    : >"$out/sources.list"
    mkdir -p "$out/sources.list.d"
    rm -f "$out/sources.list.d/"*
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -n -E 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f" >>"$out/sources.list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # Keep each enabled stanza whose Types include "deb", with Types set to deb-src.
        awk '
            function flush() {
                if (n > 0 && isdeb && enabled) {
                    for (i = 1; i <= n; i++) print lines[i]
                    print ""
                }
                n = 0; isdeb = 0; enabled = 1
            }
            BEGIN { n = 0; isdeb = 0; enabled = 1 }
            /^[[:space:]]*$/ { flush(); next }
            /^#/ { next }
            /^Types:/ {
                for (i = 2; i <= NF; i++) if ($i == "deb") isdeb = 1
                lines[++n] = "Types: deb-src"; next
            }
            /^Enabled:/ { if (tolower($2) == "no") enabled = 0 }
            { lines[++n] = $0 }
            END { flush() }
        ' "$f" >"$out/sources.list.d/$(basename "$f")"
    done
    grep -rqs 'deb-src' "$out/sources.list" "$out/sources.list.d" ||
        die "no apt source found to derive deb-src entries from"
}

fetch_sources() {
    done_step sources && return 0
    local apt="$CACHE/apt" src="$CACHE/src"
    mkdir -p "$apt/lists/partial" "$src"
    write_source_entries "$apt"
    local opts=(
        -o "Dir::Etc::SourceList=$apt/sources.list"
        -o "Dir::Etc::SourceParts=$apt/sources.list.d"
        -o "Dir::State::Lists=$apt/lists"
        -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
    )
    log "fetching the source packages qt6-base and sqlite3"
    apt-get "${opts[@]}" update -qq ||
        die "cannot get the toolchain: no usable prebuilt tarball at $PREBUILT_TARBALL, and the source package lists cannot be fetched (no network?)"
    (cd "$src" && apt-get "${opts[@]}" source --download-only qt6-base sqlite3) ||
        die "cannot get the toolchain: no usable prebuilt tarball at $PREBUILT_TARBALL, and the source packages cannot be fetched (no network?)"
    mark_step sources
}

unpack_sources() {
    local src="$CACHE/src" dsc
    if ! done_step unpack-qtbase; then
        dsc=$(ls "$src"/qt6-base_${QT_VERSION}*.dsc 2>/dev/null | tail -n 1 || true)
        [ -n "$dsc" ] || die "no qt6-base $QT_VERSION source package in $src"
        rm -rf "$src/qtbase"
        log "unpacking $(basename "$dsc")"
        (cd "$src" && dpkg-source --no-check -x "$dsc" qtbase >/dev/null)
        mark_step unpack-qtbase
    fi
    if ! done_step unpack-sqlite; then
        dsc=$(ls "$src"/sqlite3_*.dsc 2>/dev/null | tail -n 1 || true)
        [ -n "$dsc" ] || die "no sqlite3 source package in $src"
        rm -rf "$src/sqlite"
        log "unpacking $(basename "$dsc")"
        (cd "$src" && dpkg-source --no-check -x "$dsc" sqlite >/dev/null)
        mark_step unpack-sqlite
    fi
}

# The SQLite amalgamation, compiled for Windows into a static library. Qt's driver needs the
# column metadata functions (sqlite3_column_table_name16).
build_sqlite() {
    done_step sqlite && return 0
    local src="$CACHE/src/sqlite" out="$CACHE/sqlite-mingw" build="$CACHE/build/sqlite"
    rm -rf "$build" "$out"
    mkdir -p "$build" "$out/include" "$out/lib"
    log "making the SQLite amalgamation"
    (cd "$build" && "${NICE[@]}" "$src/configure" >configure.log 2>&1 &&
        "${NICE[@]}" make sqlite3.c >make.log 2>&1) ||
        die "SQLite amalgamation failed, see $build"
    log "compiling SQLite for $TRIPLE"
    "${NICE[@]}" "$TRIPLE-gcc-posix" -O2 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_THREADSAFE=1 \
        -c "$build/sqlite3.c" -o "$build/sqlite3.o"
    "$TRIPLE-ar" rcs "$out/lib/libsqlite3.a" "$build/sqlite3.o"
    cp "$build/sqlite3.h" "$build/sqlite3ext.h" "$out/include/"
    mark_step sqlite
}

write_toolchain_file() {
    mkdir -p "$CACHE"
    cat >"$TOOLCHAIN_FILE.new" <<EOF
# mingw-w64 with posix threads, for x86_64 Windows. Written by scripts/windows-toolchain.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $TRIPLE-gcc-posix)
set(CMAKE_CXX_COMPILER $TRIPLE-g++-posix)
set(CMAKE_RC_COMPILER $TRIPLE-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$TRIPLE)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
    if cmp -s "$TOOLCHAIN_FILE.new" "$TOOLCHAIN_FILE"; then
        rm "$TOOLCHAIN_FILE.new"
    else
        mv "$TOOLCHAIN_FILE.new" "$TOOLCHAIN_FILE"
    fi
}

# Qt 6.4.2's Gui library has the DirectWrite font database only when direct2d is on, but the
# Windows platform plugin refers to it whenever directwrite3 is on, so with direct2d off the
# plugin fails to link. The database is an opt-in (-platform windows:fontengine=directwrite);
# the default GDI one stays. Require direct2d at the plugin's two uses as well.
patch_qtbase() {
    done_step patch-qtbase && return 0
    local f="$CACHE/src/qtbase/src/plugins/platforms/windows/qwindowsintegration.cpp"
    if grep -q '^#if QT_CONFIG(directwrite3)$' "$f"; then
        log "patching the DirectWrite guards in qwindowsintegration.cpp"
        sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' "$f"
    fi
    grep -q '^#if QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)$' "$f" ||
        die "qwindowsintegration.cpp does not have the expected DirectWrite guards"
    mark_step patch-qtbase
}

build_qtbase() {
    done_step qtbase-install && return 0
    local src="$CACHE/src/qtbase" build="$CACHE/build/qtbase" t
    if ! done_step qtbase-configure; then
        rm -rf "$build"
        mkdir -p "$build"
        log "configuring qtbase $QT_VERSION for $TRIPLE (log: $build/configure.log)"
        t=$(date +%s)
        "${NICE[@]}" cmake -S "$src" -B "$build" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
            -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$HOST_QT_CMAKE_DIR" \
            -DSQLite3_INCLUDE_DIR="$CACHE/sqlite-mingw/include" \
            -DSQLite3_LIBRARY="$CACHE/sqlite-mingw/lib/libsqlite3.a" \
            "${QTBASE_FLAGS[@]}" >"$build/configure.log" 2>&1 ||
            die "qtbase configure failed, see $build/configure.log"
        log "qtbase configured in $(elapsed_since "$t") s"
        mark_step qtbase-configure
    fi
    log "building qtbase (log: $build/build.log)"
    t=$(date +%s)
    "${NICE[@]}" cmake --build "$build" --parallel "$JOBS" >>"$build/build.log" 2>&1 ||
        die "qtbase build failed, see $build/build.log"
    log "qtbase built in $(elapsed_since "$t") s"
    "${NICE[@]}" cmake --install "$build" >"$build/install.log" 2>&1 ||
        die "qtbase install failed, see $build/install.log"
    mark_step qtbase-install
}

verify_third_party() {
    (cd "$THIRD_PARTY" && sha256sum --quiet -c SHA256SUMS) ||
        die "checksums of $THIRD_PARTY do not match SHA256SUMS"
}

# An add-on module from the third-party tarballs, built with the cross Qt's qt-cmake.
build_module() {
    local name=$1
    done_step "$name-install" && return 0
    local tarball="$THIRD_PARTY/$name-everywhere-src-$QT_VERSION.tar.xz"
    local src="$CACHE/src/$name" build="$CACHE/build/$name" t
    verify_third_party
    rm -rf "$src" "$build"
    mkdir -p "$src" "$build"
    tar -xJf "$tarball" -C "$src" --strip-components=1
    log "building $name (log: $build/build.log)"
    t=$(date +%s)
    {
        "${NICE[@]}" "$PREFIX/bin/qt-cmake" -S "$src" -B "$build" -G Ninja \
            -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF &&
            "${NICE[@]}" cmake --build "$build" --parallel "$JOBS" &&
            "${NICE[@]}" cmake --install "$build"
    } >"$build/build.log" 2>&1 || die "$name failed, see $build/build.log"
    log "$name built in $(elapsed_since "$t") s"
    mark_step "$name-install"
}

# The prebuilt prefix: its checksum checked against SHA256SUMS, unpacked beside the final
# place and moved there only when whole, so an interrupted unpack leaves nothing half made.
# The tarball's top folder is the prefix's own (tachora-mingw); another TACHORA_MINGW_QT gets
# the same tree, and the stamp's toolchain file names the prefix it is in.
prebuilt_usable() {
    [ -f "$PREBUILT_TARBALL" ] && [ -f "$PREBUILT/SHA256SUMS" ] || return 1
    local name expected actual
    name=$(basename "$PREBUILT_TARBALL")
    expected=$(awk -v n="$name" '$2 == n || $2 == "*" n { print $1 }' "$PREBUILT/SHA256SUMS")
    [ -n "$expected" ] || {
        log "$PREBUILT/SHA256SUMS has no line for $name"
        return 1
    }
    actual=$(sha256sum "$PREBUILT_TARBALL" | cut -d ' ' -f 1)
    [ "$actual" = "$expected" ] || {
        log "$name does not match its checksum (got $actual, expected $expected)"
        return 1
    }
}

install_prebuilt() {
    local t staging top
    t=$(date +%s)
    staging="$(dirname "$PREFIX")/.tachora-mingw-unpack.$$"
    rm -rf "$staging"
    mkdir -p "$staging"
    log "unpacking the prebuilt toolchain $(basename "$PREBUILT_TARBALL")"
    tar -xJf "$PREBUILT_TARBALL" -C "$staging" || {
        rm -rf "$staging"
        die "the prebuilt toolchain could not be unpacked into $staging"
    }
    top=$(find "$staging" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    [ -n "$top" ] && [ -x "$top/bin/qt-cmake" ] || {
        rm -rf "$staging"
        die "the prebuilt toolchain has no bin/qt-cmake"
    }
    local m
    for m in Core Gui Widgets Sql SerialPort Svg Charts Test; do
        [ -f "$top/bin/Qt6$m.dll" ] || {
            rm -rf "$staging"
            die "the prebuilt toolchain has no Qt6$m.dll"
        }
    done
    [ -f "$top/plugins/sqldrivers/qsqlite.dll" ] || {
        rm -rf "$staging"
        die "the prebuilt toolchain has no SQLite driver"
    }
    rm -f "$top/.tachora-toolchain-complete"
    rm -rf "$PREFIX"
    mv "$top" "$PREFIX"
    rm -rf "$staging"
    # The CMake toolchain file at the top of the prefix, as a source build leaves it.
    [ -f "$PREFIX/mingw-w64-posix.cmake" ] || cp "$TOOLCHAIN_FILE" "$PREFIX/mingw-w64-posix.cmake"
    {
        echo "qt=$QT_VERSION"
        echo "triple=$TRIPLE"
        echo "toolchain_file=$PREFIX/mingw-w64-posix.cmake"
        echo "mingw_runtime=$(dirname "$("$TRIPLE-g++-posix" -print-libgcc-file-name)")"
        echo "built=prebuilt $(basename "$PREBUILT_TARBALL"), unpacked $(date -u +%Y-%m-%dT%H:%M:%SZ) in $(elapsed_since "$t") s"
    } >"$COMPLETE_STAMP"
    log "prebuilt toolchain unpacked in $(elapsed_since "$t") s"
}

finish() {
    # Beside the Qt libraries, for the programs that are built with them.
    cp "$TOOLCHAIN_FILE" "$PREFIX/mingw-w64-posix.cmake"
    [ -f "$STAMPS/first-build-seconds" ] ||
        elapsed_since "$(cat "$STAMPS/started")" >"$STAMPS/first-build-seconds"
    local total=" (first build took $(cat "$STAMPS/first-build-seconds") s)"
    {
        echo "qt=$QT_VERSION"
        echo "triple=$TRIPLE"
        echo "toolchain_file=$PREFIX/mingw-w64-posix.cmake"
        echo "mingw_runtime=$(dirname "$("$TRIPLE-g++-posix" -print-libgcc-file-name)")"
        echo "built=$(date -u +%Y-%m-%dT%H:%M:%SZ)$total"
    } >"$COMPLETE_STAMP"
    log "toolchain complete$total"
}

print_location() {
    echo "Qt $QT_VERSION for $TRIPLE: $PREFIX"
    echo "  qt-cmake:        $PREFIX/bin/qt-cmake"
    echo "  toolchain file:  $PREFIX/mingw-w64-posix.cmake"
    echo "  mingw runtime:   $(dirname "$("$TRIPLE-g++-posix" -print-libgcc-file-name)")"
}

# A small program that links Widgets, Sql (SQLite), SerialPort and Svg, cross-built and run
# under Wine with the offscreen platform: a database round trip, the port list from the
# registry with a COM port mapped to a pseudo-terminal, an SVG and Cyrillic text painted.
run_check() {
    local dir="$CACHE/check" src="$CACHE/check/src" build="$CACHE/check/build"
    local prefix="$CACHE/check/wineprefix" t
    rm -rf "$src" "$build"
    mkdir -p "$src" "$build"
    cat >"$src/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(toolchaincheck LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
find_package(Qt6 REQUIRED COMPONENTS Widgets Sql SerialPort Svg)
add_executable(toolchaincheck main.cpp)
target_link_libraries(toolchaincheck PRIVATE Qt6::Widgets Qt6::Sql Qt6::SerialPort Qt6::Svg)
EOF
    cat >"$src/main.cpp" <<'EOF'
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSerialPortInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSvgRenderer>
#include <cstdio>

static int failures = 0;
static void check(bool ok, const char *what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok)
        ++failures;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    {
        QFile::remove("check.db");
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE");
        db.setDatabaseName("check.db");
        check(db.open(), "sqlite opens a file");
        QSqlQuery q(db);
        q.exec("CREATE TABLE t (v TEXT)");
        q.exec(QString::fromUtf8("INSERT INTO t VALUES ('поездка')"));
        q.exec("SELECT v FROM t");
        check(q.next() && q.value(0).toString() == QString::fromUtf8("поездка"),
              "sqlite round trip of a Cyrillic text");
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);

    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports << info.portName();
    std::printf("     ports: %s\n", qPrintable(ports.join(' ')));
    check(ports.contains("COM7"), "the registry port list has COM7");

    QImage image(240, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QSvgRenderer svg(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                                "<circle cx='50' cy='50' r='40' fill='#d00000'/></svg>"));
    check(svg.isValid(), "the SVG parses");
    QPainter painter(&image);
    svg.render(&painter, QRectF(0, 0, 100, 100));
    painter.setPen(Qt::black);
    painter.drawText(QRect(110, 0, 130, 120), Qt::AlignCenter, QString::fromUtf8("Пробег"));
    painter.end();
    check(image.pixelColor(50, 50) == QColor(0xd0, 0, 0), "the SVG is painted");
    bool text = false;
    for (int y = 0; y < 120 && !text; ++y)
        for (int x = 110; x < 240 && !text; ++x)
            text = qGray(image.pixel(x, y)) < 128;
    check(text, "the text is painted");
    check(image.save("check.png"), "the PNG is written");
    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
EOF
    log "cross-building the check program"
    t=$(date +%s)
    {
        "${NICE[@]}" "$PREFIX/bin/qt-cmake" -S "$src" -B "$build" -G Ninja \
            -DCMAKE_BUILD_TYPE=Release &&
            "${NICE[@]}" cmake --build "$build" --parallel "$JOBS"
    } >"$dir/build.log" 2>&1 || die "check program failed to build, see $dir/build.log"
    log "built in $(elapsed_since "$t") s"

    local run="$dir/run" runtime
    runtime=$(dirname "$("$TRIPLE-g++-posix" -print-libgcc-file-name)")
    rm -rf "$run"
    mkdir -p "$run/platforms" "$run/sqldrivers" "$run/imageformats" "$run/styles"
    cp "$build/toolchaincheck.exe" "$run/"
    local m
    for m in Core Gui Widgets Sql SerialPort Svg Network; do
        cp "$PREFIX/bin/Qt6$m.dll" "$run/"
    done
    cp "$PREFIX/plugins/platforms/qwindows.dll" "$PREFIX/plugins/platforms/qoffscreen.dll" \
        "$run/platforms/"
    cp "$PREFIX/plugins/sqldrivers/qsqlite.dll" "$run/sqldrivers/"
    cp "$PREFIX"/plugins/imageformats/*.dll "$run/imageformats/"
    cp "$PREFIX"/plugins/styles/*.dll "$run/styles/" 2>/dev/null || true
    cp "$runtime/libstdc++-6.dll" "$runtime/libgcc_s_seh-1.dll" "$run/"
    cp /usr/$TRIPLE/lib/libwinpthread-1.dll "$run/"

    export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
    if [ ! -f "$prefix/system.reg" ]; then
        log "making a Wine prefix"
        t=$(date +%s)
        wineboot -i >/dev/null 2>&1
        wineserver -w
        log "Wine prefix made in $(elapsed_since "$t") s"
    fi

    # A pseudo-terminal pair; Wine maps COM7 to one end.
    local pty_log="$dir/socat.log" socat_pid pty
    command -v socat >/dev/null || die "socat is needed for the port check"
    socat -d -d pty,raw,echo=0 pty,raw,echo=0 2>"$pty_log" &
    socat_pid=$!
    for _ in $(seq 50); do
        grep -q 'PTY is' "$pty_log" 2>/dev/null && break
        sleep 0.1
    done
    pty=$(sed -n 's/.*PTY is \(.*\)/\1/p' "$pty_log" | head -n 1)
    wine reg add 'HKLM\Software\Wine\Ports' /v COM7 /d "$pty" /f >/dev/null 2>&1
    wineserver -w

    log "running the check program under Wine (COM7 = $pty)"
    t=$(date +%s)
    local rc=0
    (cd "$run" && QT_QPA_PLATFORM=offscreen wine ./toolchaincheck.exe) || rc=$?
    log "ran in $(elapsed_since "$t") s"
    kill "$socat_pid" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    [ "$rc" -eq 0 ] || die "the check program failed under Wine"
    log "check passed; picture in $run/check.png"
}

main() {
    local check=0
    case "${1:-}" in
    --check) check=1 ;;
    --print)
        [ -f "$COMPLETE_STAMP" ] || die "no complete toolchain in $PREFIX"
        echo "$PREFIX"
        return 0
        ;;
    "") ;;
    *) die "usage: $0 [--check|--print]" ;;
    esac

    if [ ! -f "$COMPLETE_STAMP" ]; then
        mkdir -p "$STAMPS"
        [ -f "$STAMPS/started" ] || date +%s >"$STAMPS/started"
        # A cache built for another prefix configures again; a prefix that lost its files is
        # installed again from the build directories.
        if [ "$(cat "$STAMPS/prefix" 2>/dev/null)" != "$PREFIX" ]; then
            rm -f "$STAMPS/qtbase-configure"
            echo "$PREFIX" >"$STAMPS/prefix"
        fi
        [ -x "$PREFIX/bin/qt-cmake" ] ||
            rm -f "$STAMPS/qtbase-install" "$STAMPS/qtserialport-install" \
                "$STAMPS/qtsvg-install" "$STAMPS/qtcharts-install"
        install_packages
        write_toolchain_file
        if prebuilt_usable; then
            install_prebuilt
            print_location
            [ "$check" -eq 0 ] || run_check
            return 0
        fi
        log "no usable prebuilt toolchain at $PREBUILT_TARBALL: building Qt from the sources (about an hour)"
        fetch_sources
        unpack_sources
        build_sqlite
        patch_qtbase
        build_qtbase
        build_module qtserialport
        build_module qtsvg
        build_module qtcharts
        finish
    else
        install_packages
    fi
    print_location
    [ "$check" -eq 0 ] || run_check
}

{ main "$@"; exit $?; } # parsed whole before it runs: an edit during a long build is harmless
