#!/usr/bin/env bash
# Installs the build into a staging folder of its own, with DESTDIR, then
# renders the manual page of each of the installed programs named and runs
# them on a few of the piped test's transcripts.
# BINDIR and MANDIR are where the configuration installs the programs and
# the pages, as absolute paths, which the staging folder is put in front
# of; DIRS says whether they were given relative to the prefix (relative)
# or not (absolute).
# The programs and their settings are the tests' own table, read from
# beside this script. It reads the warnings of man-db's man.
#
#   tests/install_test.sh CMAKE BUILD_DIR CONFIG DIRS BINDIR MANDIR
set -euo pipefail
export LC_ALL=C
(($# == 6)) || { echo "usage: $0 CMAKE BUILD_DIR CONFIG DIRS BINDIR MANDIR" >&2; exit 2; }
cmake=$1 build=$2 config=$3 dirs=$4 bindir=$5 mandir=$6
table=$(dirname "$0")/programs.txt
transcripts=$(dirname "$0")/transcripts.txt conditions=$(dirname "$0")/conditions.txt
for file in "$table" "$transcripts" "$conditions"; do
  [[ -f $file && -r $file ]] || { echo "install test: $file cannot be read" >&2; exit 1; }
done
# Two messages that a page quotes, as the tests' tables word them: that
# of input that ends at once, and the plain write error.
message() { awk -F '\t' -v name="$2" -v n="$3" '$1 == name { sub(/\\n$/, "", $n); print $n }' "$1"; }
ended=$(message "$transcripts" no-input 4) write_error=$(message "$conditions" unwritable-output-without-reason 2)
[[ -n $ended && -n $write_error ]] ||
  { echo "install test: no message of the transcript no-input or the condition unwritable-output-without-reason" >&2; exit 1; }
programs=()
while IFS=$'\t' read -r name _; do
  [[ -z $name || $name == '#'* ]] || programs+=("$name")
done <"$table"
((${#programs[@]} > 0)) || { echo "install test: $table names no program" >&2; exit 1; }
# In the build folder, whatever the install directories say.
stage=$(mktemp -d "$build/install-test.XXXXXX")
trap 'rm -rf "$stage"' EXIT

fail() {
  echo "install test: $*" >&2
  exit 1
}

DESTDIR=$stage/root "$cmake" --install "$build" ${config:+--config "$config"} >/dev/null
root=$stage/root

# As users install: the build's install target, as `make install
# DESTDIR=stage` and `ninja install` run it, with a DESTDIR relative to the
# build folder; and, where the directories are the prefix's, a prefix that
# is relative, or has a space in it.
(cd "$build" && DESTDIR=${stage#"$build"/}/relative "$cmake" --build . --target install \
  ${config:+--config "$config"} >/dev/null) || fail "the install target failed with a relative DESTDIR"
trees=("relative$bindir")
if [[ $dirs == relative ]]; then
  (cd "$stage" && "$cmake" --install "$build" ${config:+--config "$config"} --prefix relative-prefix \
    >/dev/null) || fail "cmake --install failed with a relative prefix"
  "$cmake" --install "$build" ${config:+--config "$config"} --prefix "$stage/with space" >/dev/null ||
    fail "cmake --install failed with a prefix with a space"
  trees+=(relative-prefix "with space")
else
  echo "installs with another prefix left out: the directories are absolute, not the prefix's"
fi
for tree in "${trees[@]}"; do
  for program in "${programs[@]}"; do
    [[ -n $(find "$stage/$tree" -type f -name "$program") ]] || fail "no $program in $stage/$tree"
  done
done

check() {
  local program=$1 discard banner
  # A here-string, not process substitution, which needs /dev/fd.
  IFS=$'\t' read -r _ discard banner <<<"$(awk -F '\t' -v name="$program" '$1 == name' "$table")" ||
    true
  [[ -n $banner ]] || fail "$table has no line for $program"
  local bin="$root$bindir/$program" page="$root$mandir/man1/$program.1"
  [[ -x $bin ]] || fail "$bin was not installed"
  [[ -f $page ]] || fail "$page was not installed"

  # Every width from 60 to 120 columns: a quoted message or the program's
  # output is never split by hyphenation (ordinary words may be).
  local width quoted
  for ((width = 60; width <= 120; ++width)); do
    MANWIDTH=$width man --warnings -l "$page" >"$stage/page" 2>"$stage/warnings" ||
      fail "man could not render $page"
    [[ ! -s $stage/warnings ]] || fail "$page at $width columns: $(cat "$stage/warnings")"
    grep -q "^ *$program - total one purchase" "$stage/page" || fail "$page has no NAME line"
    for quoted in "\"$program:\"" "\"${write_error//\{program\}/$program}\"" '"5\u{00a0}"' \
      "${ended//\{program\}/$program}"; do
      grep -qF -- "$quoted" "$stage/page" || fail "$page at $width columns splits $quoted"
    done
    local wide
    wide=$(sed -n '/^EXAMPLES/,/^[A-Z]/p' "$stage/page" | sed -n '/^ *\$ /,$p' |
      awk 'length($0) > 80')
    [[ -z $wide ]] || fail "$page at $width columns has an example wider than 80 columns: $wide"
  done
  # The page states the program's own setting, as the table has it.
  local says
  case $discard in
    yes) says="$program discards the line feed that ended the price line" ;;
    no) says="$program leaves the line feed that ended the price line unread" ;;
    *) fail "$table gives $program no discard setting (yes or no): '$discard'" ;;
  esac
  MANWIDTH=400 man -l "$page" | tr -s ' \n' '  ' | grep -qF "After reading the price, $says." ||
    fail "$page does not say that $says, as $program's line in $table has it ($discard)"
  # man shows a run of empty lines as one: the examples say how many there are.
  [[ $(grep -c '^ *(3 empty lines)$' "$stage/page") == 2 ]] ||
    fail "$page does not mark the runs of empty lines in its example"
}

# The programs and their pages, as they are: what a package adds, such as
# the license in the form its format asks, stays in that package.
expected=()
for program in "${programs[@]}"; do
  expected+=("$bindir/$program" "$mandir/man1/$program.1")
done
printf '%s\n' "${expected[@]}" >"$stage/expected"
extra=$(cd "$root" && find . -type f | sed 's|^\.||' | { grep -vxF -f "$stage/expected" || true; })
[[ -z $extra ]] || fail "installed beyond the programs and their pages: $extra"
installed=()
for program in "${programs[@]}"; do
  check "$program"
  installed+=("$root$bindir/$program")
done
# They are the build's programs, which the piped test runs on every
# transcript: here a summary, a bad price, and input that ends early show
# that they were installed whole.
"$(dirname "$0")/piped_test.sh" --rows putter,putter-dos,letters,no-price,no-input \
  "${installed[@]}" || fail "an installed program failed"
echo "installed programs and manual pages work: ${programs[*]}"
