#!/bin/sh
# Whether a release carries the source of every file of the Windows folder whose licence asks
# for it: each file must match a line of the table (its licence, and the source packages for it,
# separated by commas, or "-"); a licence of the GNU GPL family without the GCC runtime exception
# asks for the source, which must then be named. Every source package named must be in the
# release whole: the Debian source package's .dsc and every file the .dsc lists, with the SHA-256
# it gives. Names every file that fails; status 0 only when every file passed. The release may be
# given as several folders (the kits' source folders, say), each package whole in one of them.
#   check-sources.sh FOLDER TABLE RELEASE...
set -eu
folder=$1 table=$2
shift 2
[ -d "$folder" ] || { echo "sources: no folder $folder"; exit 2; }
[ -f "$table" ] || { echo "sources: no table $table"; exit 2; }
[ $# -gt 0 ] || { echo "sources: no release folder"; exit 2; }
for release in "$@"; do
    [ -d "$release" ] || { echo "sources: no release folder $release"; exit 2; }
done
releases="$*"
status=0
fail() { echo "sources: $*"; status=1; }

# Whether the release holds the source package whole; says what is missing.
carried() {
    dsc=
    for release in $releases; do
        [ -n "$dsc" ] || dsc=$(ls "$release/$1"_*.dsc 2>/dev/null | head -n 1)
    done
    [ -n "$dsc" ] || { echo "no $1_*.dsc"; return 1; }
    release=$(dirname "$dsc")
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
    if [ "$source" = - ]; then
        case "$licence" in
            *WITH-GCC-exception*) ;;
            GPL-* | LGPL-* | AGPL-*)
                fail "$file: its licence $licence asks for its source, and $table names none" ;;
        esac
        continue
    fi
    for package in $(echo "$source" | tr ',' ' '); do
        why=$(carried "$package") || case "$licence" in
            *WITH-GCC-exception*) ;;
            GPL-* | LGPL-* | AGPL-*)
                fail "$file: its licence $licence asks for its source, which the release does not carry whole: $why"
                continue ;;
        esac
        [ -z "$why" ] ||
            fail "$file: the source of $package, built into it, is not in the release whole: $why"
    done
done
[ "$status" = 0 ] && echo "sources: every file's source that its licence asks for is in the release"
exit $status
