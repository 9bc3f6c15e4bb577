#!/usr/bin/env bash
# Checks that the programs are hardened as the platform's own programs are,
# by what the project itself compiled and linked:
#  - each compile command of the project's own sources carries the hardening
#    options that the build chose (stack protector, stack clash protection,
#    control flow protection on x86): the compiled code does not show the
#    last two where no function has a large stack frame;
#  - the project's object code, where it should have the stack protector,
#    calls the protector's failure handler, which code built with
#    -fno-stack-protector never does (the C library's own copy in a static
#    program does not count); objects made for link-time optimisation are
#    judged by the dynamically linked programs made of them;
#  - each program is what its linking promises: position independent (pie),
#    bound at start (now), its relocation tables read-only once resolved
#    (relro).
#
#   tests/hardening_test.sh READELF "LINKED" COMPILE_COMMANDS "OPTIONS" [OBJECT...] -- PROGRAM...
#
# LINKED names what the programs must be, of pie, now and relro;
# COMPILE_COMMANDS is the build's compile_commands.json, or - where it has
# none; OBJECTS are the project's object files or static libraries.
set -u
export LC_ALL=C
(($# >= 5)) || { echo "usage: $0 READELF LINKED COMPILE_COMMANDS OPTIONS [OBJECT...] -- PROGRAM..." >&2; exit 2; }
readelf=$1 linked=" $2 " commands=$3
read -r -a options <<<"$4"
shift 4
objects=()
while (($# > 0)) && [[ $1 != -- ]]; do
  objects+=("$1")
  shift
done
shift
failures=0
fail() {
  echo "FAIL $*"
  ((++failures))
}

if [[ $commands == - ]]; then
  echo "no compile commands to read: their options are not checked"
else
  compiled=0
  # A path that CMake quotes, such as one with a tilde, ends in \".
  while IFS= read -r command; do
    ((++compiled))
    for option in "${options[@]}"; do
      [[ " $command " == *" $option "* ]] || fail "compiled without $option: $command"
    done
  done < <(grep -E '"command": .*/(purchase|programs)/[^ "]*\.cpp(\\")?"' "$commands")
  ((compiled > 0)) || fail "no compile command of the project's sources in $commands"
fi

for object in "${objects[@]}"; do
  symbols=$("$readelf" -sW "$object" 2>/dev/null)
  if grep -qE ' FUNC +[A-Z]+ +[A-Z]+ +[0-9]+ ' <<<"$symbols"; then
    grep -q ' UND __stack_chk_fail' <<<"$symbols" ||
      fail "$(basename "$object") was compiled without the stack protector"
    continue
  fi
  # Objects for link-time optimisation hold no machine code until they are
  # linked: then a dynamically linked program imports the handler from the
  # C library, and only the project's code calls it.
  for program in "$@"; do
    if ! "$readelf" -dW "$program" | grep -q '(NEEDED)'; then
      echo "$(basename "$object") holds no machine code, and $(basename "$program") is" \
        "linked statically: its stack protector is not checked"
    elif ! "$readelf" -sW "$program" | grep -q ' UND __stack_chk_fail'; then
      fail "$(basename "$program") was compiled without the stack protector"
    fi
  done
done

for program in "$@"; do
  name=$(basename "$program")
  if [[ $linked == *" pie "* ]]; then
    "$readelf" -hW "$program" | grep -q 'Type: *DYN' || fail "$name is not position independent"
  fi
  if [[ $linked == *" now "* ]]; then
    "$readelf" -dW "$program" | grep -q 'FLAGS.*BIND_NOW\|FLAGS_1.*NOW' ||
      fail "$name does not bind at start (no BIND_NOW)"
  fi
  if [[ $linked == *" relro "* ]]; then
    "$readelf" -lW "$program" | grep -q GNU_RELRO || fail "$name has no RELRO segment"
  fi
done
((failures == 0)) || exit 1
echo "hardened (${linked# }): $*"
