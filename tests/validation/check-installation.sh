#!/bin/sh
# The installation check as a quality manager runs it, on a copy of a real installation: the copy
# untouched must pass; each change given must fail it and the record must name what changed.
#   check-installation.sh FOLDER WORK CHECKER VALIDATION [RUNNER] -- CHANGE...
# FOLDER is the installation's folder (the Windows folder), or deb:PREFIX for the usr folder of
# the Debian package PREFIX<architecture>.deb, unpacked; WORK a folder for the copies; CHECKER
# the checking program and VALIDATION the validation folder, both relative to FOLDER; RUNNER
# runs the program (Wine). A CHANGE is one of
#   change:FILE   a byte of FILE changed          remove:FILE   FILE removed
#   extra:FILE    FILE put into the installation  answer:ID     the expected answer of case ID changed
#   list:remove   the file list removed           list:garbage  the file list not a file list
#   rewrite:FILE  a byte of FILE changed and the file list rewritten to match it
#   unlist:FILE   the line of FILE taken out of the file list
#   record:FILE   the record written into FILE of the installation, as a quality manager
#                 running the check from a copied folder may write it: an untouched copy passes
set -eu
folder=$1 work=$2 checker=$3 validation=$4
shift 4
runner=""
if [ "$1" != "--" ]; then runner=$1; shift; fi
shift  # --

failures=0
rm -rf "$work"
mkdir -p "$work"
case "$folder" in
    deb:*) deb=$(ls "${folder#deb:}"*.deb)
           dpkg-deb -x "$deb" "$work/unpacked"
           folder="$work/unpacked/usr" ;;
esac
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
change_byte() {
    byte=$(od -An -tu1 -j 100 -N 1 "$1" | tr -d ' ')
    printf "\\$(printf '%03o' $(( (byte + 1) % 256 )))" | dd of="$1" bs=1 seek=100 conv=notrunc 2>/dev/null
}

# Runs the check in a fresh copy changed by $1; sets status and record.
run_check() {
    copy="$work/$(echo "$1" | tr ':/.' '___')"
    rm -rf "$copy"
    cp -a "$folder" "$copy"
    case "$1" in
        untouched) ;;
        change:*) change_byte "$copy/${1#change:}" ;;
        remove:*) rm -f "$copy/${1#remove:}" ;;
        extra:*) mkdir -p "$(dirname "$copy/${1#extra:}")"; echo planted > "$copy/${1#extra:}" ;;
        answer:*) id=${1#answer:}
                  expected="$copy/$validation/known-answers.expected.tsv"
                  grep -q "^$id	" "$expected" || { fail "no case $id"; return; }
                  # Its tally ВЖ made wrong, the row still shaped as an answer.
                  sed -i "s/^\\($id	.*\\)	\\([0-9]*\\)	\\(\\([^	]*	\\)\\{16\\}\\)$/\\1	9\\2	\\3/" "$expected" ;;
        rewrite:*) change_byte "$copy/${1#rewrite:}"
                   digest=$(sha256sum < "$copy/${1#rewrite:}" | cut -c1-64)
                   sed -i "s|^[0-9a-f]\{64\}  ${1#rewrite:}\$|$digest  ${1#rewrite:}|" \
                       "$copy/$validation/manifest.sha256"
                   grep -q "^$digest  ${1#rewrite:}\$" "$copy/$validation/manifest.sha256" ||
                       { fail "${1#rewrite:} is not in the list"; return; } ;;
        unlist:*) grep -q "  ${1#unlist:}\$" "$copy/$validation/manifest.sha256" ||
                      { fail "${1#unlist:} is not in the list"; return; }
                  sed -i "\|^[0-9a-f]\{64\}  ${1#unlist:}\$|d" "$copy/$validation/manifest.sha256" ;;
        list:remove) rm -f "$copy/$validation/manifest.sha256" ;;
        list:garbage) echo "not a list" > "$copy/$validation/manifest.sha256" ;;
    esac
    set +e
    if [ "${1%%:*}" = record ] && [ -n "$runner" ]; then
        # As on Windows, the command interpreter opens the record: Wine gives a program no file
        # handle for what its own caller redirected.
        $runner cmd /c "$(winepath -w "$copy/$checker") --validate > $(winepath -w "$copy/${1#record:}")" \
            2>"$work/stderr"
        status=$?
        record=$(cat "$copy/${1#record:}")
    elif [ "${1%%:*}" = record ]; then
        "$copy/$checker" --validate >"$copy/${1#record:}" 2>"$work/stderr"
        status=$?
        record=$(cat "$copy/${1#record:}")
    else
        record=$($runner "$copy/$checker" --validate 2>"$work/stderr")
        status=$?
    fi
    set -e
    echo "==== $1: status $status"
    printf "%s\n" "$record"
    cat "$work/stderr"
}

