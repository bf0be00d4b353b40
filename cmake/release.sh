#!/bin/sh
# make release: the Debian package, the Windows folder's zip and the installer, the digests of
# the installation check's programs in them (vertebra-grade.sha256: the one file of an
# installation that its file list cannot cover, since it holds the list's digest), the source
# they correspond to (this commit's, vertebra-<version>-source.tar.gz, and the Debian source
# packages that the Qt kit and the qpdf kit were built from, as they were fetched and verified),
# and SHA256SUMS listing them all, in BUILD/release; built in BUILD/release-build from this
# source, which must be a git checkout without uncommitted changes, so that the source archive is
# what was built.
#   release.sh BUILD KIT QPDF_KIT [SIGN_PKCS12 SIGN_PASSWORD_FILE]
#
# Every build of one commit gives the same bytes, wherever, whenever and by whomever it runs: the
# build fixes its own umask, time zone and locale, and takes its one time from the commit
# (cmake/SourceDateEpoch.cmake). Signing, when a certificate is given, signs vertebra.exe,
# vertebra-grade.exe and the installer before the zip and the installer are made of them; its
# time is the commit's too, so one key gives the same signed files. Anything that fails leaves
# no release at all: BUILD/release is made whole at the end or not at all.
set -eu
umask 022
TZ=UTC LC_ALL=C.UTF-8
export TZ LC_ALL
unset SOURCE_DATE_EPOCH

say() { echo "release: $*" >&2; }
fail() { say "$*"; exit 1; }
absolute() { case "$1" in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }

