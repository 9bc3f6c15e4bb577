#!/usr/bin/env bash
# Makes the escape table again from the Unicode data installed here, and
# fails where it differs from the one checked in but for the version of the
# data it names: within one major version of Unicode, the classes that the
# table is made of gained nothing that a terminal could misshow.
#
#   tests/escape_table_test.sh PYTHON SCRIPT UNICODE_DIR TABLE
set -euo pipefail
python=$1 script=$2 data=$3 table=$4
made=$(mktemp "$PWD/escape-table.XXXXXX")
trap 'rm -f "$made"' EXIT
"$python" "$script" "$data" "$made"
if ! diff -u -I 'Unicode Character Database [0-9.]*: do not edit' "$table" "$made"; then
  echo "the escape table differs from what $script makes of the Unicode data in $data"
  exit 1
fi
echo "the escape table is what the Unicode data in $data gives"
