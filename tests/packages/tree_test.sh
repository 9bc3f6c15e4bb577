#!/usr/bin/env bash
# Does with a copy of the tree what a maintainer or a packager does with
# it, and checks what comes of it. Each check works in the folder CHECK
# under the one that ctest runs it in: the files that git tracks in SOURCE,
# as they lie there, copied to CHECK/source, and its builds beside that,
# with the compiler CXX.
#
#   tests/packages/tree_test.sh SOURCE CXX CHECK
#
#   prefix-map      a Debug build outside the tree with the prefix map: no
#                   path of either folder in the programs
#   dist-edit       the release of a tree with an edit not committed: the
#                   files of the commit, without the edit
#   dist-refused    the release of a checkout that git refuses, as another
#                   owner's: dist fails, saying so, and leaves no tarball
#   subproject      built inside a project with a version of its own: the
#                   package of this project's version, and no package_source
#   programs-edit   kestrum's line of programs/programs.txt in a built tree
#                   made the test's own: the next build prints its banner
#   version-bump    the project()'s version bumped alone: configure fails
#                   for the changelog
#   package-source  no package_source, CPack's release of the tree as it
#                   lies, offered
#   given-flags     a Release build hardened where CMAKE_CXX_FLAGS_RELEASE
#                   and CMAKE_EXE_LINKER_FLAGS_RELEASE were given: they stand
set -euo pipefail
(($# == 3)) || { echo "usage: $0 SOURCE CXX CHECK" >&2; exit 2; }
source=$(cd "$1" && pwd) check=$3
export CXX=$2 LC_ALL=C
rm -rf "$check"
mkdir "$check"
cd "$check"
work=$PWD
# The test's own versions, the outer project's and this one's.
outer_version=9.8.7 version=4.5.6
banner=" Welcome to the test's own store"
# kestrum's line of programs/programs.txt, the test's own: the name, the
# discard setting and the banner, tab-separated.
kestrum_line=$'kestrum\tyes\t'"$banner"

# The tracked files of SOURCE, as they lie there, in source/.
mkdir source
git -C "$source" ls-files -z | while IFS= read -r -d '' file; do
  [[ ! -e $source/$file ]] || printf '%s\0' "$file"
done | (cd "$source" && tar --null -T - -cf -) | tar -C source -xf -
[[ -f source/CMakeLists.txt ]] || { echo "no CMakeLists.txt copied from $source"; exit 1; }

# configure BUILD [ARGUMENT...]: source/ configured in BUILD, its log in BUILD.log.
configure() {
  local build=$1
  shift
  cmake -S source -B "$build" -DBUILD_TESTING=OFF "$@" >"$build.log" 2>&1 ||
    { cat "$build.log"; echo "configure failed: $build"; return 1; }
}
# build BUILD [ARGUMENT...]: BUILD built, its log added to BUILD.log.
build() {
  local build=$1
  shift
  cmake --build "$build" "$@" >>"$build.log" 2>&1 || { tail -n 40 "$build.log"; echo "build failed: $build"; return 1; }
}
# The programs that the tests' table names, as BUILD made them; none is an error.
programs() {
  local program table=$source/tests/programs.txt found=
  [[ -r $table ]] || { echo "cannot read $table" >&2; return 1; }
  while IFS=$'\t' read -r program _; do
    [[ -z $program || $program == '#'* ]] || { echo "$1/programs/$program/$program"; found=yes; }
  done <"$table"
  [[ -n $found ]] || { echo "no program in $table" >&2; return 1; }
}
# set_version FILE BEFORE: the version after BEFORE, a pattern, in the
# copy's FILE, made the test's own.
set_version() {
  sed -i -E "s/^($2)[0-9.]+/\\1$version/" "source/$1"
  grep -qE "^($2)${version}[^0-9.]" "source/$1" || { echo "the version in $1 could not be set"; return 1; }
}
# no_package_source BUILD: BUILD offers no package_source, and made nothing.
no_package_source() {
  ls "$1" >"$1-before.list"
  if cmake --build "$1" --target package_source >"$1-source.log" 2>&1; then
    echo "package_source is offered in $1:"
    grep -E 'generated|package:' "$1-source.log" || true
    return 1
  fi
  ls "$1" >"$1-after.list"
  if ! cmp -s "$1-before.list" "$1-after.list"; then
    echo "package_source failed, but left in $1:"
    diff "$1-before.list" "$1-after.list" || true
    return 1
  fi
  # Not offered, as make and Ninja say it, rather than failing.
  grep -E "No rule to make target '?package_source|unknown target '?package_source" "$1-source.log" || {
    cat "$1-source.log"
    echo "package_source is offered in $1, and failed"
    return 1
  }
  echo "no package_source in $1"
}
# commit: the copy made a git repository of its own, its files committed.
commit() {
  git -C source init -q
  git -C source add -A
  git -C source -c user.name=test -c user.email=test@example.invalid commit -q -m copy
}

case $check in
  prefix-map)
    configure build -DCMAKE_BUILD_TYPE=Debug -DPURCHASE_FILE_PREFIX_MAP=ON
    build build
    built=$(programs build)
    found=0
    for program in $built; do
      [[ -x $program && -r $program ]] || { echo "no program $program"; exit 1; }
      for folder in "$work/source" "$work/build"; do
        if grep -q -a -F "$folder" "$program"; then
          echo "$program holds the path $folder"
          found=1
        fi
      done
    done
    ((found == 0))
    echo "no path of source/ or build/ in the programs"
    ;;
  dist-edit | dist-refused)
    commit
    configure build
    if [[ $check == dist-edit ]]; then
      echo "An edit that was never committed" >>source/README.md
      build build --target dist
      release=(build/golf-purchase-*.tar.gz)
      [[ -f ${release[0]} ]] || { echo "dist made no release"; exit 1; }
      top=$(basename "${release[0]}" .tar.gz)
      tar -xzf "${release[0]}"
      git -C source show HEAD:README.md >committed.md
      if ! cmp committed.md "$top/README.md"; then
        echo "the release's README.md is not the commit's"
        diff committed.md "$top/README.md" || true
        exit 1
      fi
      echo "the release holds README.md as committed, without the edit"
    else
      build build --target dist
      compgen -G 'build/golf-purchase-*.tar.gz' >/dev/null || { echo "dist made no release to begin with"; exit 1; }
      # git's own way to have a checkout taken for another owner's.
      if GIT_TEST_ASSUME_DIFFERENT_OWNER=1 cmake --build build --target dist >refused.log 2>&1; then
        cat refused.log
        echo "dist passed in a checkout that git refuses"
        exit 1
      fi
      grep 'dubious ownership' refused.log >/dev/null || { cat refused.log; echo "git did not refuse"; exit 1; }
      grep 'dist: git could not archive HEAD' refused.log
      if compgen -G 'build/golf-purchase-*' >/dev/null; then
        echo "dist failed, but left" build/golf-purchase-*
        exit 1
      fi
    fi
    ;;
  subproject)
    set_version CMakeLists.txt 'project\(golf_purchase VERSION '
    set_version packaging/debian/changelog 'golf-purchase \('
    mkdir outer
    cat >outer/CMakeLists.txt <<EOF
