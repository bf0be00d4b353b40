#!/bin/sh
# Checks the Debian package: its dependencies, its files, the desktop entry and the metainfo,
# the manual pages, and that the installed program starts (offscreen) to its first window and
# ends on Esc with 0.
#   check-package.sh BUILD_DIR ESCAPE_HOOK.so
set -eu
build=$1
hook=$2
deb=$(ls "$build"/vertebra_*.deb | head -n 1)
root="$build/package-root"
rm -rf "$root"
mkdir -p "$root"
dpkg-deb -x "$deb" "$root"   # a clean root folder of its own

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6printsupport6 libcups2 qt6-qpa-plugins \
              fonts-liberation2 qt6-translations-l10n; do
    echo "$depends" | grep -q "$needed" || { echo "Depends lacks $needed: $depends" >&2; exit 1; }
done
# The window is built by the program's own reader: no designer library.
if echo "$depends" | grep -q uitools; then echo "Depends names UiTools: $depends" >&2; exit 1; fi

for file in usr/bin/vertebra usr/bin/vertebra-grade usr/lib/vertebra/modules/libvertebra-study-report.so \
            usr/share/applications/org.vertebra.Vertebra.desktop \
            usr/share/metainfo/org.vertebra.Vertebra.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/org.vertebra.Vertebra.svg \
            usr/share/doc/vertebra/copyright usr/share/doc/vertebra/changelog.gz \
            usr/share/doc/vertebra/user-guide.ru.md usr/share/doc/vertebra/user-guide.ru.pdf; do
    [ -e "$root/$file" ] || { echo "the package lacks $file" >&2; exit 1; }
done
for size in 16 22 24 32 48 64 128 256; do
    [ -e "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.vertebra.Vertebra.png" ] ||
        { echo "the package lacks the ${size}x${size} icon" >&2; exit 1; }
done

# The guide's pictures, drawn at build time.
for picture in window page check-page; do
    file="$root/usr/share/doc/vertebra/images/$picture.png"
    [ "$(head -c 4 "$file" | tail -c 3)" = PNG ] || { echo "$file is not a PNG picture" >&2; exit 1; }
done

# Each manual page renders without a single warning from man or groff.
for page in man1/vertebra.1.gz man1/vertebra-grade.1.gz ru/man1/vertebra.1.gz ru/man1/vertebra-grade.1.gz; do
    file="$root/usr/share/man/$page"
    [ -e "$file" ] || { echo "the package lacks usr/share/man/$page" >&2; exit 1; }
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null) ||
        { echo "man cannot render $page: $warnings" >&2; exit 1; }
    [ -z "$warnings" ] || { echo "$page renders with warnings:" >&2; echo "$warnings" >&2; exit 1; }
done

desktop-file-validate "$root/usr/share/applications/org.vertebra.Vertebra.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.vertebra.Vertebra.metainfo.xml"

"$root/usr/bin/vertebra-grade" --help > /dev/null
version=$("$root/usr/bin/vertebra-grade" --version)
[ "$version" = "vertebra-grade $(dpkg-deb -f "$deb" Version)" ] ||
    { echo "vertebra-grade --version says '$version' in package $(dpkg-deb -f "$deb" Version)" >&2; exit 1; }

# The study's report from the installed program, on no display, its module found beside it.
study="$build/package-study"
rm -rf "$study"
mkdir -p "$study"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/vertebra-grade" --study \
    --decimal-comma --report "$study/report.pdf" "$(dirname "$0")/../data/study-small.csv" \
    >"$study/tables.tsv" 2>"$study/errors.txt" || status=$?
[ "$status" = 1 ] && [ "$(head -c 4 "$study/report.pdf")" = "%PDF" ] ||
    { cat "$study/errors.txt" >&2; echo "the installed vertebra-grade wrote no report" >&2; exit 1; }
rm -rf "$study"

runtime="$build/package-runtime"
mkdir -p "$runtime"
chmod 700 "$runtime"
# Every argument is ignored, Qt's own among them: were "-platform xcb" taken, there would be no
# window without a display.
out=$(XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen LD_PRELOAD="$hook" \
      "$root/usr/bin/vertebra" -platform xcb --help cases.txt) || {
    echo "the installed program ended with status $?: $out" >&2
    exit 1
}
echo "$out"
echo "$out" | grep -q "^first window: Установление половой принадлежности I поясничного позвонка$"
echo "$out" | grep -q "^Esc in: Edit1$"
echo "package checked: $deb"
