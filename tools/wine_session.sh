#!/usr/bin/env bash
# Runs a command, such as ctest, for a Windows build under wine, with the
# build's own wine prefix: created on first use, then one wine server kept
# running while the command runs and ended after it. A server that each
# program started would hold the pipes of the one waiting for it (ctest)
# open after the program, and every test would take seconds.
#
#   tools/wine_session.sh BUILD_DIR COMMAND [ARGUMENTS...]
#   tools/wine_session.sh build-windows ctest --test-dir build-windows
set -euo pipefail
(($# >= 2)) || { echo "usage: $0 BUILD_DIR COMMAND [ARGUMENTS...]" >&2; exit 2; }
build=$(cd "$1" && pwd)
shift
command -v wine >/dev/null || { echo "$0: wine is needed (Debian: apt-get install wine wine64)" >&2; exit 2; }

# No .NET or HTML engine to offer to install: the programs need neither.
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  echo "creating the wine prefix $WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wineserver -w
fi
wineserver -p
trap 'wineserver -k || true' EXIT
# One run to start wine's helpers before anything waits on them.
wine cmd /c exit >/dev/null 2>&1 || true
"$@"
