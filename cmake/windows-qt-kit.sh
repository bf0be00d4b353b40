#!/bin/sh
# Builds the Qt kit for Windows that the Windows program is built with: Qt's Core, Gui, Widgets,
# PrintSupport and Test, with the Windows platform plugin and styles, from Debian's own qt6-base
# source, cross-built with mingw-w64 and Debian's Qt tools of the same release as host tools.
#
#   windows-qt-kit.sh build   builds the kit unless it is there already, then prints its folder
#   windows-qt-kit.sh path    prints the kit's folder, built or not
#
# The kit goes into a cache folder outside the checkout, shared by every clone and build folder
# on the machine: $VERTEBRA_CACHE, by default ${XDG_CACHE_HOME:-~/.cache}/vertebra. Its name
# carries the Qt version and a digest of the recipe (the source, the options, the compiler), so
# that a changed recipe builds a new kit and an unchanged one is reused. A kit counts only once
# its last step has marked it complete; a failed or interrupted download or build removes what
# it installed.
set -eu

# The source is the qt6-base of the version the host's Qt tools (qt6-base-dev) have, since the
# two must be one release: a Debian update of qt6-base moves both. apt fetches it and checks it
# against the archive's signed index. The versions this recipe was written for are checked once
# more against the hashes below; another version is built on apt's check alone.
PINNED_SOURCES="
6.4.2+dfsg-10 1b4b5c8610a553d4211fa81e268b1a3b0a6339ae5444fdb7e60d7616da651970 qt6-base_6.4.2+dfsg-10.dsc
6.4.2+dfsg-10 4f14b89a9463a540fd84a6718b8519a2297119b454ef547721015a9e9019ae9e qt6-base_6.4.2+dfsg.orig.tar.xz
6.4.2+dfsg-10 d1a2621b1acb1606db7274ccdb96654564cea04af836c5b86da94e150714d16c qt6-base_6.4.2+dfsg-10.debian.tar.xz"

# Only what the program uses. OpenGL off needs its dynamic variant off too, and tablet input is
# off: the Windows plugin's tablet support needs headers Debian's source leaves out.
CONFIGURE_OPTIONS="
-DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64
-DCMAKE_C_COMPILER=x86_64-w64-mingw32-gcc-posix -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++-posix
-DCMAKE_RC_COMPILER=x86_64-w64-mingw32-windres -DCMAKE_FIND_ROOT_PATH=/usr/x86_64-w64-mingw32
-DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
-DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
-DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF
-DFEATURE_xml=OFF -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF
-DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF -DFEATURE_zstd=OFF
-DFEATURE_freetype=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
-DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF -DFEATURE_textodfwriter=OFF
-DFEATURE_androiddeployqt=OFF -DFEATURE_mdiarea=OFF -DFEATURE_dial=OFF -DFEATURE_lcdnumber=OFF
-DFEATURE_wizard=OFF -DFEATURE_keysequenceedit=OFF -DFEATURE_undoview=OFF
-DFEATURE_columnview=OFF -DFEATURE_splashscreen=OFF
-DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF
-DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF"

# Kits built in different folders and at different times give the same libraries: the build
# folder's path is mapped away from what the compiler writes (WORK stands for it), and the build
# takes its one time (rcc's file times, the link time stamp) from the source's changelog.
REPRODUCIBLE_FLAGS="-ffile-prefix-map=WORK=/qt-kit"

# What the programs ship of the kit, as the kit's build names it: for these the kit keeps a list
# of every file of Qt's source compiled or included into them (notices/used-files.txt), with
# the attribution files and licence texts that Qt's source carries (notices/qtbase/...), so that
# their notices are made from what was built; and it keeps the source it was built from, as it
# was fetched and verified (source/), for those who receive the libraries.
SHIPPED_TARGETS="bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6PrintSupport.dll
plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll"
# What a kit holds besides Qt, so that a kit of an older recipe is not taken for one of this.
KIT_LAYOUT="source, notices/used-files.txt, notices/qtbase"

say() { echo "windows-qt-kit: $*" >&2; }
# shellcheck source=cmake/debian-source.sh
. "$(dirname "$0")/debian-source.sh"
fail() { say "$*"; exit 1; }

# The whole script is read before it runs: a recipe edited while a kit builds cannot derail it.
main() {
    cache=${VERTEBRA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vertebra}
    compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null || echo none)
    SOURCE_VERSION=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null || true)
    upstream=${SOURCE_VERSION#*:}
    QT_VERSION=${upstream%%[+-]*}
    pinned=$(echo "$PINNED_SOURCES" | awk -v v="$SOURCE_VERSION" '$1 == v { print $2 "  " $3 }')
    digest=$(printf '%s\n' "$SOURCE_VERSION" "$pinned" "$CONFIGURE_OPTIONS" "$REPRODUCIBLE_FLAGS" \
        "$compiler" "$SHIPPED_TARGETS" "$KIT_LAYOUT" | sha256sum | cut -c1-12)
    kit=$cache/qt-${QT_VERSION:-none}-mingw-w64-$digest

    case "${1:-}" in
        path) echo "$kit"; return 0 ;;
        build) ;;
        *) echo "usage: windows-qt-kit.sh build|path" >&2; exit 2 ;;
    esac
    [ -f "$kit/.complete" ] && { echo "$kit"; return 0; }

    [ -n "$SOURCE_VERSION" ] ||
        fail "the host's Qt tools (qt6-base-dev) are not installed: the kit is built from the source of their version, with them as its tools"
    [ "$compiler" != none ] || fail "mingw-w64's x86_64-w64-mingw32-g++-posix is not installed"

    mkdir -p "$cache"
    # One build at a time on the machine; whoever waits finds the kit built.
    exec 9>"$cache/qt-kit.lock"
    if ! flock -n 9; then
        say "another build of the kit is running; waiting for it"
        flock 9
    fi
    [ -f "$kit/.complete" ] && { echo "$kit"; return 0; }

    work=$cache/qt-kit-work
    umask 022
    rm -rf "$work" "$kit"
    mkdir -p "$work/source"
    trap 'rm -rf "$kit"; say "failed: no kit was installed (logs in $work)"' EXIT
    trap 'exit 130' INT TERM HUP  # so that an interrupted build cleans up too

    download
    configure
    build
    record
    echo "Qt $QT_VERSION for Windows (x86_64, mingw-w64) from Debian's qt6-base $SOURCE_VERSION" \
        >"$kit/.complete"
    trap - EXIT INT TERM HUP
    rm -rf "$work"
    say "built in $(( ($(date +%s) - start) / 60 )) minutes: $kit"
    echo "$kit"
}

