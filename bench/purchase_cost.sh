#!/usr/bin/env bash
# The cost of one purchase (Putter, 5) for each program: the instructions the
# whole process executes, counted by callgrind, which gives the same count on
# a busy machine as on an idle one, and the wall-clock time of the whole
# process, timed by hyperfine with its warm-up runs and statistics where it
# is installed, and by a plain loop where it is not.
#
#   bench/purchase_cost.sh [--runs N] [--valgrind PATH]
#                          [--max-instructions N | --floor PROGRAM [--max-over-floor RATIO]]
#                          [PROGRAM...]
#
# The programs default to those built in ./build (build/programs.txt), and valgrind to the one on
# PATH. With --max-instructions, the exit status is 1 when a program executes
# more than that. With --floor, the instructions of PROGRAM, an empty
# dynamically linked C++ program, are counted first as the floor that the
# dynamic loader sets, and a program that executes more than RATIO times the
# floor (1.10 unless set) fails.
set -euo pipefail
export LC_ALL=C

usage() {
  echo "usage: $0 [--runs N] [--valgrind PATH] [--max-instructions N | --floor PROGRAM [--max-over-floor RATIO]] [PROGRAM...]" >&2
  exit 2
}

# A whole number from 1 up, or a message and the usage status.
count() {
  [[ $2 =~ ^[1-9][0-9]{0,8}$ ]] || { echo "$0: $1 takes a whole number from 1 up, not '$2'" >&2; exit 2; }
  printf '%s' "$2"
}

runs=101
max=
floor=
ratio=1.10
valgrind=valgrind
while (($# > 0)); do
  case $1 in
    --runs) (($# >= 2)) || usage; runs=$(count --runs "$2"); shift 2 ;;
    --max-instructions) (($# >= 2)) || usage; max=$(count --max-instructions "$2"); shift 2 ;;
    --floor) (($# >= 2)) || usage; floor=$2; shift 2 ;;
    --valgrind) (($# >= 2)) || usage; valgrind=$2; shift 2 ;;
    --max-over-floor)
      (($# >= 2)) || usage
      [[ $2 =~ ^[0-9]{1,3}(\.[0-9]{1,3})?$ ]] ||
        { echo "$0: --max-over-floor takes a ratio such as 1.10, not '$2'" >&2; exit 2; }
      ratio=$2
      shift 2
      ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done
[[ -z $max || -z $floor ]] || usage
if (($# == 0)); then
  root=$(cd "$(dirname "$0")/.." && pwd)
  mapfile -t programs <"$root/build/programs.txt"
  set -- "${programs[@]}"
fi
command -v "$valgrind" >/dev/null || { echo "$0: valgrind is needed ($valgrind not found)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=$work/input
printf 'Putter\n5\n' >"$input"

instructions() {
  [[ -x $1 ]] || { echo "$0: no program $1" >&2; exit 2; }
  local counted
  counted=$("$valgrind" --tool=callgrind --callgrind-out-file=/dev/null "$1" \
    <"$input" 2>&1 >/dev/null | sed -n 's/.*Collected : *//p') || true
  [[ -n $counted ]] || { echo "$0: callgrind counted nothing for $1" >&2; exit 2; }
  printf '%s' "$counted"
}

# The median wall-clock time of one run of $1, in microseconds.
median_time() {
  if [[ -n $hyperfine ]]; then
    # Through a shell, for the redirection; hyperfine takes off the shell's
    # own start-up, and its warning that this is rough for so short a run
    # is kept back unless it fails.
    "$hyperfine" --style none --warmup 5 --runs "$runs" --export-json "$work/times.json" \
      "'$1' <'$input' >/dev/null" >/dev/null 2>"$work/hyperfine.err" ||
      { cat "$work/hyperfine.err" >&2; exit 2; }
    sed -n 's/.*"median": *\([0-9.eE+-]*\).*/\1/p' "$work/times.json" |
      awk 'NR == 1 { printf "%d", $1 * 1000000 + 0.5 }'
    return
  fi
  local times=() run start end
  for ((run = 0; run < runs; ++run)); do
    start=$EPOCHREALTIME
    "$1" <"$input" >/dev/null
    end=$EPOCHREALTIME
    times+=($((${end/./} - ${start/./})))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

hyperfine=$(command -v hyperfine || true)
if [[ -n $hyperfine ]]; then
  echo "times: the median of $runs runs after 5 warm-up runs, by $hyperfine"
else
  echo "times: hyperfine not found (Debian: apt-get install hyperfine), so the median of $runs runs of a plain loop"
fi

if [[ -n $floor ]]; then
  floor_count=$(instructions "$floor")
  max=$(awk -v floor="$floor_count" -v ratio="$ratio" 'BEGIN { printf "%d", floor * ratio }')
  echo "floor: $floor_count instructions for $(basename "$floor"), so at most $max ($ratio times)"
fi

status=0
printf '%-10s %14s %16s\n' program instructions 'median time'
for program in "$@"; do
  counted=$(instructions "$program")
  median=$(median_time "$program")
  printf '%-10s %14d %13d us\n' "$(basename "$program")" "$counted" "$median"
  if [[ -n $max ]] && ((counted > max)); then
    echo "$(basename "$program"): $counted instructions, more than $max" >&2
    status=1
  fi
done
exit $status
