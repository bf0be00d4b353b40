#!/bin/sh
# The notices of the third-party code in Qt's shipped libraries, made from a small kit whose
# record names what was compiled: exactly the expected notices (each attribution that covers a
# used file by its folder, its "Path", its "Files" or a file made from its data, code in the
# public domain with its statement, and none that covers nothing used), and refusals that leave
# no notices when used third-party code has no attribution, or an attribution's licence text is
# missing or not named at all.
#   check-notices.sh SOURCE WORK
set -eu
source=$1 work=$2
script=$source/cmake/qt-third-party-notices.pl
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -R "$source/tests/data/notices-kit" "$work/kit"
perl "$script" "$work/kit" "$work/notices.txt" || fail "the notices of a covered kit were refused"
cmp "$work/notices.txt" "$source/tests/data/notices-kit.expected" ||
    { diff "$source/tests/data/notices-kit.expected" "$work/notices.txt"; fail "the notices differ"; }

# Refused: each change made to a fresh copy of the kit, with the message expected.
refused() {  # the change, then the texts the refusal must say
    change=$1
    shift
    rm -rf "$work/changed" "$work/refused.txt"
    cp -R "$source/tests/data/notices-kit" "$work/changed"
    (cd "$work/changed/notices" && eval "$change")
    if perl "$script" "$work/changed" "$work/refused.txt" 2>"$work/stderr"; then
        fail "refused nothing: $change"
    fi
    for message in "$@"; do
        grep -qF -- "$message" "$work/stderr" || { cat "$work/stderr"; fail "no '$message' for: $change"; }
    done
    ! ls "$work"/refused.txt* >/dev/null 2>&1 || fail "notices were left for: $change"
}
refused "echo src/3rdparty/blake2/src/blake2b-ref.c >> used-files.txt" \
    "third-party code compiled into the shipped Qt libraries has no attribution, so no notice:
  src/3rdparty/blake2/src/blake2b-ref.c"
refused "rm qtbase/src/3rdparty/pcre2/LICENCE-SLJIT" \
    "the licence text src/3rdparty/pcre2/LICENCE-SLJIT of PCRE2 - Stack-less Just-In-Time Compiler is not in the kit"
refused "echo '{ \"Id\": ' > qtbase/src/3rdparty/zlib/qt_attribution.json" "is not an attribution file"
refused ": > used-files.txt" "lists no file"
refused "sed -i '/LicenseFile/d' qtbase/src/3rdparty/zlib/qt_attribution.json" \
    "Data Compression Library (zlib) (" "names no licence text"

rm -rf "$work"
[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "notices: as expected, and refused where code has no notice"
