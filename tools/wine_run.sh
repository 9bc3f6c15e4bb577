#!/usr/bin/env bash
# Runs one Windows program under wine: the emulator of a Windows build.
#
#   tools/wine_run.sh PREFIX PROGRAM [ARGUMENTS...]
#
# PREFIX is the build's own wine prefix, made on first use, and made again
# where wine could not finish it. One wine server
# is kept for it from one program to the next, ending 30 seconds after the
# last: a server that a program started for itself would hold ctest's pipes
# open after the program ends.
#
# Now and then wine's loader finds the fixed address of the shared user
# data taken in an address space laid out at random, and never starts the
# program: nothing is written but wine's "Application could not be
# started" or "ShellExecuteEx failed" lines and empty ones. Such a run is
# run again, up to three times in all. What this script says goes to standard
# error, or to the descriptor WINE_RUN_NOTES_FD where that is under test.
set -uo pipefail
(($# >= 2)) || { echo "usage: $0 PREFIX PROGRAM [ARGUMENTS...]" >&2; exit 2; }
command -v wine >/dev/null || { echo "$0: wine is needed (Debian: apt-get install wine wine64)" >&2; exit 2; }
# No .NET or HTML engine to offer to install: the programs need neither.
export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
shift

note() { echo "wine_run: $*" >&"${WINE_RUN_NOTES_FD:-2}"; }

# A prefix is ready once wineboot has made it whole: one that it left
# without the libraries of either kind of program is made again.
whole() {
  [[ -f $WINEPREFIX/drive_c/windows/system32/kernel32.dll ]] &&
    { [[ ! -d $WINEPREFIX/drive_c/windows/syswow64 ]] ||
      [[ -f $WINEPREFIX/drive_c/windows/syswow64/kernel32.dll ]]; }
}
make_prefix() {
  local attempt
  for attempt in 1 2 3; do
    wineserver -k 2>/dev/null
    rm -rf "$WINEPREFIX"
    note "creating the wine prefix $WINEPREFIX"
    wineboot --init </dev/null >/dev/null 2>&1 && wineserver -w && whole &&
      touch "$WINEPREFIX/.ready" && return 0
    note "wine could not finish the prefix $WINEPREFIX (attempt $attempt of 3)"
  done
  return 1
}
if [[ ! -f $WINEPREFIX/.ready ]]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    [[ -f $WINEPREFIX/.ready ]] || make_prefix
  ) 9>"$WINEPREFIX.lock" || { note "no wine prefix could be made in $WINEPREFIX"; exit 2; }
fi
# Starts the server, or leaves the one running as it is.
wineserver -p30 </dev/null >/dev/null 2>&1 || true

# Beside the prefix, in the build folder, whatever TMPDIR says.
work=$(mktemp -d "$WINEPREFIX.run.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
# The input is kept, to give a second run the same; a terminal is not.
input=/dev/null
if [[ ! -t 0 ]] && cat >"$work/in" 2>/dev/null; then
  input=$work/in
fi

# Whether the run just made never started the program: no byte of its own
# on either stream, only wine's word that it could not start it, if any,
# which wine writes on standard output or on standard error.
never_started() {
  ! cat "$work/out" "$work/err" | tr -d '\r' | grep -qvE '^(|Application could not be started, or no application associated with the specified file\.|ShellExecuteEx failed: .*)$'
}

# The prefix as it was when the run started: another run may make it again.
made=$(stat -c %i "$WINEPREFIX/.ready")
for attempt in 1 2 3; do
  status=0
  wine "$@" <"$input" >"$work/out" 2>"$work/err" || status=$?
  if ((attempt < 3)) && grep -q 'could not load kernel32.dll' "$work/err"; then
    note "the wine prefix $WINEPREFIX cannot start $1; making it again"
    (
      flock 9
      [[ $(stat -c %i "$WINEPREFIX/.ready" 2>/dev/null) != "$made" ]] || make_prefix
    ) 9>"$WINEPREFIX.lock" || { note "no wine prefix could be made in $WINEPREFIX"; exit 2; }
    made=$(stat -c %i "$WINEPREFIX/.ready")
    wineserver -p30 </dev/null >/dev/null 2>&1 || true
    continue
  fi
  if ! never_started || ((attempt == 3)); then
    break
  fi
  note "wine never started $1 (it exited $status having written nothing of its own); running it again"
done
cat "$work/out"
cat "$work/err" >&2
exit "$status"
