#!/usr/bin/env bash
# The cost of one purchase (Putter, 5) for each program: the instructions the
# whole process executes, counted by callgrind, which gives the same count on
# a busy machine as on an idle one, and the median wall-clock time of the
# whole process over repeated runs.
#
#   bench/purchase_cost.sh [--runs N] [--max-instructions N] [--valgrind PATH] [PROGRAM...]
#
# The programs default to those built in ./build, and valgrind to the one on
# PATH. With --max-instructions, the exit status is 1 when a program executes
# more than that.
set -euo pipefail
export LC_ALL=C

usage() {
  echo "usage: $0 [--runs N] [--max-instructions N] [--valgrind PATH] [PROGRAM...]" >&2
  exit 2
}

# A whole number from 1 up, or a message and the usage status.
count() {
  [[ $2 =~ ^[1-9][0-9]{0,8}$ ]] || { echo "$0: $1 takes a whole number from 1 up, not '$2'" >&2; exit 2; }
  printf '%s' "$2"
}

runs=101
max=
valgrind=valgrind
while (($# > 0)); do
  case $1 in
    --runs) (($# >= 2)) || usage; runs=$(count --runs "$2"); shift 2 ;;
    --max-instructions) (($# >= 2)) || usage; max=$(count --max-instructions "$2"); shift 2 ;;
    --valgrind) (($# >= 2)) || usage; valgrind=$2; shift 2 ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done
if (($# == 0)); then
  root=$(cd "$(dirname "$0")/.." && pwd)
  set -- "$root/build/programs/kestrum/kestrum" "$root/build/programs/quorfin/quorfin"
fi
command -v "$valgrind" >/dev/null || { echo "$0: valgrind is needed ($valgrind not found)" >&2; exit 2; }

input=$(mktemp)
trap 'rm -f "$input"' EXIT
printf 'Putter\n5\n' >"$input"

status=0
printf '%-10s %14s %16s\n' program instructions 'median time'
for program in "$@"; do
  [[ -x $program ]] || { echo "$0: no program $program" >&2; exit 2; }
  instructions=$("$valgrind" --tool=callgrind --callgrind-out-file=/dev/null "$program" \
    <"$input" 2>&1 >/dev/null | sed -n 's/.*Collected : *//p') || true
  [[ -n $instructions ]] || { echo "$0: callgrind counted nothing for $program" >&2; exit 2; }

  times=()
  for ((run = 0; run < runs; ++run)); do
    start=$EPOCHREALTIME
    "$program" <"$input" >/dev/null
    end=$EPOCHREALTIME
    times+=($((${end/./} - ${start/./})))
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")

  printf '%-10s %14d %13d us\n' "$(basename "$program")" "$instructions" "$median"
  if [[ -n $max ]] && ((instructions > max)); then
    echo "$(basename "$program"): $instructions instructions, more than $max" >&2
    status=1
  fi
done
exit $status
