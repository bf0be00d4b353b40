#!/bin/sh
# The study's report as a researcher gets it, on a machine without a display: the tables on
# standard output as without --report, the PDF read back (the file's name and digest, the cases
# of each sex, the lines left out, the version, the table's digest, each chart's title, every
# row of the three tables), PDF/A-1b by PDFBox's Preflight; and a report that cannot be written
# leaves no file, changes none, and writes nothing on standard output.
#   check-study-report.sh PROGRAM DATA PREFLIGHT_CLASSPATH WORK OBJDUMP [EMULATOR]
# The program links no Qt. Under an emulator (Wine) the program runs through it, and a folder
# without Qt's platform plugin refuses a report; natively it also counts, and refuses a report,
# without the module beside it.
set -eu
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data=$2 classpath=$3 work=$4 objdump=$5 emulator=${6:-}
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
run() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb $emulator "$program" "$@"; }

# Russian names, as researchers give them (under Wine, through the ANSI code page).
input=$work/коллекция.csv
cp "$data/study-small.csv" "$input"
status=0
run --study --decimal-comma --report "$work/отчёт.pdf" "$input" >"$work/out.tsv" 2>"$work/err.txt" ||
    status=$?
[ "$status" = 1 ] || { cat "$work/err.txt"; fail "status $status with two lines left out"; }
cmp -s "$work/out.tsv" "$data/study-small.expected" || fail "the tables differ from those without --report"
tr -d "\r" <"$work/err.txt" | diff "$data/study-small.stderr" - || fail "standard error"
mv "$work/отчёт.pdf" "$work/report.pdf" 2>/dev/null || { fail "no report"; exit 1; }

pdftotext -layout "$work/report.pdf" - | tr -s ' ' >"$work/text.txt"
pages=$(pdfinfo "$work/report.pdf" | sed -n 's/^Pages: *//p')
[ "$pages" = 5 ] || fail "$pages pages"
digest=$(sha256sum "$input" | cut -d' ' -f1)
table=$(cd "$work" && "${emulator:-env}" "$program" --validate 2>/dev/null | tr -d '\r' |
    sed -n 's/^Таблица границ: *SHA-256 //p') || true
[ -n "$table" ] || fail "the installation check gives no digest of the table"
for words in "Проверка таблицы границ на коллекции костей с известным полом" \
    "Файл коллекции: коллекция.csv" "SHA-256 файла: $digest" \
    "Случаев с известным полом: мужских — 6, женских — 6" "Строк не учтено: 2" \
    "Программа: vertebra-grade" "Таблица границ: SHA-256 $table" \
    "ничего не говорят" "1. Расстояние между верш. попер. отростков" "16. Вес" \
    "Таблица 1." "Таблица 2." "Таблица 3." "Страница 5 из 5"; do
    grep -qF -- "$words" "$work/text.txt" || fail "the report lacks \"$words\""
done
# Every row of every table, its cells as standard output has them, the sexes in Russian.
sed 's/\tmale\t/\tмужской\t/; s/\tfemale\t/\tженский\t/' "$data/study-small.expected" |
    grep -v -e '^$' -e '^measurement' -e '^difference' | tr '\t' ' ' | sed 's/ *$//' >"$work/rows.txt"
rows=0
while IFS= read -r row; do
    rows=$((rows + 1))
    grep -qF -- "$row" "$work/text.txt" || fail "the report lacks the row \"$row\""
done <"$work/rows.txt"
[ "$rows" = 97 ] || fail "$rows rows read, not 97"
pdffonts "$work/report.pdf" | tail -n +3 |
    awk '$(NF-4) != "yes" { bad = 1; print "not embedded: " $0 } END { exit bad }' ||
    fail "a font is not embedded"
java -cp "$classpath" org.apache.pdfbox.preflight.Validator_A1b "$work/report.pdf" \
    >"$work/preflight.txt" 2>&1 || { cat "$work/preflight.txt"; fail "not PDF/A-1b"; }

# A folder that is not there: status 2, a message, nothing on standard output, no file.
status=0
run --study --report "$work/missing/report.pdf" "$input" >"$work/out.tsv" 2>"$work/err.txt" ||
    status=$?
