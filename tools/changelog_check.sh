#!/usr/bin/env bash
# Fails a tree whose changes since the newest release are not under an
# entry of the changelog marked UNRELEASED, so that no two trees build as
# the same release: either the latest entry is unreleased, and of a later
# version than the release before it, or the tree is the one that its
# release was made from, the commit that last changed an entry's heading.
#
#   tools/changelog_check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
changelog=packaging/debian/changelog
field() { dpkg-parsechangelog -l "$changelog" "$@"; }
version=$(field -S Version)
if [[ $(field -S Distribution) == UNRELEASED ]]; then
  released=$(field --offset 1 --count 1 -S Version)
  # Upstream's versions, without Debian's revisions.
  if [[ -n $released ]] && ! dpkg --compare-versions "${version%-*}" gt "${released%-*}"; then
    echo "$changelog: the unreleased $version is no later a version than the release $released"
    exit 1
  fi
  echo "the changes since ${released:-the start} are under the unreleased $version"
  exit 0
fi
release=$(git log -1 --format=%H -G'^golf-purchase \(' -- "$changelog")
if ! git diff --quiet "$release" -- .; then
  git diff --stat "$release" -- .
  echo "the tree has changed since $version was released in ${release:0:12}: put the changes"
  echo "under a new entry of $changelog marked UNRELEASED, with the next version (dch -i)"
  exit 1
fi
echo "the tree is that of the release $version"
