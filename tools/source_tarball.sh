#!/usr/bin/env bash
# Makes the source release of a commit: golf-purchase-VERSION.tar.gz, whose
# one top folder golf-purchase-VERSION/ holds the files that git tracks at
# that commit and nothing that a build makes. VERSION is that of the
# changelog's latest entry, as the build shows it (VERSION~unreleased for an
# entry marked UNRELEASED). The same commit gives the same bytes wherever
# and whenever it is made: git dates each file by the commit, and gzip
# records no name or time. Prints the tarball's path.
#
#   tools/source_tarball.sh [OUTPUT_DIR [COMMIT]]
set -euo pipefail
(($# <= 2)) || { echo "usage: $0 [OUTPUT_DIR [COMMIT]]" >&2; exit 2; }
output=${1:-.} commit=${2:-HEAD}
top=$(cd "$(dirname "$0")/.." && pwd)
first=$(git -C "$top" show "$commit:packaging/debian/changelog" | head -n 1)
pattern='^[a-z0-9.+-]+ \(([0-9]+\.[0-9]+\.[0-9]+)(-[0-9]+)?\) ([A-Za-z-]+);'
[[ $first =~ $pattern ]] || { echo "$0: the changelog begins with no entry: $first" >&2; exit 1; }
version=${BASH_REMATCH[1]}
[[ ${BASH_REMATCH[3]} != UNRELEASED ]] || version+="~unreleased"
name=golf-purchase-$version
mkdir -p "$output"
git -C "$top" archive --format=tar --prefix="$name/" "$commit" | gzip -9 -n >"$output/$name.tar.gz"
echo "$output/$name.tar.gz"
