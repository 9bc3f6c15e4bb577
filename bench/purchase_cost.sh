#!/usr/bin/env bash
# The cost of one purchase (Putter, 5) for each program: the instructions
# that the whole process executes, counted by callgrind, which gives the
# same count on a busy machine as on an idle one. With --max-instructions,
# a program that executes more than N fails; with --floor, the count of
# PROGRAM, an empty dynamically linked C++ program, is the floor that the
# dynamic loader sets, and a program that executes more than RATIO times it
# (1.10 unless set) fails.
#
#   bench/purchase_cost.sh [--valgrind PATH]
#                          [--max-instructions N | --floor PROGRAM [--max-over-floor RATIO]]
#                          PROGRAM...
set -euo pipefail
export LC_ALL=C
usage() {
  echo "usage: $0 [--valgrind PATH] [--max-instructions N | --floor PROGRAM" \
    "[--max-over-floor RATIO]] PROGRAM..." >&2
  exit 2
}
max='' floor='' ratio=1.10 valgrind=valgrind
while (($# > 0)); do
  case $1 in
    --max-instructions) [[ ${2-} =~ ^[1-9][0-9]{0,8}$ ]] || usage; max=$2; shift 2 ;;
    --floor) (($# >= 2)) || usage; floor=$2; shift 2 ;;
    --max-over-floor) [[ ${2-} =~ ^[0-9]{1,3}(\.[0-9]{1,3})?$ ]] || usage; ratio=$2; shift 2 ;;
    --valgrind) (($# >= 2)) || usage; valgrind=$2; shift 2 ;;
    -*) usage ;;
    *) break ;;
  esac
done
if (($# == 0)) || [[ -n $max && -n $floor ]]; then usage; fi
command -v "$valgrind" >/dev/null || { echo "$0: valgrind is needed ($valgrind not found)" >&2; exit 2; }

instructions() {
  [[ -x $1 ]] || { echo "$0: no program $1" >&2; exit 2; }
  local counted
  counted=$(printf 'Putter\n5\n' | "$valgrind" --tool=callgrind --callgrind-out-file=/dev/null \
    "$1" 2>&1 >/dev/null | sed -n 's/.*Collected : *//p') || true
  [[ -n $counted ]] || { echo "$0: callgrind counted nothing for $1" >&2; exit 2; }
  printf '%s' "$counted"
}

if [[ -n $floor ]]; then
  floor_count=$(instructions "$floor")
  max=$(awk -v floor="$floor_count" -v ratio="$ratio" 'BEGIN { printf "%d", floor * ratio }')
  echo "floor: $floor_count instructions for $(basename "$floor"), so at most $max ($ratio times)"
fi
status=0
for program in "$@"; do
  counted=$(instructions "$program")
  echo "$(basename "$program"): $counted instructions"
  if [[ -n $max ]] && ((counted > max)); then
    echo "$(basename "$program"): more than $max" >&2
    status=1
  fi
done
exit $status
