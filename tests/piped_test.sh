#!/usr/bin/env bash
# Runs each program end to end with its input on a pipe, on any target, on
# every transcript of tests/transcripts.txt: a Windows build runs under an
# emulator, and there every line feed the programs write comes out as CR LF.
# The programs' banners and the transcripts are the tests' own tables,
# read from beside this script. A program is known by its file's name, and
# each program of the table is to be given. --rows runs only the
# transcripts named.
#
#   tests/piped_test.sh [--crlf] [--rows NAME,...] PROGRAM... [-- EMULATOR...]
set -uo pipefail
export LC_ALL=C

usage() {
  echo "usage: $0 [--crlf] [--rows NAME,...] PROGRAM... [-- EMULATOR...]" >&2
  exit 2
}
crlf=false
declare -A rows=()
while [[ ${1-} == --* && $1 != -- ]]; do
  case $1 in
    --crlf) crlf=true ;;
    --rows)
      IFS=, read -ra names <<<"${2-}"
      for name in "${names[@]}"; do rows[$name]=0; done
      shift
      ;;
    *) usage ;;
  esac
  shift
done
(($# >= 1)) || usage
table=$(dirname "$0")/programs.txt transcripts=$(dirname "$0")/transcripts.txt
for file in "$table" "$transcripts"; do
  [[ -f $file && -r $file ]] || { echo "FAIL: $file cannot be read"; exit 1; }
done
declare -A banner=()
while IFS=$'\t' read -r name _ line; do
  [[ -z $name || $name == '#'* ]] || banner[$name]=$line
done <"$table"
declare -A path=()
programs=()
while (($# > 0)) && [[ $1 != -- ]]; do
  name=$(basename "$1" .exe)
  [[ -v banner[$name] ]] || { echo "FAIL $1: $table has no line for $name"; exit 1; }
  programs+=("$name")
  path[$name]=$1
  shift
done
((${#programs[@]} > 0)) || usage
for name in "${!banner[@]}"; do
  [[ -v path[$name] ]] || { echo "FAIL: no $name was given, which $table names"; exit 1; }
done
[[ ${1-} != -- ]] || shift
emulator=("$@")
# What the emulator says of its own goes to this script's output, apart
# from the programs' standard error under test.
exec 3>&1
export WINE_RUN_NOTES_FD=3

# In the folder the test runs in, its build folder under ctest.
work=$(mktemp -d "$PWD/piped-test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0 ran=0

# Writes the text of ESCAPED to FILE as the program writes it on this
# target.
as_written() {
  printf '%b' "$1" >"$2"
  if $crlf; then
    sed -i 's/$/\r/' "$2"
  fi
}

# Each program on each transcript: its input, standard output after the
# banner's line feeds and standard error, escaped, and its exit status.
while IFS= read -r line; do
  [[ -z $line || $line == '#'* ]] && continue
  # A separator that is not white space, so that empty fields stay fields.
  IFS=$'\x1f' read -r name input out err status _ <<<"${line//$'\t'/$'\x1f'}"
  if ((${#rows[@]} > 0)); then
    [[ -v rows[$name] ]] || continue
    rows[$name]=1
  fi
  ((++ran))
  for program in "${programs[@]}"; do
    printf '%b' "$input" >"$work/in"
    as_written "${banner[$program]//\\/\\\\}\\n\\n\\n\\n$out" "$work/expected.out"
    as_written "${err//\{program\}/$program}" "$work/expected.err"
    actual=0
    "${emulator[@]}" "${path[$program]}" <"$work/in" >"$work/out" 2>"$work/err" || actual=$?
    what="$program on $name"
    if ! cmp -s "$work/out" "$work/expected.out"; then
      echo "FAIL $what: standard output differs (- expected, + actual, as cat -A shows them):"
      cat -A "$work/expected.out" >"$work/expected.shown"
      cat -A "$work/out" >"$work/actual.shown"
      diff -u --label expected --label actual "$work/expected.shown" "$work/actual.shown"
      ((++failures))
    fi
    if ! cmp -s "$work/err" "$work/expected.err"; then
      echo "FAIL $what: standard error differs:"
      echo "  expected: '$(cat -A "$work/expected.err")'"
      echo "  actual:   '$(cat -A "$work/err")'"
      ((++failures))
    fi
    if ((actual != status)); then
      echo "FAIL $what: exit status expected $status, actual $actual"
      ((++failures))
    fi
  done
done <"$transcripts"
for name in "${!rows[@]}"; do
  ((rows[$name])) || { echo "FAIL: $transcripts has no transcript $name"; ((++failures)); }
done
((ran > 0)) || { echo "FAIL: $transcripts holds no transcript"; ((++failures)); }

if ((failures > 0)); then
  echo "$failures checks failed"
  exit 1
fi
echo "all piped runs of ${programs[*]} gave the expected output"