[ $# -eq 3 ] || [ $# -eq 5 ] ||
    fail "usage: release.sh BUILD KIT QPDF_KIT [SIGN_PKCS12 SIGN_PASSWORD_FILE]"
build=$(absolute "$1")
kit=$2
qpdf_kit=$3
pkcs12=${4:-}
password=${5:-}
source=$(cd "$(dirname "$0")/.." && pwd -P)
release=$build/release

# An old release is not left to be taken for this one.
rm -rf "$release" "$release.partial"

if [ -n "$pkcs12$password" ]; then
    [ -n "$pkcs12" ] && [ -n "$password" ] ||
        fail "signing needs both SIGN_PKCS12=FILE (the certificate and key, PKCS#12) and SIGN_PASSWORD_FILE=FILE (its password)"
    pkcs12=$(absolute "$pkcs12")
    password=$(absolute "$password")
    [ -f "$pkcs12" ] || fail "the certificate $pkcs12 does not exist or is not a file"
    [ -r "$pkcs12" ] || fail "the certificate $pkcs12 cannot be read"
    [ -f "$password" ] || fail "the password file $password does not exist or is not a file"
    [ -r "$password" ] || fail "the password file $password cannot be read"
    command -v osslsigncode >/dev/null || fail "signing needs osslsigncode, which is not installed"
    # An older PKCS#12 file needs OpenSSL's legacy ciphers; osslsigncode reads such files too.
    if ! why=$(openssl pkcs12 -in "$pkcs12" -passin "file:$password" -nokeys -noout 2>&1) &&
        ! openssl pkcs12 -legacy -in "$pkcs12" -passin "file:$password" -nokeys -noout \
            >/dev/null 2>&1; then
        fail "the certificate $pkcs12 cannot be opened with the password in $password (a wrong password, or not a PKCS#12 file): $why"
    fi
fi

[ -f "$kit/.complete" ] || fail "the Qt kit for Windows is not built: $kit"
ls "$kit"/source/qt6-base_*.dsc >/dev/null 2>&1 ||
    fail "the Qt kit $kit keeps no source package: build it again with cmake/windows-qt-kit.sh"
[ -f "$qpdf_kit/.complete" ] || fail "the qpdf kit for Windows is not built: $qpdf_kit"
ls "$qpdf_kit"/source/qpdf_*.dsc >/dev/null 2>&1 ||
    fail "the qpdf kit $qpdf_kit keeps no source package: build it again with cmake/windows-qpdf-kit.sh"
[ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$source" ] &&
    git -C "$source" rev-parse --verify -q HEAD >/dev/null 2>&1 ||
    fail "$source is not a git checkout: a release holds the source archive of the commit it is built from"
[ -z "$(git -C "$source" status --porcelain --untracked-files=no)" ] ||
    fail "$source has uncommitted changes: a release is built from a commit, so that its source archive is what was built"

trap 'rm -rf "$release.partial"; say "failed: no release was made in $release"' EXIT

linux=$build/release-build/linux
windows=$build/release-build/windows
say "the Debian package, in $linux"
cmake -S "$source" --preset default -B "$linux" -DVERTEBRA_TESTS=OFF -DVERTEBRA_BENCH=OFF \
    -DVERTEBRA_WERROR=OFF >/dev/null
cmake --build "$linux" -j "$(nproc)"
rm -f "$linux"/vertebra_*.deb
(cd "$linux" && cpack --config CPackConfig.cmake)

say "the Windows folder, zip and installer, in $windows"
cmake -S "$source" --preset windows -B "$windows" -DVERTEBRA_TESTS=OFF -DVERTEBRA_WERROR=OFF \
    -DCMAKE_PREFIX_PATH="$kit;$qpdf_kit" -DVERTEBRA_GUIDE_PDF="$linux/docs/user-guide.ru.pdf" >/dev/null
rm -f "$windows"/vertebra-*-windows-x64.zip "$windows"/vertebra-*-windows-x64.msi
VERTEBRA_SIGN_PKCS12=$pkcs12 VERTEBRA_SIGN_PASSWORD_FILE=$password \
    cmake --build "$windows" -j "$(nproc)" --target windows-package

mkdir -p "$release.partial"
cp "$linux"/vertebra_*.deb "$windows"/vertebra-*-windows-x64.zip \
    "$windows"/vertebra-*-windows-x64.msi "$release.partial"/
# Each checker as its installation holds it, named by its place there.
{
    for deb in "$linux"/vertebra_*.deb; do
        dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/bin/vertebra-grade >"$build/checker" &&
            [ -s "$build/checker" ] || fail "the installation check's program is not in $deb"
        digest=$(sha256sum <"$build/checker")
        rm -f "$build/checker"
        echo "${digest%% *}  usr/bin/vertebra-grade"
    done
    for exe in "$windows"/vertebra-*-windows-x64/vertebra-grade.exe; do
        digest=$(sha256sum <"$exe") || fail "the installation check's program is not in $exe"
        echo "${digest%% *}  vertebra-grade.exe"
    done
} >"$release.partial/vertebra-grade.sha256"
# The source: the commit's files as git keeps them (its time, no owners), compressed without a
# name or time; Qt's, qpdf's, libjpeg-turbo's and zlib's as the kits fetched them.
zip=$(basename "$windows"/vertebra-*-windows-x64.zip)
version=${zip#vertebra-}
version=${version%-windows-x64.zip}
git -C "$source" archive --format=tar --prefix="vertebra-$version/" HEAD |
    gzip -n -9 >"$release.partial/vertebra-$version-source.tar.gz" ||
    fail "the source archive could not be made"
cp "$kit"/source/qt6-base_* "$qpdf_kit"/source/* "$release.partial/"
# Every shipped file whose licence asks for its source has it here.
sh "$source/cmake/check-sources.sh" "$windows/vertebra-$version-windows-x64" \
    "$source/packaging/windows/licences.txt" "$release.partial" >&2 ||
    fail "the release would ship a file without the source its licence asks for"
(cd "$release.partial" && sha256sum -- * > SHA256SUMS)
mv "$release.partial" "$release"
trap - EXIT
say "made $release:"
cat "$release/SHA256SUMS"
