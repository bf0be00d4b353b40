#!/bin/sh
# The release's check that it carries the source of every shipped file whose licence asks for
# it, on a small folder and release of the test's own: passes when the source package is there
# whole, and names the file and the reason when it is not, or when a file's licence is unknown
# or asks for a source the table does not name (a translation under the GPL, say).
#   check-sources.sh SOURCE WORK
set -eu
source=$1 work=$2
check=$source/cmake/check-sources.sh
table=$source/packaging/windows/licences.txt
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A Debian source package NAME, whole, in the release.
package() {
    echo "$1's source" >"$work/release/$1_1.0.orig.tar.xz"
    echo "Debian's changes" >"$work/release/$1_1.0-1.debian.tar.xz"
    {
        echo "Source: $1"
        echo "Checksums-Sha256:"
        for file in "$1_1.0.orig.tar.xz" "$1_1.0-1.debian.tar.xz"; do
            echo " $(sha256sum <"$work/release/$file" | cut -d' ' -f1) 1 $file"
        done
        echo "Files:"
    } >"$work/release/$1_1.0-1.dsc"
}

# A folder and a release that pass: a Qt library and a program with qpdf built in, their
# source packages carried whole.
make_case() {
    rm -rf "$work/folder" "$work/release"
    mkdir -p "$work/folder/translations" "$work/release"
    for file in vertebra.exe Qt6Core.dll libstdc++-6.dll translations/qtbase_ru.qm; do
        echo "$file" >"$work/folder/$file"
    done
    for name in qt6-base qpdf libjpeg-turbo zlib; do
        package $name
    done
    cp "$table" "$work/table.txt"
}

make_case
sh "$check" "$work/folder" "$work/table.txt" "$work/release" >"$work/out" ||
    { cat "$work/out"; fail "a release carrying Qt's source whole was refused"; }

# Each change made to a fresh case, with what the refusal must say.
refused() {
    change=$1 message=$2
    make_case
    (cd "$work" && eval "$change")
    if sh "$check" "$work/folder" "$work/table.txt" "$work/release" >"$work/out" 2>&1; then
        fail "passed: $change"
    fi
    grep -qF -- "$message" "$work/out" || { cat "$work/out"; fail "no '$message' for: $change"; }
}
refused "rm release/qt6-base_1.0.orig.tar.xz" \
    "Qt6Core.dll: its licence LGPL-3.0-only asks for its source, which the release does not carry whole: no qt6-base_1.0.orig.tar.xz"
refused "echo changed >>release/qt6-base_1.0-1.debian.tar.xz" \
    "Qt6Core.dll: its licence LGPL-3.0-only asks for its source, which the release does not carry whole: qt6-base_1.0-1.debian.tar.xz differs"
refused "rm release/qt6-base_1.0-1.dsc" "Qt6Core.dll: its licence LGPL-3.0-only asks for its source, which the release does not carry whole: no qt6-base_*.dsc"
refused "echo x >folder/unknown.dll" "unknown.dll: no licence is known for it"
refused "rm release/zlib_1.0.orig.tar.xz" \
    "vertebra.exe: the source of zlib, built into it, is not in the release whole: no zlib_1.0.orig.tar.xz"
refused "rm release/qpdf_1.0-1.dsc" \
    "vertebra.exe: the source of qpdf, built into it, is not in the release whole: no qpdf_*.dsc"
# Qt's own Russian translation, as the folder once shipped it: under the GPL, with its source
# package not in the release or not named at all.
refused "sed -i 's|^translations/qtbase_ru.qm .*|translations/qtbase_ru.qm GPL-3.0-only qt6-translations|' table.txt" \
    "translations/qtbase_ru.qm: its licence GPL-3.0-only asks for its source, which the release does not carry whole: no qt6-translations_*.dsc"
refused "sed -i 's|^translations/qtbase_ru.qm .*|translations/qtbase_ru.qm GPL-3.0-only -|' table.txt" \
    "translations/qtbase_ru.qm: its licence GPL-3.0-only asks for its source, and"

rm -rf "$work"
[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "sources: carried whole passes; a missing or changed source, a library's source missing, an unknown licence and an unnamed source are refused"
