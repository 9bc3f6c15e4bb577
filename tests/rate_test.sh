#!/usr/bin/env bash
# Checks that the documents the build cannot make state the tax rate of
# purchase/tax_rate.h: every rate in percent that each FILE names is
# PERCENT, and each names one.
#
#   tests/rate_test.sh PERCENT FILE...
set -uo pipefail
export LC_ALL=C
(($# >= 2)) || { echo "usage: $0 PERCENT FILE..." >&2; exit 2; }
percent=$1
shift
failures=0
for file in "$@"; do
  named=$(grep -oE '[0-9][0-9.]* percent' "$file" | sort -u)
  if [[ -z $named ]]; then
    echo "FAIL: $file names no tax rate in percent"
    ((++failures))
  elif [[ $named != "$percent percent" ]]; then
    echo "FAIL: $file says $(tr '\n' ',' <<<"$named" | sed 's/,$//'), where the rate of" \
      "purchase/tax_rate.h is $percent percent: say so there"
    ((++failures))
  fi
done
((failures == 0)) || exit 1
echo "$* say $percent percent"
