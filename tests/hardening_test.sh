#!/usr/bin/env bash
# Checks that each Linux program is hardened as the platform's own programs
# are: position independent, with its relocation tables read-only once
# resolved (full RELRO, bind-now), and built with the stack protector.
#
#   tests/hardening_test.sh READELF PROGRAM...
set -u
export LC_ALL=C
readelf=$1
shift
failures=0
fail() {
  echo "FAIL $*"
  ((++failures))
}
for program in "$@"; do
  name=$(basename "$program")
  "$readelf" -hW "$program" | grep -q 'Type: *DYN' || fail "$name is not position independent"
  "$readelf" -lW "$program" | grep -q GNU_RELRO || fail "$name has no RELRO segment"
  "$readelf" -dW "$program" | grep -q 'FLAGS.*BIND_NOW\|FLAGS_1.*NOW' ||
    fail "$name does not bind at start (no BIND_NOW)"
  "$readelf" -sW "$program" | grep -q '__stack_chk_fail' ||
    fail "$name was built without the stack protector"
done
((failures == 0)) || exit 1
echo "hardened: $*"
