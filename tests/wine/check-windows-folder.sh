#!/bin/sh
# The Windows folder holds what its programs need to start on a clean Windows and nothing more:
# exactly the files listed, every library a program, library or plugin of the folder imports is
# either in the folder or part of Windows itself, and every library in the folder is imported.
#   check-windows-folder.sh FOLDER OBJDUMP
set -eu
folder=$1
objdump=$2
cd "$folder"

expected="Qt6Core.dll Qt6Gui.dll Qt6PrintSupport.dll Qt6Widgets.dll libgcc_s_seh-1.dll
libstdc++-6.dll libwinpthread-1.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll
translations/qtbase_ru.qm validation/known-answers.expected.tsv validation/known-answers.txt
validation/manifest.sha256 vertebra-grade.exe vertebra.exe"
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
imported=""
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
exit $status