expect() {  # status, then texts the record must hold
    want=$1; shift
    [ "$status" = "$want" ] || fail "$case: status $status, expected $want"
    for text in "$@"; do
        printf "%s\n" "$record" | grep -qF -- "$text" || fail "$case: the record lacks '$text'"
    done
    if [ "$want" != 0 ] && printf "%s\n" "$record" | grep -q "ПРОВЕРКА ПРОЙДЕНА"; then
        fail "$case: the record says the check passed"
    fi
}

# The list as the installation was made holds; the record gives the checker's own digest.
sealed="                        тот же, с которым собрана эта версия (SHA-256 заложен в программу проверки)"
not_sealed="                        НЕ ТОТ, с которым собрана эта версия: при сборке SHA-256 "
list_fails="ЗАКЛЮЧЕНИЕ: ПРОВЕРКА НЕ ПРОЙДЕНА. Перечень файлов не тот, с которым собрана эта версия: файлы сверены с подменённым перечнем, и совпадение с ним ничего не доказывает."
checker_digest=$(sha256sum < "$folder/$checker" | cut -c1-64)
case=untouched
run_check untouched
expect 0 "ЗАКЛЮЧЕНИЕ: ПРОВЕРКА ПРОЙДЕНА. Перечень файлов тот, с которым собрана эта версия;" \
    "Таблица границ:         SHA-256 " "Примеров: " "; не дали: 0." "$sealed" \
    "Программа проверки:     " "$(basename "$checker"), SHA-256 $checker_digest"
printf "%s\n" "$record" | grep -qE "ОТЛИЧАЕТСЯ|ОТСУТСТВУЕТ|ЛИШНИЙ" && fail "untouched: a file did not match"

for case in "$@"; do
    run_check "$case"
    case "$case" in
        change:*) expect 1 "ОТЛИЧАЕТСЯ   ${case#change:}" "ПРОВЕРКА НЕ ПРОЙДЕНА" "$sealed" ;;
        rewrite:*) expect 1 "совпадает    ${case#rewrite:}" "$not_sealed" "$list_fails" ;;
        unlist:*) expect 1 "$not_sealed" "$list_fails" ;;
        remove:*) expect 1 "ОТСУТСТВУЕТ  ${case#remove:}" "ПРОВЕРКА НЕ ПРОЙДЕНА" ;;
        extra:*) expect 1 "ЛИШНИЙ       ${case#extra:}" "ПРОВЕРКА НЕ ПРОЙДЕНА" ;;
        answer:*) expect 1 "ОТЛИЧАЕТСЯ   $validation/known-answers.expected.tsv" \
                      "   ${case#answer:}: столбец ВЖ: ожидалось «9" "не дали: 1." ;;
        list:*) expect 2 "ПРОВЕРКА НЕ ВЫПОЛНЕНА" ;;
        record:*) expect 0 "ЗАКЛЮЧЕНИЕ: ПРОВЕРКА ПРОЙДЕНА" ;;
        *) fail "unknown change $case" ;;
    esac
done
rm -rf "$work"
[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "installation check: every case as expected"
