#!/usr/bin/env bash
# Builds and tests the project as packagers elsewhere do: each case takes
# an export of the tracked files, outside any repository, configures it
# with that distribution's one command and flags, and runs the README's
# build and test command after it, which must pass (what the machine
# cannot run skipped, with its reason). Each case also checks that the
# machine has what makes it a case: no terminal, a Turkish locale, or a
# read-only tree. The cases that hide something from the build do
# so in namespaces of their own, so that a fault there reaches nothing
# outside; they need root.
#
#   tools/packager_builds.sh WORK CASE...
#   tools/packager_builds.sh --list
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A about=(
  [no-terminal]="as root where no pseudo-terminal can be opened: the terminal tests skip"
  [turkish]="in the Turkish locale, where [a-z] leaves out the letter i"
  [gentoo]="Gentoo's build type of its own and absolute manual-page directory"
  [nix]="Nix's absolute directories, a read-only tree and SOURCE_DATE_EPOCH of 1980"
  [freebsd]="FreeBSD's relative manual-page directory, with clang and libc++"
  [arch]="Arch's flags with -flto=auto and a compiler that protects the stack by default"
)
cases=(no-terminal turkish gentoo nix freebsd arch)
if [[ ${1-} == --list ]]; then
  for name in "${cases[@]}"; do
    printf '%-12s %s\n' "$name" "${about[$name]}"
  done
  exit 0