cmake_minimum_required(VERSION 3.25)
project(outer VERSION $outer_version LANGUAGES CXX)
add_subdirectory(../source golf-purchase)
EOF
    cmake -S outer -B build -DBUILD_TESTING=OFF >build.log 2>&1 || { cat build.log; exit 1; }
    build build
    (cd build && cpack -G TGZ >../cpack.log 2>&1) || { cat cpack.log; exit 1; }
    made=$(cd build && compgen -G '*.tar.gz') || { echo "cpack made no tarball"; exit 1; }
    [[ $made == golf-purchase-$version-linux-*.tar.gz ]] ||
      { echo "the package is $made, not of golf-purchase $version"; exit 1; }
    [[ $(tar -tzf "build/$made" | cut -d/ -f1 | sort -u) == "${made%.tar.gz}" ]] ||
      { echo "$made does not unpack into ${made%.tar.gz}"; exit 1; }
    # What CPack was told: the version and its parts.
    cat >said.cmake <<'EOF'
include(${CONFIG})
message("${CPACK_PACKAGE_VERSION} ${CPACK_PACKAGE_VERSION_MAJOR}.${CPACK_PACKAGE_VERSION_MINOR}.${CPACK_PACKAGE_VERSION_PATCH}")
EOF
    said=$(cmake -DCONFIG="$work/build/CPackConfig.cmake" -P said.cmake 2>&1)
    [[ $said == "$version $version" ]] ||
      { echo "CPack was given the version and parts $said, not $version"; exit 1; }
    echo "$made, of version $version inside a project of $outer_version"
    no_package_source build
    ;;
  programs-edit)
    configure build
    build build
    kestrum=$(programs build | grep '/kestrum$') || { echo "no kestrum in the tests' table"; exit 1; }
    before=$(printf 'Putter\n5\n' | "$kestrum" | sed -n 1p)
    [[ $before != "$banner" ]] || { echo "the banner is the test's already"; exit 1; }
    sed -i "s/^kestrum\t.*/$kestrum_line/" source/programs/programs.txt
    grep -qxF "$kestrum_line" source/programs/programs.txt ||
      { echo "kestrum's line of programs/programs.txt could not be made the test's"; exit 1; }
    build build
    after=$(printf 'Putter\n5\n' | "$kestrum" | sed -n 1p)
    [[ $after == "$banner" ]] ||
      { echo "after the edit, kestrum still greets with '$after', not '$banner'"; exit 1; }
    echo "the edited banner is built: '$after'"
    ;;
  version-bump)
    set_version CMakeLists.txt 'project\(golf_purchase VERSION '
    if cmake -S source -B build -DBUILD_TESTING=OFF >build.log 2>&1; then
      echo "configure passed with the project() of $version and the changelog's version unchanged"
      exit 1
    fi
    grep -F 'packaging/debian/changelog' build.log
    ;;
  package-source)
    configure build
    no_package_source build
    ;;
  given-flags)
    configure build -DCMAKE_BUILD_TYPE=Release -DPURCHASE_HARDENING=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
      "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG -D_FORTIFY_SOURCE=3" \
      "-DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Wl,-z,norelro -Wl,-z,lazy"
    build build
    grep -q -- '-D_FORTIFY_SOURCE=3' build/compile_commands.json || { echo "the flags given were not used"; exit 1; }
    overridden=$(grep -E -- '-U_FORTIFY_SOURCE|-D_FORTIFY_SOURCE=2' build/compile_commands.json || true)
    if [[ -n $overridden ]]; then
      sed -n 1,3p <<<"$overridden"
      echo "the project's fortification overrode -D_FORTIFY_SOURCE=3"
      exit 1
    fi
    built=$(programs build)
    for program in $built; do
      [[ -x $program ]] || { echo "no program $program"; exit 1; }
      segments=$(readelf -lW "$program") dynamic=$(readelf -dW "$program")
      if grep GNU_RELRO <<<"$segments" || grep -E 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic"; then
        echo "$program was linked with RELRO or BIND_NOW, though -z norelro -z lazy were given"
        exit 1
      fi
    done
    echo "_FORTIFY_SOURCE=3, -z norelro and -z lazy stand"
    ;;
  *)
    echo "$0: no check '$check'" >&2
    exit 2
    ;;
esac
