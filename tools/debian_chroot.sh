#!/usr/bin/env bash
# Runs COMMAND in a chroot of the Debian release RELEASE (such as bullseye,
# trixie or sid) with PACKAGES installed, made by mmdebstrap in DIR on first
# use. A copy of the sources is put at /src (in a git work tree the files
# that git tracks; in a source release all but its build folders), and
# each .deb file among the packages is installed from that file, anew each
# time, so that every run tests what it was given. The chroot's /proc and /dev/pts
# are mounted in a PID and mount namespace of the run's own. The packages
# come from the Debian mirror that this machine's own apt sources name.
# Needs root; exits 75 where apt finds that the packages cannot be
# installed together, as happens in unstable mid-transition, and 1 where
# the chroot cannot be made for another reason.
#
#   tools/debian_chroot.sh RELEASE DIR PACKAGE[,PACKAGE...] COMMAND...
set -euo pipefail
(($# >= 4)) || { echo "usage: $0 RELEASE DIR PACKAGES COMMAND..." >&2; exit 2; }
release=$1 dir=$2 packages=$3
shift 3
source=$(cd "$(dirname "$0")/.." && pwd)
# The packages from the archive, and the .deb files.
names=() debs=()
IFS=, read -ra wanted <<<"$packages"
for package in "${wanted[@]}"; do
  if [[ $package == *.deb ]]; then
    debs+=("$package")
  else
    names+=("$package")
  fi
done

if [[ ! -x $dir/usr/bin/apt-get ]]; then
  rm -rf "$dir"
  options=(--aptopt='Acquire::Retries "3"')
  # The archive of unstable is remade every few hours; its Release file may
  # have expired where the mirror lags.
  [[ $release != sid ]] || options+=(--aptopt='Acquire::Check-Valid-Until "false"')
  # The first mirror of Debian's own archive, not of its security updates.
  # shellcheck disable=SC2016 # apt's own format, not the shell's
  mirror=$(apt-get indextargets --format '$(LABEL) $(REPO_URI)' 'Created-By: Packages' |
    awk '$1 == "Debian" { print $2; exit }')
  [[ -n $mirror ]] || { echo "$0: this machine's apt sources name no Debian mirror" >&2; exit 1; }
  log=$dir.log
  # mmdebstrap mounts in the chroot as it makes it: in namespaces of its own.
  if ! IFS=, unshare --pid --fork --mount --propagation private mmdebstrap --variant=apt \
    --include="${names[*]}" "${options[@]}" "$release" "$dir" "$mirror" 2>&1 | tee "$log"; then
    rm -rf "$dir"
    echo "$0: could not make a chroot of $release with $packages" >&2
    status=1
    if grep -q 'held broken packages\|have unmet dependencies' "$log" &&
      ! grep -q 'Unable to locate package\|has no installation candidate' "$log"; then
      status=75
    fi
    rm -f "$log"
    exit $status
  fi
  rm -f "$log"
fi

rm -rf "$dir/src" "$dir/debs"
mkdir -p "$dir/src" "$dir/debs" "$dir/proc" "$dir/dev/pts"
if [[ -e $source/.git ]]; then
  (cd "$source" && git ls-files -z | tar --null -T - --ignore-failed-read -cf - 2>/dev/null)
else
  (cd "$source" && tar --exclude='./build*' -cf - .)
fi | tar -C "$dir/src" -xf -
((${#debs[@]} == 0)) || cp "${debs[@]}" "$dir/debs/"
# No setting of this machine's reaches the build, but what the build asks
# for, where it is set: an empty SOURCE_DATE_EPOCH is an error to dpkg.
settings=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8)
for name in CMAKE_COMPILE_WARNING_AS_ERROR CMAKE_BUILD_PARALLEL_LEVEL PURCHASE_ARCH SOURCE_DATE_EPOCH; do
  [[ -z ${!name-} ]] || settings+=("$name=${!name}")
done
cat >"$dir/debs/run.sh" <<'EOF'
set -e
cd /src
if compgen -G '/debs/*.deb' >/dev/null; then dpkg -i /debs/*.deb >/dev/null; fi
exec "$@"
EOF
# Processes and pseudo-terminals for the tests, in namespaces that end with
# the run, so that nothing stays mounted; mmdebstrap made the rest of /dev.
# shellcheck disable=SC2016 # expanded by the shell in the namespaces
unshare --pid --fork --mount --propagation private bash -euo pipefail -c '
  mount -t proc proc "$1/proc"
  mount --bind /dev/pts "$1/dev/pts"
  shift
  exec "$@"
' bash "$dir" env -i "${settings[@]}" chroot "$dir" bash /debs/run.sh "$@"