[ "$status" = 2 ] || fail "into a missing folder: status $status"
grep -q "the report .*report.pdf was not written" "$work/err.txt" || { cat "$work/err.txt"; fail "into a missing folder: no message"; }
[ ! -s "$work/out.tsv" ] || fail "into a missing folder: tables written"
[ ! -e "$work/missing" ] || fail "into a missing folder: the folder made"
# A folder in the file's place stays a folder.
mkdir "$work/taken.pdf"
status=0
run --study --report "$work/taken.pdf" "$input" >"$work/out.tsv" 2>"$work/err.txt" || status=$?
[ "$status" = 2 ] && [ -d "$work/taken.pdf" ] && [ ! -s "$work/out.tsv" ] ||
    fail "onto a folder: status $status"
# The collection itself given as the report's file: refused, the collection kept.
cp "$data/study-small.csv" "$work/same.csv"
status=0
run --study --report "$work/same.csv" "$work/same.csv" >"$work/out.tsv" 2>"$work/err.txt" || status=$?
[ "$status" = 2 ] && cmp -s "$work/same.csv" "$data/study-small.csv" && [ ! -s "$work/out.tsv" ] &&
    grep -q "would replace" "$work/err.txt" || fail "the collection as the report: status $status"
# A study that cannot be made writes no report either.
printf 'old\n' >"$work/kept.pdf"
status=0
run --study --report "$work/kept.pdf" "$data/batch-good.txt" >"$work/out.tsv" 2>"$work/err.txt" ||
    status=$?
[ "$status" = 2 ] && [ "$(cat "$work/kept.pdf")" = old ] || fail "no sex column: status $status, or the file changed"

# Counting needs no Qt: the program links none (an ELF's NEEDED, a PE's DLL Name) ...
linked=$(LC_ALL=C "$objdump" -p "$program" | grep -e NEEDED -e "DLL Name")
[ -n "$linked" ] || fail "$objdump lists no library of the program"
if echo "$linked" | grep -q Qt; then
    fail "vertebra-grade links Qt: $(echo "$linked" | grep Qt)"
fi
if [ -n "$emulator" ]; then
    # A folder that lacks Qt's platform plugin: said and refused, not a silent end.
    mkdir -p "$work/no-platform"
    cp "$program" "$(dirname "$program")"/*.dll "$work/no-platform/"
    printf 'old\n' >"$work/kept.pdf"
    status=0
    env -u DISPLAY $emulator "$work/no-platform/$(basename "$program")" --study --report \
        "$work/kept.pdf" "$input" >"$work/out.tsv" 2>"$work/err.txt" || status=$?
    [ "$status" = 2 ] && [ "$(cat "$work/kept.pdf")" = old ] && [ ! -s "$work/out.tsv" ] ||
        fail "without the platform plugin: status $status, or the file changed, or tables written"
    grep -q 'platform plugin "windows" is not installed' "$work/err.txt" ||
        { cat "$work/err.txt"; fail "without the platform plugin: the message"; }
fi
if [ -z "$emulator" ]; then
    # ... and without its module it counts all the same, while a report then fails naming the
    # module and leaves the old file as it was.
    mkdir -p "$work/alone/bin"
    cp "$program" "$work/alone/bin/"
    status=0
    "$work/alone/bin/vertebra-grade" --study --decimal-comma "$input" >"$work/out.tsv" 2>/dev/null ||
        status=$?
    [ "$status" = 1 ] && cmp -s "$work/out.tsv" "$data/study-small.expected" ||
        fail "without the module: status $status, or other tables"
    status=0
    "$work/alone/bin/vertebra-grade" --study --report "$work/kept.pdf" "$input" \
        >"$work/out.tsv" 2>"$work/err.txt" || status=$?
    [ "$status" = 2 ] && [ "$(cat "$work/kept.pdf")" = old ] && [ ! -s "$work/out.tsv" ] ||
        fail "without the module: status $status, or the file changed, or tables written"
    grep -q "module .*libvertebra-study-report.so cannot be loaded" "$work/err.txt" ||
        { cat "$work/err.txt"; fail "without the module: the message"; }
fi

[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
rm -rf "$work"
echo "the study's report: $pages pages, every table row, PDF/A-1b; failures leave no file"
