#!/usr/bin/env bash
# One leg of CI's debian stage: builds and runs every test in a chroot of
# RELEASE that tools/debian_chroot.sh makes (kept in build-chroot-RELEASE):
# README_TEST, the README's test command, with the runtime tests; for the
# newest releases, their Clang with libc++ too; and each processor named,
# which only that release's cross compilers build, with its tarball's
# programs run by the package tests of its build. Debian 11 packages no
# fast_float, which is only headers: FAST_FLOAT_DEB, Debian 12's package of
# it, is taken there. RELEASE minimal is Debian 12 with only the packages
# that the README names, and its two commands. Needs root.
#
#   tools/chroot_leg.sh README_TEST FAST_FLOAT_DEB RELEASE [ARCH:TRIPLET:EMULATOR...]
set -euo pipefail
cd "$(dirname "$0")/.."
(($# >= 3)) || { echo "usage: $0 README_TEST FAST_FLOAT_DEB RELEASE [ARCH:TRIPLET:EMULATOR...]" >&2; exit 2; }
readme_test=$1 fast_float=$2 release=$3
shift 3
packages=cmake,make,g++,libgtest-dev,python3,man-db,groff-base,valgrind,unicode-data,file
script="set -e; ${readme_test/-B build/-B build -DPURCHASE_RUNTIME_TESTS=ON}"
kestrum="printf 'Putter\n5\n' | (cmake -S . -B build && cmake --build build --target kestrum && ./build/programs/kestrum/kestrum)"
if [[ $release == minimal ]]; then
  # A fresh Debian 12 with exactly the packages that the README names, and
  # the README's two commands.
  release=bookworm
  packages=$(sed -n 's/^    apt-get install \(.*\)$/\1/p' README.md | tr ' ' ,)
  [[ -n $packages ]] || { echo "$0: the README names no packages to install" >&2; exit 1; }
  script="set -e; $kestrum; $readme_test"
  dir=build-chroot-minimal
elif [[ $release == bullseye ]]; then
  packages+=,$fast_float
  # GoogleTest's sources are named but hidden, as off Debian: the
  # installed GoogleTest serves.
  script="set -e; rm -rf /usr/src/googletest; ${readme_test/-B build/-B build -DPURCHASE_RUNTIME_TESTS=ON -DPURCHASE_GTEST_SOURCE_DIR=/usr/src/googletest}"
  # The README's other command, with the oldest CMake.
  script+="; $kestrum"
else
  packages+=,clang,libc++-dev,libc++abi-dev,googletest,libfast-float-dev
  script+="; cmake --preset libcxx && cmake --build --preset libcxx && ctest --preset libcxx"
fi
for architecture in "$@"; do
  IFS=: read -r architecture gnu _ <<<"$architecture"
  packages+=,g++-$gnu,qemu-user
  # No GoogleTest of that processor here: it is built from its sources.
  script+="; export PURCHASE_ARCH=$architecture
    cmake --preset linux-cross -DPURCHASE_GTEST_SOURCE_DIR=/usr/src/googletest
    cmake --build --preset linux-cross && ctest --preset linux-cross && cpack --preset linux-cross"
done
status=0
tools/debian_chroot.sh "$release" "${dir:-build-chroot-$release}" "$packages" bash -c "$script" ||
  status=$?
# Unstable's archive is at times mid-transition, its packages not all
# installable together: no fault of the project's.
if [[ $release == sid && $status == 75 ]]; then
  echo "unstable skipped: its packages could not be installed today"
  exit 0
fi
exit $status

