#!/usr/bin/env bash
# Runs each program end to end with its input on a pipe, on any target: a
# Windows build runs under an emulator, and there every line feed the
# programs write comes out as CR LF. TABLE is tests/programs.txt, which
# gives each program's banner; a program is known by its file's name.
#
#   tests/piped_test.sh [--crlf] TABLE PROGRAM... [-- EMULATOR...]
set -uo pipefail
export LC_ALL=C

usage() {
  echo "usage: $0 [--crlf] TABLE PROGRAM... [-- EMULATOR...]" >&2
  exit 2
}
crlf=false
if [[ ${1-} == --crlf ]]; then
  crlf=true
  shift
fi
(($# >= 2)) || usage
table=$1
shift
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
[[ ${1-} != -- ]] || shift
emulator=("$@")
# What the emulator says of its own goes to this script's output, apart
# from the programs' standard error under test.
exec 3>&1
export WINE_RUN_NOTES_FD=3

# In the folder the test runs in, its build folder under ctest.
work=$(mktemp -d "$PWD/piped-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

item_prompt='Enter name of item you wish to purchase:  '
price_prompt='Enter price of the item:  '
hint='; a price is a number such as 5 or 12.99'

# Writes TEXT to FILE as the program writes it on this target.
as_written() {
  printf '%s' "$1" >"$2"
  if $crlf; then
    sed -i 's/$/\r/' "$2"
  fi
}

# expect PROGRAM INPUT STATUS STDOUT STDERR: the output after the banner's
# line feeds, each text as it stands (every one ends in a line feed).
expect() {
  local program=$1 input=$2 status=$3
  printf '%s' "$input" >"$work/in"
  as_written "${banner[$program]}"$'\n\n\n\n'"$4" "$work/expected.out"
  as_written "$5" "$work/expected.err"
  local actual=0
  "${emulator[@]}" "${path[$program]}" <"$work/in" >"$work/out" 2>"$work/err" || actual=$?
  local what
  what="$program on $(printf '%q' "$input")"
  if ! cmp -s "$work/out" "$work/expected.out"; then
    echo "FAIL $what: standard output differs (- expected, + actual, as cat -A shows them):"
    diff -u --label expected --label actual <(cat -A "$work/expected.out") <(cat -A "$work/out")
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
}

# bought ITEM PRICE TAX TOTAL: what follows the banner after a purchase.
bought() {
  printf '%s%s\n\nSummary of Purchase\n\nYou purchased:  %s\nThe price of your item is %s\nYour sales tax is %s\n\n\n\nYour total purchase is $%s\n' \
    "$item_prompt" "$price_prompt" "$@"
}

nl=$'\n'
for program in "${programs[@]}"; do
  # The examples of the README, with LF and with CRLF line ends.
  for end in $'\n' $'\r\n'; do
    expect "$program" "Putter${end}5${end}" 0 "$(bought Putter 5.00 0.40 5.40)$nl" ''
    expect "$program" "Golf balls by the dozen${end}12.99${end}" 0 \
      "$(bought 'Golf balls by the dozen' 12.99 1.04 14.03)$nl" ''
  done
  expect "$program" $'Tees\n.066\n' 0 "$(bought Tees 0.07 0.01 0.07)$nl" ''
  expect "$program" $'Refund\n-3\n' 0 "$(bought Refund -3.00 -0.24 -3.24)$nl" ''
  expect "$program" $'Nothing\n-0\n' 0 "$(bought Nothing -0.00 -0.00 -0.00)$nl" ''
  expect "$program" $'Course\n1e20\n' 0 \
    "$(bought Course 100000000000000000000.00 8000000000000000000.00 108000000000000000000.00)$nl" ''
  expect "$program" $'Dust\n1e-400\n' 0 "$(bought Dust 0.00 0.00 0.00)$nl" ''

  # Bad prices: one line on standard error only, and status 1.
  bad="$item_prompt$price_prompt$nl"
  expect "$program" $'Putter\nabc\n' 1 "$bad" "$program: price \"abc\" is not a number$hint$nl"
  expect "$program" $'Putter\ninf\r\n' 1 "$bad" "$program: price \"inf\" is not a number$hint$nl"
  expect "$program" $'Putter\nnan\n' 1 "$bad" "$program: price \"nan\" is not a number$hint$nl"
  expect "$program" $'Putter\n1,5\n' 1 "$bad" \
    "$program: price \"1,5\" has \",5\" after the number$hint$nl"
  expect "$program" $'Putter\n0x10\n' 1 "$bad" \
    "$program: price \"0x10\" has \"x10\" after the number$hint$nl"
  expect "$program" $'Putter\n5abc\n' 1 "$bad" \
    "$program: price \"5abc\" has \"abc\" after the number$hint$nl"
  expect "$program" $'Putter\n1e400\n' 1 "$bad" "$program: price \"1e400\" is out of range$hint$nl"
  expect "$program" $'Putter\n1.7e308\n' 1 "$bad" \
    "$program: price \"1.7e308\" is too large to total$hint$nl"
  expect "$program" $'Putter\n' 1 "$bad" "$program: no price was entered$hint$nl"
  expect "$program" '' 1 "$item_prompt$nl" "$program: input ended before the item name$nl"
done

if ((failures > 0)); then
  echo "$failures checks failed"
  exit 1
fi
echo "all piped runs of ${programs[*]} gave the expected output"
