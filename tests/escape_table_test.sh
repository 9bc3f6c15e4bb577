#!/usr/bin/env bash
# Makes the escape table again from the Unicode data installed here and
# fails where it differs from the one checked in. Exits 77, for a skipped
# test, where the data is missing or of another Unicode version than the
# table's.
#
#   tests/escape_table_test.sh PYTHON SCRIPT UNICODE_DIR TABLE
set -euo pipefail
python=$1 script=$2 data=$3 table=$4
if [[ ! -f $data/UnicodeData.txt || ! -f $data/DerivedCoreProperties.txt ]]; then
  echo "escape table test skipped: no Unicode data in $data (Debian: apt-get install unicode-data)"
  exit 77
fi
installed=$(sed -n '1s/^# DerivedCoreProperties-\(.*\)\.txt.*/\1/p' "$data/DerivedCoreProperties.txt")
checked_in=$(sed -n 's|^// Character Database \(.*\): do not edit\.$|\1|p' "$table")
if [[ $installed != "$checked_in" ]]; then
  echo "escape table test skipped: the data here is Unicode $installed, the table's $checked_in"
  exit 77
fi
made=$(mktemp)
trap 'rm -f "$made"' EXIT
"$python" "$script" "$data" "$made"
if ! diff -u "$table" "$made"; then
  echo "the escape table differs from what $script makes of Unicode $installed"
  exit 1
fi
echo "the escape table is what Unicode $installed gives"
