#!/usr/bin/env bash
# Runs COMMAND at /src in a new chroot of the Debian release RELEASE (such
# as bookworm or trixie) with PACKAGES installed, each .deb file among them
# from that file, made by mmdebstrap from the Debian mirror that this
# machine's apt sources name, in namespaces of its own, and thrown away
# after. /src holds a copy of the sources: in a git work tree the files that
# git tracks, in a source release all but its build folders. No setting of
# this machine's reaches the command but the few that the build reads.
# Needs root.
#
#   tools/debian_chroot.sh RELEASE PACKAGE[,PACKAGE...] COMMAND...
set -euo pipefail
(($# >= 3)) || { echo "usage: $0 RELEASE PACKAGES COMMAND..." >&2; exit 2; }
release=$1 packages=$2
shift 2
source=$(cd "$(dirname "$0")/.." && pwd)
# The first mirror of Debian's own archive, not of its security updates.
# shellcheck disable=SC2016 # apt's own format, not the shell's
mirror=$(apt-get indextargets --format '$(LABEL) $(REPO_URI)' 'Created-By: Packages' |
  awk '$1 == "Debian" { print $2; exit }')
[[ -n $mirror ]] || { echo "$0: this machine's apt sources name no Debian mirror" >&2; exit 1; }
includes=()
IFS=, read -ra wanted <<<"$packages"
for package in "${wanted[@]}"; do includes+=("--include=$package"); done

staged=$(mktemp -d)
trap 'rm -rf "$staged"' EXIT
mkdir "$staged/src"
if [[ -e $source/.git ]]; then
  (cd "$source" && git ls-files -z | tar --null -T - --ignore-failed-read -cf - 2>/dev/null)
else
  (cd "$source" && tar --exclude='./build*' -cf - .)
fi | tar -C "$staged/src" -xf -
# An empty SOURCE_DATE_EPOCH is an error to dpkg: only those set are passed.
settings=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8)
for name in CMAKE_COMPILE_WARNING_AS_ERROR CMAKE_BUILD_PARALLEL_LEVEL PURCHASE_ARCH SOURCE_DATE_EPOCH; do
  [[ -z ${!name-} ]] || settings+=("$name=${!name}")
done
printf 'cd /src && exec env -i %s' "${settings[*]@Q}" >"$staged/run.sh"
printf ' %q' "$@" >>"$staged/run.sh"
# shellcheck disable=SC2016 # the chroot's path, which mmdebstrap gives its hooks
mmdebstrap --mode=unshare --variant=apt --aptopt='Acquire::Retries "3"' "${includes[@]}" \
  --hook-dir=/usr/share/mmdebstrap/hooks/file-mirror-automount \
  --customize-hook="copy-in $staged/src $staged/run.sh /" \
  --customize-hook='chroot "$1" bash /run.sh' "$release" /dev/null "$mirror"
