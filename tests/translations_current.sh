#!/usr/bin/env bash
# The catalogues in translations/ hold every text of the sources, each translated, and nothing
# else: lupdate run over the sources changes neither of them.
#   tests/translations_current.sh SOURCE_DIR LUPDATE
set -euo pipefail

ROOT=$1
LUPDATE=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$ROOT"/translations/*.ts "$work/"
"$LUPDATE" -silent -locations none -no-obsolete -I "$ROOT/src" "$ROOT/src" -ts "$work"/*.ts \
    2>"$work/lupdate.log" || { cat "$work/lupdate.log"; exit 1; }

status=0
for catalogue in "$work"/*.ts; do
    name=$(basename "$catalogue")
    if ! diff -u "$ROOT/translations/$name" "$catalogue"; then
        echo "translations/$name differs from the sources' texts:" \
            "run 'cmake --build build --target tachora_lupdate' and translate what is new"
        status=1
    fi
    if grep -n 'type="unfinished"' "$catalogue"; then
        echo "translations/$name has texts without a translation"
        status=1
    fi
done
exit $status
