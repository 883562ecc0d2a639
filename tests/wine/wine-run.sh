#!/usr/bin/env bash
# The cross build's emulator for its test programs: wine, within the tests' Wine session (its
# prefix and server come from the environment, its display from the session).
# shellcheck source=/dev/null
[ -f "$TACHORA_WINE_SESSION/env" ] && source "$TACHORA_WINE_SESSION/env"
exec wine "$@"