fi
(($# >= 2)) || { echo "usage: $0 WORK CASE... | --list" >&2; exit 2; }
work=$1
shift

# The README's command that builds and runs every test, after a configure,
# with as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says.
build_and_test() {
  cmake --build "$1" && (cd "$1" && ctest --output-on-failure --no-tests=error)
}

# An export of the tracked files at DIR, as a source tarball unpacks.
export_tree() {
  mkdir -p "$1"
  git ls-files -z | tar --null -T - -cf - | tar -C "$1" -xf -
}

# The same, and configure's output in DIR/configure.log: fails where it
# lacks LINE.
configure() {
  local dir=$1 line=$2
  shift 2
  cmake -S "$dir/src" -B "$dir/build" "$@" | tee "$dir/configure.log"
  [[ -z $line ]] || grep -qF -- "$line" "$dir/configure.log" ||
    { echo "configure did not say: $line"; return 1; }
}

case_no-terminal() {
  local dir=$1
  configure "$dir" "" >/dev/null
  cmake --build "$dir/build" >/dev/null
  # Built where terminals open, tested where none does: every test passes,
  # and the terminal tests skip, saying why.
  # shellcheck disable=SC2016 # expanded by the shell in the namespaces
  unshare --pid --fork --mount --propagation private bash -euo pipefail -c '
    dir=$1
    mount -t tmpfs none /dev/pts
    mount --bind /dev/null /dev/ptmx
    if python3 -c "import pty; pty.openpty()" 2>/dev/null; then
      echo "a pseudo-terminal could still be opened"
      exit 1
    fi
    (cd "$dir/build" && ctest --output-on-failure --no-tests=error) | tee "$dir/tested"
    grep -q "tests passed, 0 tests failed" "$dir/tested"
    (cd "$dir/build" && ctest -L terminal -V) | grep "no pseudo-terminal can be opened here" ||
      { echo "no terminal test was skipped for want of a pseudo-terminal"; exit 1; }
  ' bash "$dir"
}

case_turkish() {
  local dir=$1
  mkdir -p "$dir/locale"
  localedef -i tr_TR -f UTF-8 "$dir/locale/tr_TR.UTF-8"
  export LOCPATH=$dir/locale LC_ALL=tr_TR.UTF-8
  [[ $(sed -n '/^[a-z]$/p' <<<i) == "" ]] || { echo "in tr_TR.UTF-8, [a-z] takes the letter i"; return 1; }
  configure "$dir" ""
  build_and_test "$dir/build"
}

case_gentoo() {
  local dir=$1 page
  # What the tests would write if they installed where the directories say.
  local pages
  mapfile -t pages < <(awk -F '\t' '!/^#/ { print "/usr/share/man/man1/" $1 ".1" }' tests/programs.txt)
  for page in "${pages[@]}"; do
    [[ ! -e $page ]] || { echo "$page is there already: nothing could tell who wrote it"; return 1; }
  done
  CXXFLAGS="-O2 -pipe" LDFLAGS="-Wl,-O1 -Wl,--as-needed" configure "$dir" "" \
    -DCMAKE_BUILD_TYPE=Gentoo -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_MANDIR=/usr/share/man \
    -DCMAKE_INSTALL_INFODIR=/usr/share/info -DCMAKE_INSTALL_DOCDIR=/usr/share/doc/golf-purchase \
    -DCMAKE_INSTALL_LIBDIR=lib64 -DBUILD_SHARED_LIBS=ON
  build_and_test "$dir/build"
  for page in "${pages[@]}"; do
    [[ ! -e $page ]] || { echo "the tests wrote $page"; return 1; }
  done
}

case_nix() {
  # A store path of this run's own, which nothing else makes.
  local dir=$1 out
  out=/nix/store/$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')-golf-purchase
  export_tree "$dir/src"
  # shellcheck disable=SC2016 # expanded by the shell in the namespace
  unshare --pid --fork --mount --propagation private bash -euo pipefail -c '
    dir=$1 out=$2
    mount --bind "$dir/src" "$dir/src"
    mount -o remount,bind,ro "$dir/src"
    if touch "$dir/src/written" 2>/dev/null; then
      echo "the source tree can be written"
      exit 1
    fi
    export SOURCE_DATE_EPOCH=315532800
    cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_BUILD_RPATH=ON \
      -DCMAKE_INSTALL_PREFIX="$out" -DCMAKE_INSTALL_BINDIR="$out/bin" \
      -DCMAKE_INSTALL_MANDIR="$out-man/share/man" -DCMAKE_INSTALL_DOCDIR="$out/share/doc" \
      -DCMAKE_INSTALL_LIBDIR="$out/lib" -DCMAKE_INSTALL_INCLUDEDIR="$out-dev/include" \
      -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_EXPORT_NO_PACKAGE_REGISTRY=ON
    cmake --build "$dir/build" && (cd "$dir/build" && ctest --output-on-failure --no-tests=error)
    page=$(head -n 1 "$dir/build/man/kestrum.1")
    [[ $page == ".TH kestrum 1 1980-01-01 "* ]] || { echo "dated otherwise than 1980-01-01: $page"; exit 1; }
  ' bash "$dir" "$out"
  local made
  for made in "$out" "$out-man" "$out-dev"; do
    [[ ! -e $made ]] || { echo "the tests wrote into $made"; return 1; }
  done
}

case_freebsd() {
  local dir=$1
  CC=clang CXX=clang++ CXXFLAGS="-O2 -pipe -fstack-protector-strong -fno-strict-aliasing -stdlib=libc++" \
    LDFLAGS="-fstack-protector-strong -stdlib=libc++" configure "$dir" \
    "the GoogleTest found cannot be linked with this compiler and standard library" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr/local -DCMAKE_INSTALL_MANDIR=man \
    -DCMAKE_INSTALL_DOCDIR=share/doc/golf-purchase -DCMAKE_VERBOSE_MAKEFILE=ON
  build_and_test "$dir/build"
}

case_arch() {
  local dir=$1 compiler=$1/protecting-g++
  mkdir -p "$dir"
  # A compiler that protects the stack by default, as Arch's GCC does: the
  # option before any given, which a later one overrides.
  printf '#!/bin/sh\nexec g++ -fstack-protector-strong "$@"\n' >"$compiler"
  chmod +x "$compiler"
  echo 'void f(char*); void g() { char b[64]; f(b); }' |
    "$compiler" -O2 -x c++ -S -o - - | grep -q __stack_chk_fail ||
    { echo "$compiler does not protect the stack"; return 1; }
  local flags="-march=x86-64 -mtune=generic -O2 -pipe -fno-plt -fexceptions -Wp,-D_FORTIFY_SOURCE=3"
  flags+=" -Wformat -Werror=format-security -fstack-clash-protection -fcf-protection"
  flags+=" -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer -Wp,-D_GLIBCXX_ASSERTIONS -g"
  flags+=" -ffile-prefix-map=$dir/src=/usr/src/debug/golf-purchase -flto=auto"
  local link="-Wl,-O1 -Wl,--sort-common -Wl,--as-needed -Wl,-z,relro -Wl,-z,now"
  link+=" -Wl,-z,pack-relative-relocs -flto=auto"
  CXX=$compiler CXXFLAGS=$flags LDFLAGS=$link configure "$dir" "" \
    -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -Wno-dev
  build_and_test "$dir/build"
  readelf -sW "$dir/build/purchase/libpurchase.a" | grep -q __gnu_lto_slim ||
    { echo "the library's objects are not slim LTO objects"; return 1; }
}

for name in "$@"; do
  [[ -v about[$name] ]] || { echo "$0: no case '$name' (--list names them)" >&2; exit 2; }
done
failed=()
for name in "$@"; do
  dir=$work/$name
  rm -rf "$dir"
  mkdir -p "$dir"
  [[ $name == nix ]] || export_tree "$dir/src"
  echo "=== $name: ${about[$name]}"
  # Outside a condition, where errexit stops the case at its first failure.
  set +e
  (
    set -e
    "case_$name" "$dir"
  ) >"$dir.log" 2>&1
  status=$?
  set -e
  if ((status != 0)); then
    tail -n 80 "$dir.log"
    echo "=== $name: FAILED (the whole log: $dir.log)"
    failed+=("$name")
    continue
  fi
  grep -E 'tests passed|left out' "$dir.log" || true
  echo "=== $name: passed"
done
((${#failed[@]} == 0)) || { echo "failed: ${failed[*]}"; exit 1; }
