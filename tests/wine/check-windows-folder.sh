#!/bin/sh
# The Windows folder holds what its programs need to start on a clean Windows and nothing more:
# exactly the files listed, every library a program, library or plugin of the folder imports is
# either in the folder or part of Windows itself, and every library in the folder is imported
# (but the study report's module, which vertebra-grade loads by name and which must not be
# imported: counting needs no Qt);
# and every file it ships is covered by a notice, with each licence text a notice names.
#   check-windows-folder.sh FOLDER OBJDUMP
set -eu
folder=$1
objdump=$2
cd "$folder"

notices="LICENSE.txt NOTICE.en.txt NOTICE.ru.txt licences/GPL-3.0.txt licences/LGPL-3.0.txt
licences/gcc-runtime.txt licences/mingw-w64.txt licences/qt-third-party.txt
licences/Apache-2.0.txt licences/qpdf-notice.txt licences/libjpeg-turbo.txt
licences/libjpeg-turbo-ijg.txt licences/zlib.txt"
expected="Qt6Core.dll Qt6Gui.dll Qt6PrintSupport.dll Qt6Widgets.dll libgcc_s_seh-1.dll
libstdc++-6.dll libwinpthread-1.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll
translations/qtbase_ru.qm validation/known-answers.expected.tsv validation/known-answers.txt
validation/manifest.sha256 vertebra-grade.exe vertebra.exe vertebra-study-report.dll
user-guide.ru.pdf $notices"
actual=$(find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$(echo "$expected" | tr ' ' '\n' | LC_ALL=C sort)" != "$actual" ]; then
    echo "the folder holds:"; echo "$actual"; echo "expected:"; echo "$expected" | tr ' ' '\n'
    exit 1
fi

# Libraries every 64-bit Windows 10 and 11 has.
system="advapi32 authz bcrypt comdlg32 d2d1 d3d11 d3d12 d3d9 dwmapi dwrite dxgi gdi32 imm32 kernel32
msvcrt netapi32 ole32 oleaut32 setupapi shcore shell32 shlwapi user32 userenv uxtheme version
winmm winspool.drv ws2_32 wtsapi32 mpr"
status=0
imported="vertebra-study-report.dll"
for file in $(find . -name '*.exe' -o -name '*.dll'); do
    for dll in $("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
        imported="$imported $dll"
        lower=$(echo "$dll" | tr 'A-Z' 'a-z')
        [ -f "$dll" ] && continue
        case " $(echo $system) " in *" ${lower%.dll} "*|*" $lower "*) continue ;; esac
        case "$lower" in api-ms-win-*) continue ;; esac
        echo "$file imports $dll, which is neither in the folder nor part of Windows"
        status=1
    done
done
for dll in *.dll; do
    case " $imported " in *" $dll "*) ;; *) echo "$dll is in the folder but nothing imports it"; status=1 ;; esac
done

# Each shipped file is named, as Windows writes its path, by both notices (a file of validation
# by its folder); each licence text they name is in the folder.
for file in $actual; do
    case " $(echo $notices) " in *" $file "*) continue ;; esac
    case "$file" in validation/*) file=validation ;; esac
    for notice in NOTICE.en.txt NOTICE.ru.txt; do
        grep -qF -- "$(echo "$file" | tr / '\\')" "$notice" ||
            { echo "$file is covered by no notice in $notice"; status=1; }
    done
done
for notice in NOTICE.en.txt NOTICE.ru.txt; do
    for named in LICENSE.txt $(grep -o 'licences\\[A-Za-z0-9.-]*[A-Za-z0-9]' "$notice" | tr '\\' / | sort -u); do
        [ -f "$named" ] || { echo "$notice names $named, which is not in the folder"; status=1; }
    done
done
# The texts are what they claim to be; the bundled libraries the kit's configuration compiles
# into Qt (its own zlib, libpng, PCRE2, HarfBuzz, double-conversion) each have their notice.
has() {
    grep -qF -- "$2" "$1" || { echo "$1 lacks \"$2\""; status=1; }
}
has licences/LGPL-3.0.txt "GNU LESSER GENERAL PUBLIC LICENSE"
has licences/GPL-3.0.txt "GNU GENERAL PUBLIC LICENSE"
has licences/GPL-3.0.txt "Version 3, 29 June 2007"
has licences/gcc-runtime.txt "GCC RUNTIME LIBRARY EXCEPTION"
has licences/mingw-w64.txt "Files: mingw-w64-libraries/winpthreads/*"
has LICENSE.txt "MIT License"
# qpdf and the libraries linked in with it.
has licences/Apache-2.0.txt "Apache License"
has licences/qpdf-notice.txt "Licensed under the Apache License, Version 2.0"
has licences/libjpeg-turbo.txt "libjpeg-turbo is covered by three compatible BSD-style"
has licences/libjpeg-turbo-ijg.txt "The Independent JPEG Group's JPEG software"
has licences/zlib.txt "Jean-loup Gailly and Mark Adler"
for library in "Data Compression Library (zlib)" "LibPNG" "PCRE2" "HarfBuzz-NG" \
    "Efficient Binary-Decimal and Decimal-Binary Conversion Routines for IEEE Doubles"; do
    has licences/qt-third-party.txt "$library"
done
exit $status
