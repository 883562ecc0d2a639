#!/usr/bin/env bash
# Shared set-up for ./test and ./run: install what is missing, then configure and build.
# Sourced, not executed: it sets ROOT and BUILD for the caller.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"

# Everything the build, the tests and the screenshots need, all from Debian 12.
PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-serialport-dev qt6-svg-dev libqt6sql6-sqlite qt6-l10n-tools qt6-tools-dev
    qt6-translations-l10n
    xvfb xauth imagemagick fonts-dejavu-core fonts-liberation dbus-daemon dbus-bin
    clang-14 libclang-rt-14-dev sqlite3 tzdata
    lintian desktop-file-utils clang-format-14 ccache
)

missing_packages() {
    local p
    for p in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            printf '%s\n' "$p"
        fi
    done
}

install_missing() {
    local missing
    missing=$(missing_packages)
    [ -z "$missing" ] && return 0
    echo "Installing missing packages:" $missing
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

# The compiler launcher: ccache keyed on paths relative to the tree, so a fresh clone of the
# same sources on this machine builds from the cache. (The working directory is left out of
# the key; debug information then names the first clone's build directory.)
compiler_launcher() {
    if command -v ccache >/dev/null; then
        printf '%s' "$(command -v env);CCACHE_BASEDIR=$ROOT;CCACHE_NOHASHDIR=true;$(command -v ccache)"
    fi
}

# TACHORA_BUILD_LOCK names a lock file that every build of these scripts holds while it
# compiles, so that several checkouts on one small machine build one at a time (unset: no lock).
with_build_lock() {
    if [ -n "${TACHORA_BUILD_LOCK:-}" ]; then
        flock "$TACHORA_BUILD_LOCK" "$@"
    else
        "$@"
    fi
}

configure_and_build() {
    # TACHORA_WARNINGS_AS_ERRORS=ON (as .ci/run sets it) makes every warning fail the build.
    local werror=${TACHORA_WARNINGS_AS_ERRORS:-OFF}
    if [ ! -f "$BUILD/build.ninja" ] \
        || ! grep -q "^TACHORA_WARNINGS_AS_ERRORS:BOOL=$werror\$" "$BUILD/CMakeCache.txt" 2>/dev/null; then
        cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DTACHORA_WARNINGS_AS_ERRORS="$werror" \
            -DCMAKE_CXX_COMPILER_LAUNCHER="$(compiler_launcher)"
    fi
    with_build_lock cmake --build "$BUILD" --parallel "$(nproc)"
}
