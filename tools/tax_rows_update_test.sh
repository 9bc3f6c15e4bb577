#!/usr/bin/env bash
# Holds `tax_rows --update` to the files it mends after a change of the tax
# rate: in copies of them, in the folder that ctest runs it in, every tax
# and total is made 99.99, and the update must give back each file as it
# is, the figures that the dialogue prints at the store's rate.
#
#   tools/tax_rows_update_test.sh TAX_ROWS FILE...
set -uo pipefail
(($# >= 2)) || { echo "usage: $0 TAX_ROWS FILE..." >&2; exit 2; }
tax_rows=$1
shift
work=$(mktemp -d "$PWD/tax-rows-update.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
for file in "$@"; do
  copy=$work/$(basename "$file")
  figure='-?[0-9]+\.[0-9]{2}'
  sed -E -e "s/(\"$figure\",\\s*\")$figure(\",\\s*\")$figure(\")/\\199.99\\299.99\\3/g" \
    -e "s/(sales tax is )$figure/\\199.99/g" -e "s/(total purchase is \\\$)$figure/\\199.99/g" \
    "$file" >"$copy"
  if cmp -s "$file" "$copy"; then
    echo "FAIL: $file has no figures to change"
    ((++failures))
    continue
  fi
  "$tax_rows" --update "$copy" || ((++failures))
  if ! diff -u "$file" "$copy"; then
    echo "FAIL: $file after --update (- as it is, + as updated); after a change of the tax rate,"
    echo "run tax_rows --update on it (HACKING.md, \"Another tax rate\")"
    ((++failures))
  fi
done
((failures == 0)) || exit 1
echo "tax_rows --update gave back the figures of $#"
