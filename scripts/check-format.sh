#!/usr/bin/env bash
# Checks every C and C++ file of the repository against its .clang-format.
#   scripts/check-format.sh          lists the files that differ; fails if any
#   scripts/check-format.sh --fix    formats them in place
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
FORMAT=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
if [ -z "$FORMAT" ]; then
    echo "clang-format is not installed (scripts/setup.sh installs clang-format-14)" >&2
    exit 1
fi
if [ -d .git ] || git rev-parse --git-dir >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h')
else
    mapfile -t files < <(find src tests tools bench fuzz -name '*.c' -o -name '*.cpp' -o -name '*.h')
fi
if [ "${1:-}" = --fix ]; then
    "$FORMAT" -i "${files[@]}"
    exit 0
fi
# One run over every file; each difference is reported as "FILE:LINE:COL: error: ...".
status=0
report=$("$FORMAT" --dry-run --Werror "${files[@]}" 2>&1) || status=$?
mapfile -t bad < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$report" | sort -u)
if [ $status -ne 0 ] && [ ${#bad[@]} -eq 0 ]; then
    echo "$report" >&2
    echo "clang-format failed" >&2
    exit 1
fi
if [ ${#bad[@]} -gt 0 ]; then
    printf '%s does not match .clang-format\n' "${bad[@]}"
    echo "${#bad[@]} of ${#files[@]} files differ; scripts/check-format.sh --fix formats them" >&2
    exit 1
fi
echo "format: ${#files[@]} files match .clang-format"
