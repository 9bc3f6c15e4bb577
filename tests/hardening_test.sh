#!/usr/bin/env bash
# Checks the programs as they were linked for the hardening asked of them,
# CHECKS naming which of these:
#  - pie: position independent;
#  - relro: the relocation tables read-only once resolved;
#  - now: bound at start;
#  - stack-protector: the project's code calls the protector's failure
#    handler, which code built without it never does;
#  - fortify: the project's code calls the C library's checked forms of
#    snprintf and fprintf, as _FORTIFY_SOURCE makes it.
# The last two are read from a dynamically linked program's imports, and
# from LIBRARY, the project's own code, in a statically linked one, where
# the C library's own calls would count too.
#
#   tests/hardening_test.sh READELF "CHECKS" LIBRARY -- PROGRAM...
set -u
export LC_ALL=C
if (($# < 5)) || [[ $4 != -- ]]; then
  echo "usage: $0 READELF CHECKS LIBRARY -- PROGRAM..." >&2
  exit 2
fi
readelf=$1 checks=" $2 " library=$3
shift 4
failures=0
fail() {
  echo "FAIL $*"
  ((++failures))
}
asked() { [[ $checks == *" $1 "* ]]; }

for program in "$@"; do
  name=$(basename "$program")
  for file in "$program" "$library"; do
    [[ -f $file && -r $file ]] || fail "$file cannot be read"
  done
  if asked pie; then
    "$readelf" -hW "$program" | grep -q 'Type: *DYN' || fail "$name is not position independent"
  fi
  if asked now; then
    "$readelf" -dW "$program" | grep -q 'FLAGS.*BIND_NOW\|FLAGS_1.*NOW' ||
      fail "$name does not bind at start (no BIND_NOW)"
  fi
  if asked relro; then
    "$readelf" -lW "$program" | grep -q GNU_RELRO || fail "$name has no RELRO segment"
  fi
  code=$program
  "$readelf" -dW "$program" | grep -q '(NEEDED)' || code=$library
  symbols=$("$readelf" -sW "$code") || { fail "$readelf cannot read the symbols of $code"; continue; }
  if ! grep -qE ' FUNC +[A-Z]+ +[A-Z]+ +([0-9]+|UND) ' <<<"$symbols"; then
    # Objects for link-time optimisation hold no machine code yet.
    echo "$(basename "$code") holds no machine code: its calls are not checked"
    continue
  fi
  if asked stack-protector; then
    grep -q ' UND __stack_chk_fail' <<<"$symbols" ||
      fail "$name was compiled without the stack protector"
  fi
  if asked fortify; then
    for checked in __snprintf_chk __fprintf_chk; do
      grep -q " UND $checked" <<<"$symbols" ||
        fail "$name was compiled without _FORTIFY_SOURCE: it calls no $checked"
    done
  fi
done
((failures == 0)) || exit 1
echo "hardened (${checks# }): $*"
