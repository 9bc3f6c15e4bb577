#!/usr/bin/env bash
# One leg of CI's debian stage, in a chroot of RELEASE that
# tools/debian_chroot.sh makes. RELEASE minimal is Debian 12 with only the
# packages that the README names, and the README's two commands there,
# without git. A later release builds with its Clang and libc++, and
# builds each processor named, which only its cross compilers build, with
# its tarball's programs run by the package tests of its build.
# Needs root.
#
#   tools/chroot_leg.sh RELEASE [ARCH:TRIPLET:EMULATOR...]
set -euo pipefail
cd "$(dirname "$0")/.."
(($# >= 1)) || { echo "usage: $0 RELEASE [ARCH:TRIPLET:EMULATOR...]" >&2; exit 2; }
release=$1
shift
mapfile -t readme < <(sed -n 's/^    \(cmake -S \. -B build && .*\)$/\1/p' README.md)
((${#readme[@]} == 2)) || { echo "$0: the README gives not two commands to build" >&2; exit 1; }
kestrum="printf 'Putter\n5\n' | (${readme[0]})"
if [[ $release == minimal ]]; then
  release=bookworm
  packages=$(sed -n 's/^    apt-get install \(.*\)$/\1/p' README.md | tr ' ' ,)
  [[ -n $packages ]] || { echo "$0: the README names no packages to install" >&2; exit 1; }
  script="set -e; if command -v git; then exit 1; fi; $kestrum; ${readme[1]}"
else
  packages=cmake,make,clang,libc++-dev,libc++abi-dev,googletest,libfast-float-dev
  script="set -e; cmake --preset libcxx && cmake --build --preset libcxx && ctest --preset libcxx"
fi
for architecture in "$@"; do
  IFS=: read -r architecture gnu _ <<<"$architecture"
  packages+=,g++-$gnu,qemu-user
  # No GoogleTest of that processor here: it is built from its sources.
  script+="; export PURCHASE_ARCH=$architecture
    cmake --preset linux-cross -DPURCHASE_GTEST_SOURCE_DIR=/usr/src/googletest
    cmake --build --preset linux-cross && ctest --preset linux-cross && cpack --preset linux-cross"
done
exec tools/debian_chroot.sh "$release" "$packages" bash -c "$script"