download() {
    say "downloading Debian's qt6-base $SOURCE_VERSION source, the version of the host's Qt tools"
    debian_source "$work" "$work/source" "qt6-base=$SOURCE_VERSION" || fail "the source of qt6-base $SOURCE_VERSION could not be downloaded or did not match the archive's signed index; if the archive has a newer qt6-base, upgrade the host's Qt first (apt-get install --only-upgrade qt6-base-dev)"
    if [ -n "$pinned" ]; then
        echo "$pinned" >"$work/source/SHA256SUMS"
        (cd "$work/source" && sha256sum --quiet -c SHA256SUMS) >&2 ||
            fail "the downloaded source is not the one this recipe was written for: not installed"
    fi
    dpkg-source --no-check -x "$work/source/qt6-base_${SOURCE_VERSION#*:}.dsc" "$work/qtbase" \
        >"$work/unpack.log" 2>&1 || { cat "$work/unpack.log" >&2; fail "the source could not be unpacked"; }
}

configure() {
    say "configuring"
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/qtbase/debian/changelog" -STimestamp) ||
        fail "the source's changelog has no date"
    export SOURCE_DATE_EPOCH
    flags=$(echo "$REPRODUCIBLE_FLAGS" | sed "s|WORK|$work|g")
    # shellcheck disable=SC2086
    cmake -S "$work/qtbase" -B "$work/build" -G Ninja $CONFIGURE_OPTIONS -DCMAKE_INSTALL_PREFIX="$kit" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log" >&2; fail "configuring Qt failed"; }
}

# The build takes long on few cores: its progress every 5 %, the whole log in a file.
build() {
    steps=$(ninja -C "$work/build" -n | grep -c '^\[' || true)
    say "building $steps steps (30 to 45 minutes on 2 cores); the log: $work/build.log"
    start=$(date +%s)
    { ninja -C "$work/build" 2>&1; echo $? >"$work/build.status"; } | tee "$work/build.log" | awk '
        /^\[[0-9]+\/[0-9]+\]/ {
            split(substr($1, 2), n, "/"); p = int(100 * n[1] / n[2])
            if (p >= next_p) {
                printf "windows-qt-kit: %3d %% (%d of %d steps)\n", p, n[1], n[2] > "/dev/stderr"
                next_p = p - p % 5 + 5
            }
        }'
    if [ "$(cat "$work/build.status")" != 0 ]; then
        grep -A 12 '^FAILED:' "$work/build.log" | head -n 40 >&2
        fail "building Qt failed"
    fi
    say "installing"
    cmake --install "$work/build" >"$work/install.log" 2>&1 ||
        { tail -n 40 "$work/install.log" >&2; fail "installing Qt failed"; }
}

record() {
    say "recording the source and what the shipped libraries are made of"
    mkdir -p "$kit/source" "$kit/notices/qtbase"
    cp "$work"/source/qt6-base_* "$kit/source/"
    # shellcheck disable=SC2086
    ninja -C "$work/build" -t inputs $SHIPPED_TARGETS >"$work/inputs.txt" ||
        fail "the build does not know the shipped libraries: $SHIPPED_TARGETS"
    grep -E '\.(obj|o)$' "$work/inputs.txt" | (cd "$work/build" && xargs ninja -t deps) \
        >"$work/deps.txt" || fail "the build's dependency log cannot be read"
    { cat "$work/inputs.txt"; sed -n 's/^    //p' "$work/deps.txt"; } |
        (cd "$work/build" && xargs realpath -m --relative-to="$work/qtbase" --) |
        grep -v '^\.\./' | LC_ALL=C sort -u >"$kit/notices/used-files.txt"
    for sure in src/corelib/kernel/qobject.cpp src/gui/painting/qbrush.cpp \
        src/widgets/kernel/qwidget.cpp src/plugins/platforms/windows/qwindowsintegration.cpp; do
        grep -qx "$sure" "$kit/notices/used-files.txt" ||
            fail "the list of what the shipped libraries are made of lacks $sure"
    done
    (cd "$work/qtbase" && find . \( -path ./tests -o -path ./examples \) -prune -o \
        \( -name qt_attribution.json -o -iname '*licen[cs]e*' -o -iname '*copying*' \
        -o -path './LICENSES/*' \) -type f \
        -print | LC_ALL=C sort | tar -cf - -T -) | tar -C "$kit/notices/qtbase" -xf - ||
        fail "the attribution files could not be kept"
}

main "$@"
exit 0
