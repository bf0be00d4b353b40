#!/bin/sh
# The Windows folder, zip and installer are the same bytes when built again from a copy of the
# source in another folder, at another time, with another time zone, umask and locale, with the
# same Qt and qpdf kits and the same user's guide as PDF (the native build's).
#   check-rebuild.sh SOURCE KIT QPDF_KIT BUILT NAME WORK GUIDE_PDF
# BUILT is the build folder whose windows-package NAME (NAME/, NAME.zip, NAME.msi) is compared;
# WORK receives the copy.
set -eu
source=$1 kit=$2 qpdf_kit=$3 built=$4 name=$5 work=$6 guide=$7

rm -rf "$work"
mkdir -p "$work/source"
# The source as it stands, committed or not, with its history: the build's time is the commit's.
(cd "$source" && git ls-files -z --cached --others --exclude-standard |
    tar --null --ignore-failed-read -T - -cf -) | tar -C "$work/source" -xf -
cp -a "$source/.git" "$work/source/.git"

(
    cd "$work/source"
    umask 077
    TZ=Pacific/Kiritimati LC_ALL=C
    export TZ LC_ALL
    cmake --preset windows -B "$work/source/build/windows" -DVERTEBRA_TESTS=OFF \
        -DCMAKE_PREFIX_PATH="$kit;$qpdf_kit" -DVERTEBRA_GUIDE_PDF="$guide" >"$work/configure.log" 2>&1 ||
        { cat "$work/configure.log"; exit 1; }
    # At a lower priority: the tests under Wine that run beside it keep their pace.
    nice -n 10 cmake --build "$work/source/build/windows" -j 2 --target windows-package \
        >"$work/build.log" 2>&1 ||
        { tail -n 40 "$work/build.log"; exit 1; }
)

again=$work/source/build/windows
status=0
count=0
for file in "$name.zip" "$name.msi"; do
    count=$((count + 1))
    sha256sum "$built/$file" "$again/$file" | sed "s|$built/||; s|$again/|again: |"
    cmp "$built/$file" "$again/$file" || status=1
done
folder=$name
files=$(cd "$built/$folder" && find . -type f | LC_ALL=C sort)
[ "$files" = "$(cd "$again/$folder" && find . -type f | LC_ALL=C sort)" ] ||
    { echo "the two folders hold different files"; status=1; }
for file in $files; do
    count=$((count + 1))
    cmp "$built/$folder/$file" "$again/$folder/$file" || status=1
    [ "$file" = ./vertebra.exe ] && sha256sum "$built/$folder/$file" | sed "s|$built/||"
done
[ "$status" = 0 ] || { echo "the rebuild differs (diffoscope explains how)"; exit 1; }
rm -rf "$work"
echo "rebuilt identically: $count files"
