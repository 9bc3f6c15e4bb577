#!/usr/bin/env bash
# Builds the source release as distributions do, and checks what they
# make, each check in a folder of its own under the one that ctest runs it
# in. SOURCE is a git work tree of the project and BUILD a build of it,
# whose target `dist` makes the source release of HEAD; the checks after
# `release` read that release, and those after `deb` the Debian package
# made from it. Builds take CMAKE_BUILD_PARALLEL_LEVEL jobs, or one per
# core. Some checks need root.
#
#   tests/packages/distro_test.sh SOURCE BUILD CHECK
#
#   release         the source release, the same bytes elsewhere and later
#   opt-out         a packager's opt-out of the hardening stands
#   deb             the Debian package from it, with nothing but dh
#   blhc lintian hardening-check autopkgtest piuparts
#                   that package's checks
#   deb-again       the same bytes built again, elsewhere, where nocheck
#                   in DEB_BUILD_OPTIONS alone builds no test
#   multi-config    Ninja Multi-Config: Debug and Release, each its own flags,
#                   and every test in Debug
#   no-gtest        a missing GoogleTest: left out, or an error where asked
set -euo pipefail
(($# == 3)) || { echo "usage: $0 SOURCE BUILD CHECK" >&2; exit 2; }
source=$(cd "$1" && pwd) build=$(cd "$2" && pwd) check=$3
version=$(dpkg-parsechangelog -l "$source/packaging/debian/changelog" -S Version)
upstream=${version%-*}
host=$(dpkg --print-architecture)
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
parallel="parallel=$jobs"
# The tags of lintian's that need a project URL, which the project has not.
no_url_tags="debian-watch-file-is-missing,no-homepage-field,upstream-metadata-file-is-missing"

# The source release that `release` made, and unpack DIR: it unpacked in
# DIR, `unpacked` its folder.
release() {
  compgen -G "$PWD/release/golf-purchase-*.tar.gz" || { echo "no source release in release/" >&2; return 1; }
}
unpack() {
  rm -rf "$1"
  mkdir -p "$1"
  tar -xzf "$(release)" -C "$1"
  unpacked=$1/$(basename "$(release)" .tar.gz)
}

# debian_package DIR [NAME=VALUE...]: the Debian source and binary packages
# as debhelper makes them, from the source release as their orig.tar.gz,
# in DIR, with packaging/debian/ as debian/, in the environment given; the
# build's log is DIR/build.log, its tree `built`.
debian_package() {
  local dir=$1
  shift
  unpack "$dir"
  built=$dir/golf-purchase-$upstream
  cp "$(release)" "$dir/golf-purchase_$upstream.orig.tar.gz"
  [[ $unpacked == "$built" ]] || mv "$unpacked" "$built"
  cp -r "$built/packaging/debian" "$built/debian"
  if ! (cd "$built" && env "$@" dpkg-buildpackage -us -uc) >"$dir/build.log" 2>&1; then
    tail -n 60 "$dir/build.log"
    echo "dpkg-buildpackage failed in $dir"
    return 1
  fi
}
deb=$PWD/deb/golf-purchase_${version}_$host.deb

# run LOG COMMAND...: the command's output in LOG, and its end shown where it fails.
run() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { tail -n 60 "$log"; return 1; }
}

case $check in
  release)
    rm -rf release again
    mkdir release again
    name=golf-purchase-$upstream.tar.gz
    cmake --build "$build" --target dist >/dev/null
    mv "$build/$name" release/
    (umask 077 && TZ=Pacific/Kiritimati cmake --build "$build" --target dist >/dev/null)
    mv "$build/$name" again/
    made=release/$name
    cmp "$made" "again/$name"
    echo "the same ${made##*/}: $(sha256sum "$made" | cut -d' ' -f1)"
    top=$(basename "$made" .tar.gz)
    if tar -tzf "$made" | grep -v "^$top/"; then
      echo "the tarball has more than one top folder"
      exit 1
    fi
    ;;
  deb)
    debian_package deb DEB_BUILD_OPTIONS="$parallel"
    for file in "golf-purchase-dbgsym_${version}_$host.deb" "golf-purchase_${version}.dsc" "${deb##*/}"; do
      [[ -f deb/$file ]] || { echo "no $file"; exit 1; }
    done
    ;;
  blhc)
    blhc deb/build.log
    echo "blhc: nothing to report"
    ;;
  lintian)
    lintian -I --pedantic --fail-on error,warning,info,pedantic --suppress-tags "$no_url_tags" \
      deb/*.changes
    echo "lintian: nothing to report but what needs a project URL ($no_url_tags)"
    ;;
  hardening-check)
    rm -rf hardening && dpkg-deb -x "$deb" hardening
    hardening-check --nocfprotection hardening/usr/bin/*
    ;;
  autopkgtest)
    # In a chroot of Debian 12 with the package installed.
    run autopkgtest.log "$source/tools/debian_chroot.sh" bookworm "autopkgtest,dpkg-dev,man-db,$deb" \
      bash -c 'cp -r packaging/debian debian && autopkgtest -B . -- null'
    sed -n '/@@@@ summary/,$p' autopkgtest.log
    ;;
  piuparts)
    # Installed, removed and purged in a clean Debian 12 from this machine's mirror.
    # shellcheck disable=SC2016 # apt's own format, not the shell's
    mirror=$(apt-get indextargets --format '$(LABEL) $(REPO_URI)' 'Created-By: Packages' |
      awk '$1 == "Debian" { print $2; exit }')
    rm -rf piuparts && mkdir piuparts
    # piuparts mounts in its chroots: in namespaces of the test's own.
    run piuparts.log unshare --pid --fork --mount --propagation private \
      piuparts --tmpdir="$PWD/piuparts" -d bookworm -m "$mirror" "$deb"
    tail -n 2 piuparts.log
    ;;
  deb-again)
    # Elsewhere, in another time zone, locale and umask, and without the
    # tests, which change none of the bytes: the same packages. nocheck is
    # in DEB_BUILD_OPTIONS alone, not among the profiles.
    (
      umask 077
      debian_package deb-again DEB_BUILD_OPTIONS="$parallel nocheck" TZ=Pacific/Kiritimati \
        LC_ALL=C.UTF-8 LANG=C.UTF-8
    )
    if grep -E '(^| )(/usr/bin/)?c\+\+ .* -c [^ ]*/tests/[a-z_]+\.cpp$' deb-again/build.log; then
      echo "a test was built though DEB_BUILD_OPTIONS has nocheck"
      exit 1
    fi
    echo "no test was built"
    for package in deb/*.deb; do
      cmp "$package" "deb-again/${package##*/}"
      echo "the same ${package##*/}: $(sha256sum "$package" | cut -d' ' -f1)"
    done
    ;;
  opt-out)
    debian_package opt-out DEB_BUILD_OPTIONS="$parallel nocheck" DEB_BUILD_PROFILES=nocheck \
      DEB_BUILD_MAINT_OPTIONS=hardening=+all,-fortify,-stackprotector
    if grep -E '(^| )(/usr/bin/)?c\+\+ .* -c ' opt-out/build.log |
      grep -E -- '-D_FORTIFY_SOURCE|-fstack-protector-strong'; then
      echo "the build added back what the packager left out: hardening=+all,-fortify,-stackprotector"
      exit 1
    fi
    echo "no compile line has -D_FORTIFY_SOURCE or -fstack-protector-strong"
    ;;
  multi-config)
    rm -rf multi
    cmake -S "$source" -B multi -G "Ninja Multi-Config" >/dev/null
    # Every test in Debug; Release, which the other builds test, only built.
    cmake --build multi --config Debug
    (cd multi && ctest -C Debug --output-on-failure --no-tests=error -j "$jobs")
    cmake --build multi --config Release --target kestrum quorfin
    for config in Debug Release; do
      ninja -C multi -f "build-$config.ninja" -t commands kestrum |
        grep -E '/purchase/dialogue\.cpp$' >"multi-$config"
    done
    grep -q -- '-D_GLIBCXX_ASSERTIONS' multi-Debug ||
      { echo "Debug is built without the standard library's checks"; exit 1; }
    ! grep -q -- '-D_GLIBCXX_ASSERTIONS' multi-Release ||
      { echo "Release is built with the standard library's checks"; exit 1; }
    grep -q -- '-O3 -DNDEBUG' multi-Release || { echo "Release is not optimized"; exit 1; }
    echo "Debug has the standard library's checks; Release is optimized"
    ;;
  no-gtest)
    hidden="-DCMAKE_IGNORE_PREFIX_PATH=/;/usr;/usr/local"
    rm -rf no-gtest no-gtest-required
    cmake -S "$source" -B no-gtest "$hidden" | grep 'GoogleTest not found'
    if cmake -S "$source" -B no-gtest-required "$hidden" -DCMAKE_REQUIRE_FIND_PACKAGE_GTest=ON \
      >no-gtest.log 2>&1; then
      echo "configure passed without GoogleTest where it was required"
      exit 1
    fi
    grep -A1 'Could not find a package configuration file provided by "GTest"' no-gtest.log
    ;;
  *)
    echo "$0: no check '$check'" >&2
    exit 2
    ;;
esac
