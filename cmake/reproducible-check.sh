#!/bin/sh
# make reproducible-check: confirms that a release rebuilds byte for byte. Two clones of the
# commit checked out here are released one after the other, in different folders, with different
# time zones, umasks and locales, the second with a Qt kit for Windows built anew in a folder of
# its own (about 20 minutes more); then every file of the two releases (the packages, the
# checkers' digests, the source archives, SHA256SUMS) and of their Windows folders are compared.
#   reproducible-check.sh WORK
# SECOND_KIT_CACHE=DIR gives the second release a Qt kit cache built independently elsewhere (on
# another machine, or in a fresh system root) instead of building one here: the kit found there
# is copied in and used as it is, and must be complete.
set -eu
work=$1
source=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$source" rev-parse HEAD)
say() { echo "reproducible-check: $*" >&2; }

rm -rf "$work"
mkdir -p "$work"
for name in first second; do
    git clone -q "$source" "$work/$name"
    git -C "$work/$name" checkout -q --detach "$commit"
done
if [ -n "$(git -C "$source" status --porcelain --untracked-files=no)" ]; then
    say "note: the work tree has changes that are not committed; the commit $commit is checked"
fi

if [ -n "${SECOND_KIT_CACHE:-}" ]; then
    ls "$SECOND_KIT_CACHE"/qt-*/.complete >/dev/null 2>&1 ||
        { say "SECOND_KIT_CACHE=$SECOND_KIT_CACHE holds no complete Qt kit"; exit 1; }
fi

say "first release, with the machine's Qt kit"
(cd "$work/first" && umask 022 && TZ=Europe/Moscow LC_ALL=C.UTF-8 \
    make release BUILD="$work/first/out")
if [ -n "${SECOND_KIT_CACHE:-}" ]; then
    cp -a "$SECOND_KIT_CACHE" "$work/second-kit"
    say "second release, with the Qt kit built independently in $SECOND_KIT_CACHE"
else
    say "second release, with a Qt kit of its own in $work/second-kit"
fi
(cd "$work/second" && umask 077 && TZ=America/Lima LC_ALL=C \
    VERTEBRA_CACHE="$work/second-kit" make release BUILD="$work/second/out")

first=$work/first/out
second=$work/second/out
differ=0
compared=0
compare() {
    compared=$((compared + 1))
    if ! cmp -s "$1" "$2"; then
        echo "DIFFERS: ${1#"$first"/}"
        differ=$((differ + 1))
    fi
}
for file in "$first"/release/*; do
    compare "$file" "$second/release/$(basename "$file")"
done
folder=$(cd "$first/release-build/windows" && ls -d vertebra-*-windows-x64)
(cd "$first/release-build/windows/$folder" && find . -type f | LC_ALL=C sort) >"$work/first.list"
(cd "$second/release-build/windows/$folder" && find . -type f | LC_ALL=C sort) >"$work/second.list"
if ! cmp -s "$work/first.list" "$work/second.list"; then
    echo "DIFFERS: the Windows folders hold different files"
    diff "$work/first.list" "$work/second.list" || true
    differ=$((differ + 1))
fi
while read -r file; do
    compare "$first/release-build/windows/$folder/$file" "$second/release-build/windows/$folder/$file"
done <"$work/first.list"

echo "first:"
cat "$first/release/SHA256SUMS"
echo "second:"
cat "$second/release/SHA256SUMS"
if [ "$differ" -ne 0 ]; then
    say "$differ of $compared files differ (diffoscope explains a difference)"
    exit 1
fi
say "identical: all $compared files (every file of the release and of the Windows folder) of commit $commit"
