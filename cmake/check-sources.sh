#!/bin/sh
# Whether a release carries the source of every file of the Windows folder whose licence asks
# for it: each file must match a line of the table (its licence, and the source package for it
# or "-"); a licence of the GNU GPL family without the GCC runtime exception asks for the
# source, which must then be named and be in the release whole: the Debian source package's .dsc
# and every file the .dsc lists, with the SHA-256 it gives. Names every file that fails; status 0
# only when every file passed.
#   check-sources.sh FOLDER TABLE RELEASE
set -eu
folder=$1 table=$2 release=$3
[ -d "$folder" ] || { echo "sources: no folder $folder"; exit 2; }
[ -f "$table" ] || { echo "sources: no table $table"; exit 2; }
[ -d "$release" ] || { echo "sources: no release folder $release"; exit 2; }
status=0
fail() { echo "sources: $*"; status=1; }

# Whether the release holds the source package whole; says what is missing.
carried() {
    dsc=$(ls "$release/$1"_*.dsc 2>/dev/null | head -n 1)
    [ -n "$dsc" ] || { echo "no $1_*.dsc"; return 1; }
    listed=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc")
    [ -n "$listed" ] || { echo "$(basename "$dsc") lists no file"; return 1; }
    echo "$listed" | while read -r digest size name; do
        [ -f "$release/$name" ] || { echo "no $name"; return 1; }
        [ "$(sha256sum <"$release/$name" | cut -d' ' -f1)" = "$digest" ] ||
            { echo "$name differs from what $(basename "$dsc") lists"; return 1; }
    done
}

files=$(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
for file in $files; do
    row=$(grep -v '^[[:space:]]*#' "$table" | while read -r place licence source; do
        [ -n "$place" ] || continue
        # shellcheck disable=SC2254
        case "$file" in $place) echo "$licence $source"; break ;; esac
    done)
    if [ -z "$row" ]; then
        fail "$file: no licence is known for it ($table has no line for it)"
        continue
    fi
    licence=${row% *} source=${row#* }
    case "$licence" in
        *WITH-GCC-exception*) continue ;;
        GPL-* | LGPL-* | AGPL-*) ;;
        *) continue ;;
    esac
    if [ "$source" = - ]; then
        fail "$file: its licence $licence asks for its source, and $table names none"
    elif ! why=$(carried "$source"); then
        fail "$file: its licence $licence asks for its source, which the release does not carry whole: $why"
    fi
done
[ "$status" = 0 ] && echo "sources: every file's source that its licence asks for is in the release"
exit $status
