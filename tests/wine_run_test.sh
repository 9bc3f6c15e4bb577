#!/usr/bin/env bash
# Checks tools/wine_run.sh against a stand-in for wine that fails as wine
# does now and then, by writing nothing, or only its own word that it could
# not start the program: such a run, and only such a run, is run once more,
# with the same input, and the second run's result stands.
#
#   tests/wine_run_test.sh WINE_RUN
set -uo pipefail
export LC_ALL=C
wine_run=$1
# In the folder the test runs in, its build folder under ctest.
work=$(mktemp -d "$PWD/wine-run-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL $*"
  ((++failures))
}

# The stand-ins: wineboot and wineserver do nothing; wine plays the part
# named in $work/script, one line a run: "silent STATUS" writes nothing,
# "unstarted STATUS" writes what wine does when it cannot start a program,
# "complain STATUS" writes to standard error only, "complain-unstarted
# STATUS" both, and "speak STATUS" echoes its input and writes to standard
# error.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/wineboot"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/wineserver"
cat >"$work/bin/wine" <<'STAND_IN'
#!/bin/sh
runs=$(cat "$WORK/runs" 2>/dev/null || echo 0)
runs=$((runs + 1))
echo $runs >"$WORK/runs"
set -- $(sed -n "${runs}p" "$WORK/script")
[ "$1" = silent ] && exit "$2"
if [ "$1" = unstarted ] || [ "$1" = complain-unstarted ]; then
  printf 'Application could not be started, or no application associated with the specified file.\r\n' >&2
  printf 'ShellExecuteEx failed: Internal error.\r\n' >&2
  [ "$1" = unstarted ] && exit "$2"
  echo "only on standard error" >&2
  exit "$2"
fi
if [ "$1" = complain ]; then
  echo "only on standard error" >&2
  exit "$2"
fi
cat
echo "said on standard error" >&2
exit "$2"
STAND_IN
chmod +x "$work/bin/"*
export PATH=$work/bin:$PATH WORK=$work

# case_ NAME SCRIPT RUNS STATUS OUT: after SCRIPT, wine ran RUNS times, and
# the wrapper exited STATUS having printed OUT, with a note for each run
# after the first.
case_() {
  local name=$1 script=$2 runs=$3 status=$4 out=$5 actual=0
  printf '%s\n' "$script" >"$work/script"
  rm -f "$work/runs"
  mkdir -p "$work/prefix" && touch "$work/prefix/system.reg"
  printf 'Putter\n5\n' | "$wine_run" "$work/prefix" program.exe >"$work/out" 2>"$work/err" || actual=$?
  [[ $(cat "$work/runs") == "$runs" ]] || fail "$name: $(cat "$work/runs") runs, not $runs"
  ((actual == status)) || fail "$name: exit status $actual, not $status"
  [[ $(cat "$work/out") == "$out" ]] || fail "$name: printed '$(cat "$work/out")', not '$out'"
  local notes
  notes=$(grep -c '^wine_run: wine never started program.exe (it exited [0-9]* having' "$work/err")
  ((notes == (runs - 1))) || fail "$name: $notes notes of a second run in $runs runs"
  # What the run that stands wrote on standard error, and nothing else.
  local said=
  local unstarted=$'Application could not be started, or no application associated with the specified file.\r\nShellExecuteEx failed: Internal error.\r'
  case $(sed -n "${runs}p" "$work/script") in
    speak*) said="said on standard error" ;;
    complain-unstarted*) said="$unstarted"$'\nonly on standard error' ;;
    complain*) said="only on standard error" ;;
    unstarted*) said=$unstarted ;;
  esac
  [[ $(grep -v '^wine_run:' "$work/err") == "$said" ]] ||
    fail "$name: standard error was '$(cat "$work/err")'"
}

case_ SpeaksAtOnce 'speak 0' 1 0 $'Putter\n5'
case_ FailsButSpeaks 'speak 1' 1 1 $'Putter\n5'
case_ OnlyComplains 'complain 1' 1 1 ''
case_ SilentThenSpeaks $'silent 1\nspeak 0' 2 0 $'Putter\n5'
case_ SilentWithStatusZero $'silent 0\nspeak 1' 2 1 $'Putter\n5'
case_ SilentTwice $'silent 1\nsilent 3\nspeak 0' 2 3 ''
case_ UnstartedThenSpeaks $'unstarted 1\nspeak 0' 2 0 $'Putter\n5'
case_ UnstartedTwice $'unstarted 1\nunstarted 1\nspeak 0' 2 1 ''
case_ UnstartedAndMoreStands 'complain-unstarted 1' 1 1 ''

((failures == 0)) || exit 1
echo "wine_run runs again only a program that wine never started"
