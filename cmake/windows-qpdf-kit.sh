#!/bin/sh
# Builds qpdf for Windows, which the Windows programs read saved appendices with: static
# libraries of qpdf, libjpeg-turbo and zlib, from Debian's own source packages, cross-built
# with mingw-w64.
#
#   windows-qpdf-kit.sh build   builds the kit unless it is there already, then prints its folder
#   windows-qpdf-kit.sh path    prints the kit's folder, built or not
#
# Like the Qt kit (windows-qt-kit.sh) it goes into the cache folder shared by every clone,
# named by a digest of its recipe, counts only once complete, and keeps the source it was built
# from (source/) and the licence and notice files of each library (notices/<library>/), for
# those who receive the programs.
set -eu

# The exact sources: apt checks them against the archive's signed index, and this recipe once
# more against these hashes.
SOURCES="
zlib=1:1.2.13.dfsg-1 libjpeg-turbo=1:2.1.5-2 qpdf=11.3.0-1+deb12u1"
PINNED="
cdb2433c2f7101345c1ffa14efb943787c675b86354691a32490845fe4bc9237  libjpeg-turbo_2.1.5-2.debian.tar.xz
d718ead0dfbcbc8523665c02a7f7152e31039ded641d022868722623bb3b486d  libjpeg-turbo_2.1.5-2.dsc
254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c  libjpeg-turbo_2.1.5.orig.tar.gz
e7e1baa90d9d90ab651df0951b1c0bdbfcad8831afe279a2d8990a6149ce8523  qpdf_11.3.0-1+deb12u1.debian.tar.xz
ecc031498331265c118c477eb88dab969ece147f4a9f9b0a616cb217df58fddb  qpdf_11.3.0-1+deb12u1.dsc
547cee67de77b5c4ef4917e57d2db9c848cfe3aa950361f68d36367a3a03936e  qpdf_11.3.0.orig.tar.gz
6e2865ed389e9fcb233d2536f1339aff48059c31a46bc5243be05e46c4a2f40a  qpdf_11.3.0.orig.tar.gz.asc
f66cf3d4f2d7defcd4d1fd1fb0a11ee39f1e01b42ec7d059c9dc5c1695133c44  zlib_1.2.13.dfsg-1.debian.tar.xz
3fa1e6b2fc525062aa88207dda52fed8e045373c809d362fe8a2bfbf7cf515a8  zlib_1.2.13.dfsg-1.dsc
71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1  zlib_1.2.13.dfsg.orig.tar.bz2"

TOOLCHAIN_OPTIONS="
-DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64
-DCMAKE_C_COMPILER=x86_64-w64-mingw32-gcc-posix -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++-posix
-DCMAKE_RC_COMPILER=x86_64-w64-mingw32-windres -DCMAKE_FIND_ROOT_PATH=/usr/x86_64-w64-mingw32
-DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
-DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_BUILD_TYPE=Release"
# Static libraries only; no SIMD (it would need an assembler), no tools or examples; qpdf's
# own cryptography, so that it needs no other library.
JPEG_OPTIONS="-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
-DWITH_JAVA=OFF"
QPDF_OPTIONS="-DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DUSE_IMPLICIT_CRYPTO=OFF
-DREQUIRE_CRYPTO_NATIVE=ON -DBUILD_DOC=OFF -DINSTALL_EXAMPLES=OFF -DINSTALL_PKGCONFIG=OFF"
REPRODUCIBLE_FLAGS="-ffile-prefix-map=WORK=/qpdf-kit"
KIT_LAYOUT="include, lib, lib/cmake/qpdf, source, notices/zlib, notices/libjpeg-turbo, notices/qpdf"

say() { echo "windows-qpdf-kit: $*" >&2; }
fail() { say "$*"; exit 1; }
# shellcheck source=cmake/debian-source.sh
. "$(dirname "$0")/debian-source.sh"

