#!/usr/bin/env bash
# Runs ctest for a Windows build under wine, with the build's own wine
# prefix: created on first use, then a wine server kept running for the
# whole test run and ended after it. A server that each test started would
# hold ctest's pipes open after the test, and every test would take seconds.
#
#   tools/wine_ctest.sh BUILD_DIR [CTEST_ARGUMENTS...]
set -euo pipefail
(($# >= 1)) || { echo "usage: $0 BUILD_DIR [CTEST_ARGUMENTS...]" >&2; exit 2; }
build=$(cd "$1" && pwd)
shift
command -v wine >/dev/null || { echo "$0: wine is needed (Debian: apt-get install wine wine64)" >&2; exit 2; }

export WINEPREFIX=$build/wine WINEDEBUG=-all
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  echo "creating the wine prefix $WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wineserver -w
fi
wineserver -p
trap 'wineserver -k || true' EXIT
# One run to start wine's helpers before ctest is there to wait on them.
wine "$build/programs/kestrum/kestrum.exe" </dev/null >/dev/null 2>&1 || true
ctest --test-dir "$build" "$@"
