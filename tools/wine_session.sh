#!/usr/bin/env bash
# Runs a command, such as ctest, for a Windows build under wine, with the
# build's own wine prefix made and one wine server started before it, and
# that server ended after it rather than some seconds later.
#
#   tools/wine_session.sh BUILD_DIR COMMAND [ARGUMENTS...]
#   tools/wine_session.sh build-windows ctest --test-dir build-windows
set -euo pipefail
(($# >= 2)) || { echo "usage: $0 BUILD_DIR COMMAND [ARGUMENTS...]" >&2; exit 2; }
build=$(cd "$1" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)

# One run makes the prefix and starts the server and wine's own helpers
# before anything waits on them.
# It reads nothing of the caller's standard input, which is the command's.
"$here/wine_run.sh" "$build/wine" cmd /c echo ready </dev/null >/dev/null
trap 'WINEPREFIX=$build/wine wineserver -k || true' EXIT
"$@"
