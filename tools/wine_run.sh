#!/usr/bin/env bash
# Runs one Windows program under wine for the tests, as the build's
# emulator. Now and then wine ends a program that it never started: the
# program writes nothing at all, not even the first line that every program
# here writes, and wine exits 1, or even 0. Exactly that, and only that, is
# run once more, with a line saying so; every other run stands as it ran.
#
#   tools/wine_run.sh PROGRAM [ARGUMENTS...]
#
# The line goes to standard error, or to the file named by WINE_RUN_NOTES
# where standard error is the program's own under test.
set -uo pipefail
(($# >= 1)) || { echo "usage: $0 PROGRAM [ARGUMENTS...]" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The input is kept, to give a second run the same; a terminal is not.
input=/dev/null
if [[ ! -t 0 ]] && cat >"$work/in" 2>/dev/null; then
  input=$work/in
fi

for attempt in 1 2; do
  status=0
  wine "$@" <"$input" >"$work/out" 2>"$work/err" || status=$?
  if [[ -s $work/out || -s $work/err ]] || ((attempt == 2)); then
    break
  fi
  echo "wine_run: $1 wrote nothing and exited $status, so wine never started it; running it again" \
    >>"${WINE_RUN_NOTES:-/dev/stderr}"
done
cat "$work/out"
cat "$work/err" >&2
exit "$status"