# The whole script is read before it runs: a recipe edited while a kit builds cannot derail it.
main() {
    cache=${VERTEBRA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vertebra}
    compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null || echo none)
    digest=$(printf '%s\n' "$SOURCES" "$PINNED" "$TOOLCHAIN_OPTIONS" "$JPEG_OPTIONS" \
        "$QPDF_OPTIONS" "$REPRODUCIBLE_FLAGS" "$compiler" "$KIT_LAYOUT" | sha256sum | cut -c1-12)
    kit=$cache/qpdf-11.3.0-mingw-w64-$digest

    case "${1:-}" in
        path) echo "$kit"; return 0 ;;
        build) ;;
        *) echo "usage: windows-qpdf-kit.sh build|path" >&2; exit 2 ;;
    esac
    [ -f "$kit/.complete" ] && { echo "$kit"; return 0; }
    [ "$compiler" != none ] || fail "mingw-w64's x86_64-w64-mingw32-g++-posix is not installed"

    mkdir -p "$cache"
    exec 9>"$cache/qpdf-kit.lock"
    if ! flock -n 9; then
        say "another build of the kit is running; waiting for it"
        flock 9
    fi
    [ -f "$kit/.complete" ] && { echo "$kit"; return 0; }

    work=$cache/qpdf-kit-work
    umask 022
    rm -rf "$work" "$kit"
    mkdir -p "$work/source"
    trap 'rm -rf "$kit"; say "failed: no kit was installed (logs in $work)"' EXIT
    trap 'exit 130' INT TERM HUP
    start=$(date +%s)

    say "downloading Debian's source of zlib, libjpeg-turbo and qpdf"
    # shellcheck disable=SC2086
    debian_source "$work" "$work/source" $SOURCES || fail "the sources could not be downloaded"
    echo "$PINNED" | grep . >"$work/source/SHA256SUMS"
    (cd "$work/source" && sha256sum --quiet -c SHA256SUMS) >&2 ||
        fail "the downloaded source is not the one this recipe was written for: not installed"
    rm "$work/source/SHA256SUMS"
    for dsc in "$work"/source/*.dsc; do
        dpkg-source --no-check -x "$dsc" "$work/$(basename "$dsc" | cut -d_ -f1)" \
            >>"$work/unpack.log" 2>&1 || { cat "$work/unpack.log" >&2; fail "$dsc could not be unpacked"; }
    done
    flags=$(echo "$REPRODUCIBLE_FLAGS" | sed "s|WORK|$work|g")

    say "building zlib"
    export SOURCE_DATE_EPOCH
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/zlib/debian/changelog" -STimestamp)
    # shellcheck disable=SC2086
    step zlib cmake -S "$work/zlib" -B "$work/zlib-build" -G Ninja $TOOLCHAIN_OPTIONS \
        -DCMAKE_C_FLAGS="$flags"
    step zlib ninja -C "$work/zlib-build" zlibstatic
    mkdir -p "$kit/include" "$kit/lib"
    cp "$work/zlib/zlib.h" "$work/zlib-build/zconf.h" "$kit/include/"
    cp "$work/zlib-build/libzlibstatic.a" "$kit/lib/libz.a"

    say "building libjpeg-turbo"
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/libjpeg-turbo/debian/changelog" -STimestamp)
    # shellcheck disable=SC2086
    step libjpeg-turbo cmake -S "$work/libjpeg-turbo" -B "$work/jpeg-build" -G Ninja \
        $TOOLCHAIN_OPTIONS $JPEG_OPTIONS -DCMAKE_INSTALL_PREFIX="$kit" -DCMAKE_C_FLAGS="$flags"
    step libjpeg-turbo ninja -C "$work/jpeg-build" jpeg-static
    cp "$work/libjpeg-turbo/jpeglib.h" "$work/libjpeg-turbo/jmorecfg.h" \
        "$work/libjpeg-turbo/jerror.h" "$work/jpeg-build/jconfig.h" "$kit/include/"
    cp "$work/jpeg-build/libjpeg.a" "$kit/lib/libjpeg.a"

    say "building qpdf (the longest part: a few minutes on 2 cores)"
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/qpdf/debian/changelog" -STimestamp)
    # pkg-config would name the host's libraries: qpdf is given the kit's. Its configuration
    # checks link "Advapi32", as Windows' case-blind names allow; mingw-w64 has libadvapi32.a.
    mkdir -p "$work/names"
    ln -s /usr/x86_64-w64-mingw32/lib/libadvapi32.a "$work/names/libAdvapi32.a"
    # shellcheck disable=SC2086
    PKG_CONFIG_LIBDIR=/nonexistent step qpdf cmake -S "$work/qpdf" -B "$work/qpdf-build" -G Ninja \
        $TOOLCHAIN_OPTIONS $QPDF_OPTIONS -DCMAKE_INSTALL_PREFIX="$kit" \
        -DCMAKE_EXE_LINKER_FLAGS="-L$work/names" \
        -DZLIB_H_PATH="$kit/include" -DZLIB_LIB_PATH="$kit/lib/libz.a" \
        -DLIBJPEG_H_PATH="$kit/include" -DLIBJPEG_LIB_PATH="$kit/lib/libjpeg.a" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
    step qpdf ninja -C "$work/qpdf-build" libqpdf
    for component in dev Unspecified; do
        step qpdf cmake --install "$work/qpdf-build" --component "$component"
    done

    say "recording the source and the notices"
    cp -r "$work/source" "$kit/source"
    mkdir -p "$kit/notices/zlib" "$kit/notices/libjpeg-turbo" "$kit/notices/qpdf"
    cp "$work/zlib/LICENSE" "$work/zlib/README" "$work/zlib/debian/copyright" "$kit/notices/zlib/"
    cp "$work/libjpeg-turbo/LICENSE.md" "$work/libjpeg-turbo/README.ijg" \
        "$work/libjpeg-turbo/debian/copyright" "$kit/notices/libjpeg-turbo/"
    cp "$work/qpdf/LICENSE.txt" "$work/qpdf/NOTICE.md" "$work/qpdf/debian/copyright" \
        "$kit/notices/qpdf/"
    echo "qpdf 11.3.0, libjpeg-turbo 2.1.5 and zlib 1.2.13 for Windows (x86_64, mingw-w64)" \
        >"$kit/.complete"
    trap - EXIT INT TERM HUP
    rm -rf "$work"
    say "built in $(( ($(date +%s) - start) / 60 )) minutes: $kit"
    echo "$kit"
}

# Runs a build step of LIBRARY with its output in the work folder's log; shows its end on failure.
step() {
    _library=$1
    shift
    "$@" >>"$work/$_library.log" 2>&1 || { tail -n 40 "$work/$_library.log" >&2; fail "building $_library failed: $*"; }
}

main "$@"
exit 0
