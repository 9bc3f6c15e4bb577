#!/usr/bin/env bash
# Makes the escape table again from the Unicode data installed here, of the
# table's own Unicode version, and fails where it differs from the one
# checked in.
#
#   tests/escape_table_test.sh PYTHON SCRIPT UNICODE_DIR TABLE
set -euo pipefail
python=$1 script=$2 data=$3 table=$4
made=$(mktemp "$PWD/escape-table.XXXXXX")
trap 'rm -f "$made"' EXIT
"$python" "$script" "$data" "$made"
if ! diff -u "$table" "$made"; then
  echo "the escape table differs from what $script makes of the Unicode data in $data"
  exit 1
fi
echo "the escape table is what the Unicode data in $data gives"
