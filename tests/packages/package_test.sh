#!/usr/bin/env bash
# Checks a package, such as cpack makes of a build, in the folder that ctest
# runs it in:
#
#   make CPACK CONFIG_FILE BUILD_TYPE
#       the build's package, made anew in made/ under umask 077
#   contents PACKAGE_DIR NAME BIN MAN SUFFIX DOCUMENT... [--crlf] [-- EMULATOR...]
#       the package NAME (or the one that a pattern names) unpacked: a
#       program for each of the tests' table, in BIN, each with its page
#       PROGRAM.SUFFIX in MAN, each DOCUMENT, and every program run on a
#       few transcripts; a Debian package, a tarball or a zip, a tarball's
#       directories each with an entry of its own, drwxr-xr-x, so that
#       they unpack so under any umask
#   again PACKAGE_DIR NAME SOURCE BUILD STATIC
#       the same bytes as the tarball NAME from a copy of SOURCE, without
#       BUILD or another build folder, built with PURCHASE_STATIC=STATIC
#       elsewhere, in another time zone, locale and umask, and on tmpfs
#       where the first was not and root can mount one
#
# A tarball or zip archive unpacks into one top folder, named as it is, in
# which the paths are.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# The one package in DIR that PATTERN names.
package() {
  local found
  found=$(find "$(cd "$1" && pwd)" -maxdepth 1 -name "$2")
  [[ -n $found && $found != *$'\n'* ]] || { echo "not one $2 in $1: ${found:-none}" >&2; exit 1; }
  echo "$found"
}

# unpack FORMAT PACKAGE DIR: the package's files in DIR.
unpack() {
  rm -rf "$3"
  mkdir -p "$3"
  case $1 in
    deb) dpkg-deb -x "$2" "$3" ;;
    *) (cd "$3" && cmake -E tar xf "$2") ;;
  esac
}

check=${1-}
shift || true
case $check in
  make)
    # Under a packager's strict umask, which the package must not show.
    rm -rf made
    (umask 077 && "$1" --config "$2" ${3:+-C "$3"} -B "$PWD/made")
    ;;
  contents)
    (($# >= 6)) || { echo "usage: $0 contents PACKAGE_DIR NAME BIN MAN SUFFIX DOCUMENT... ..." >&2; exit 2; }
    dir=$1 name=$2 bin=$3 man=$4 suffix=$5
    shift 5
    documents=()
    while (($# > 0)) && [[ $1 != --* ]]; do
      documents+=("$1")
      shift
    done
    for extension in deb tar.gz zip; do
      [[ $name != *.$extension ]] || break
    done
    file=$(package "$dir" "$name")
    unpack "$extension" "$file" unpacked
    root=unpacked
    if [[ $extension == tar.gz || $extension == zip ]]; then
      root=unpacked/${name%".$extension"}
      [[ $(ls unpacked) == "${root#unpacked/}" ]] || { echo "$file has not one top folder $root"; exit 1; }
    fi
    paths=()
    exe=
    [[ $extension != zip ]] || exe=.exe
    while IFS=$'\t' read -r program _; do
      [[ -z $program || $program == '#'* ]] && continue
      [[ -f $root/$bin/$program$exe ]] || { echo "no $bin/$program$exe in $file"; exit 1; }
      [[ -f $root/$man/$program$suffix ]] || { echo "no $man/$program$suffix in $file"; exit 1; }
      paths+=("$PWD/$root/$bin/$program$exe")
    done <"$here/../programs.txt"
    for document in "${documents[@]}"; do
      [[ -f $root/$document ]] || { echo "no $document in $file"; exit 1; }
    done
    if [[ $extension == tar.gz ]]; then
      modes=$(tar -tvzf "$file" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"')
      [[ -z $modes ]] || { echo "$file has directories other than drwxr-xr-x: $modes"; exit 1; }
      # Each folder that a path is in, up to the top one, as an entry.
      entries=$(tar -tzf "$file")
      [[ -n $entries ]] || { echo "$file lists nothing"; exit 1; }
      missing=$(awk '{ entry[$0] } END {
        for (path in entry)
          for (n = split(path, part, "/"); n > 1; --n) {
            folder = ""
            for (i = 1; i < n; ++i) folder = folder part[i] "/"
            if (!(folder in entry)) print folder
          }
      }' <<<"$entries" | sort -u)
      [[ -z $missing ]] || { echo "$file has no entry for the directories: ${missing//$'\n'/ }"; exit 1; }
    fi
    echo "$file holds ${#paths[@]} programs, their pages and ${documents[*]}"
    crlf=()
    if [[ ${1-} == --crlf ]]; then
      crlf=(--crlf)
      shift
    fi
    # They are the build's programs, which the piped test runs on every
    # transcript: here a summary, a bad price, and input that ends early
    # show that the package holds them whole.
    "$here/../piped_test.sh" "${crlf[@]}" --rows putter,putter-dos,letters,no-price,no-input \
      "${paths[@]}" "$@"
    ;;
  again)
    (($# == 5)) || { echo "usage: $0 again PACKAGE_DIR NAME SOURCE BUILD STATIC" >&2; exit 2; }
    first=$(package "$1" "$2")
    rm -rf elsewhere elsewhere-build again first second
    mkdir -p elsewhere elsewhere-build again
    # A copy of the sources, as another unpacking of the release gives them.
    build=$(realpath --relative-to="$3" "$4")
    (cd "$3" && tar --exclude="./$build" --exclude='./build*' --exclude=./.git -cf - .) |
      tar -C elsewhere -xf -
    # The second build, its package kept in again/.
    again_build() {
      umask 022
      export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 LANG=C.UTF-8
      cmake -S elsewhere -B elsewhere-build -DCMAKE_BUILD_TYPE=Release -DPURCHASE_HARDENING=ON \
        -DPURCHASE_FILE_PREFIX_MAP=ON -DPURCHASE_STATIC="$1" -DBUILD_TESTING=OFF >/dev/null
      cmake --build elsewhere-build >/dev/null
      (cd elsewhere-build && cpack -G TGZ >/dev/null)
      cp "elsewhere-build/$2" again/
    }
    # On another kind of filesystem than the first, which lists a folder in
    # another order: as root, a tmpfs over elsewhere-build in a mount
    # namespace of this test's own, gone when the build ends.
    kind=$(stat -f -c %T "$1")
    private=(unshare --mount --propagation private)
    if [[ $kind == tmpfs ]]; then
      echo "both builds on the same kind of filesystem, tmpfs: the first was made on it"
      (again_build "$5" "$2")
    elif ! "${private[@]}" mount -t tmpfs tmpfs elsewhere-build 2>/dev/null; then
      echo "both builds on the same kind of filesystem, $kind: no tmpfs can be mounted here"
      (again_build "$5" "$2")
    else
      echo "the first build on $kind, the second on tmpfs"
      export -f again_build
      "${private[@]}" bash -c 'set -euo pipefail && mount -t tmpfs tmpfs elsewhere-build &&
        again_build "$@"' bash "$5" "$2"
    fi
    second=$(package again "$2")
    if ! cmp "$first" "$second"; then
      # What differs: the listing with modes, owners and times, then the files.
      for build in first second; do
        tar -tvzf "${!build}" >"$build.list"
        unpack tar.gz "${!build}" "$build"
      done
      diff first.list second.list || true
      diff -r first second || true
      exit 1
    fi
    echo "the two builds gave the same $2: $(sha256sum "$first" | cut -d' ' -f1)"
    ;;
  *)
    echo "usage: $0 make|contents|again ..." >&2
    exit 2
    ;;
esac
