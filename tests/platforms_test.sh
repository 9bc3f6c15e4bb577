#!/usr/bin/env bash
# Checks HACKING.md's table of platforms against cmake/architectures.txt:
# a row for each Linux architecture listed, none for another, and each
# cross-built one with the triplet and the emulator of its line.
#
#   tests/platforms_test.sh ARCHITECTURES HACKING
set -uo pipefail
export LC_ALL=C
list=$1 hacking=$2
failures=0
fail() {
  echo "FAIL: $*"
  ((++failures))
}

declare -A triplet=() qemu=()
while read -r debian gnu emulator _; do
  [[ -z $debian || $debian == '#'* ]] || triplet[$debian]=$gnu qemu[$debian]=$emulator
done <"$list"

declare -A seen=()
while IFS= read -r row; do
  architecture=$(sed -n 's/^| Linux \([a-z0-9]*\) .*/\1/p' <<<"$row")
  [[ -n $architecture ]] || continue
  if [[ ! -v triplet[$architecture] ]]; then
    fail "$hacking has a row for $architecture, which $list does not list"
    continue
  fi
  seen[$architecture]=1
  if [[ $row == *linux-cross* ]]; then
    [[ $row == *"g++-${triplet[$architecture]}"* ]] ||
      fail "$hacking's row for $architecture does not name g++-${triplet[$architecture]}"
    [[ $row == *"${qemu[$architecture]}"* ]] ||
      fail "$hacking's row for $architecture does not name ${qemu[$architecture]}"
  fi
done < <(sed -n '/^## Platforms/,/^## /p' "$hacking")
for architecture in "${!triplet[@]}"; do
  [[ -v seen[$architecture] ]] || fail "$hacking has no row for $architecture in its platforms"
done

((failures == 0)) || exit 1
echo "$hacking lists the platforms of $list: ${!seen[*]}"
