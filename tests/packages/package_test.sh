#!/usr/bin/env bash
# Checks a package, such as cpack makes of a build, in the folder that ctest
# runs it in:
#
#   make CPACK CONFIG_FILE BUILD_TYPE
#       the build's package, made anew in made/ under umask 077
#   contents PACKAGE_DIR NAME BIN MAN SUFFIX LICENSE [--crlf] [-- EMULATOR...]
#       the package NAME (or the one that a pattern names) unpacked: a
#       program for each of the tests' table, in BIN, each with its page
#       PROGRAM.SUFFIX in MAN, the license LICENSE, and every program run
#       on a few transcripts; an RPM, a Debian package, a tarball or a zip,
#       a tarball's directories each drwxr-xr-x
#   rpmlint PACKAGE_DIR CONFIG      rpmlint reports no error in the RPM
#   changelog PACKAGE_DIR CHANGELOG the RPM's version and changelog, entry
#                                   by entry as dpkg-parsechangelog reads
#                                   the Debian CHANGELOG
#   no-rpm BUILD                    a statically linked build makes no RPM
#   again PACKAGE_DIR SOURCE BUILD  the same payload from a copy of SOURCE,
#                                   without BUILD or another build folder,
#                                   made elsewhere, in another time zone,
#                                   locale and umask
#
# A tarball or zip archive unpacks into one top folder, named as it is, in
# which the paths are.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# The one package in DIR that PATTERN names.
package() {
  local found
  found=$(find "$(cd "$1" && pwd)" -maxdepth 1 -name "$2")
  [[ -n $found && $found != *$'\n'* ]] || { echo "not one $2 in $1: ${found:-none}"; exit 1; }
  echo "$found"
}

# unpack FORMAT PACKAGE DIR: the package's files in DIR.
unpack() {
  rm -rf "$3"
  mkdir -p "$3"
  case $1 in
    rpm) (cd "$3" && rpm2cpio "$2" | cpio -idm --quiet) ;;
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
    (($# >= 6)) || { echo "usage: $0 contents PACKAGE_DIR NAME BIN MAN SUFFIX LICENSE ..." >&2; exit 2; }
    dir=$1 name=$2 bin=$3 man=$4 suffix=$5 license=$6
    shift 6
    for extension in rpm deb tar.gz zip; do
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
    [[ -f $root/$license ]] || { echo "no $license in $file"; exit 1; }
    if [[ $extension == tar.gz ]]; then
      modes=$(tar -tvzf "$file" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"')
      [[ -z $modes ]] || { echo "$file has directories other than drwxr-xr-x: $modes"; exit 1; }
    fi
    echo "$file holds ${#paths[@]} programs, their pages and $license"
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
  rpmlint)
    rpmlint -c "$2" "$(package "$1" '*.rpm')"
    ;;
  changelog)
    rpm=$(package "$1" '*.rpm') debian=$2
    field() { dpkg-parsechangelog -l "$debian" --offset "$1" --count 1 -S "$2"; }
    expected=
    count=$(dpkg-parsechangelog -l "$debian" --all --format rfc822 | grep -c '^Version: ')
    for ((n = 0; n < count; ++n)); do
      version=$(field $n Version)
      expected+="* $(LC_ALL=C date -u -d "$(field $n Date)" '+%a %b %d %Y') $(field $n Maintainer)"
      expected+=" - ${version%-*}-1"$'\n'
      expected+=$(field $n Changes | sed -n 's/^  \* /- /p; s/^    /  /p')$'\n\n'
    done
    diff -u --label debian --label rpm <(printf '%s' "$expected") <(rpm -qp --changelog "$rpm")
    latest=$(field 0 Version)
    said=$(rpm -qp --qf '%{NAME}-%{VERSION}-%{RELEASE}' "$rpm")
    [[ $said == "golf-purchase-${latest%-*}-1" && ${rpm##*/} == "$said".* ]] ||
      { echo "${rpm##*/} says $said, where the changelog's latest entry is $latest"; exit 1; }
    echo "${rpm##*/}: the version and $count entries of the Debian changelog"
    ;;
  no-rpm)
    if (cd "$1" && cpack -G RPM -B "$OLDPWD/rpm") >static-rpm.log 2>&1; then
      echo "a statically linked build made an RPM"
      exit 1
    fi
    grep 'RPM packages are made from a build with -DPURCHASE_STATIC=OFF' static-rpm.log
    if compgen -G 'rpm/*.rpm' >/dev/null; then
      echo "a statically linked build left an RPM"
      exit 1
    fi
    ;;
  again)
    declare -A rpm=([first]="$(package "$1" '*.rpm')")
    rm -rf elsewhere elsewhere-build
    mkdir -p elsewhere
    # A copy of the sources, as another unpacking of the release gives them.
    build=$(realpath --relative-to="$2" "$3")
    (cd "$2" && tar --exclude="./$build" --exclude='./build*' --exclude=./.git -cf - .) |
      tar -C elsewhere -xf -
    (
      umask 022
      export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 LANG=C.UTF-8
      cmake -S elsewhere -B elsewhere-build -DCMAKE_BUILD_TYPE=Release -DPURCHASE_HARDENING=ON \
        -DPURCHASE_FILE_PREFIX_MAP=ON -DBUILD_TESTING=OFF >/dev/null
      cmake --build elsewhere-build >/dev/null
      cd elsewhere-build && cpack -G RPM >/dev/null
    )
    rpm[second]=$(package elsewhere-build '*.rpm')
    # An RPM's header records its build, so the payloads are compared: the
    # listing with modes, owners and times, then every file.
    for build in first second; do
      rpm2cpio "${rpm[$build]}" | (TZ=UTC cpio -t -v --quiet) >"$build.list"
      unpack rpm "${rpm[$build]}" "$build"
    done
    diff first.list second.list
    diff -r first second
    echo "the two builds gave RPMs with the same payload"
    ;;
  *)
    echo "usage: $0 make|contents|rpmlint|changelog|no-rpm|again ..." >&2
    exit 2
    ;;
esac
