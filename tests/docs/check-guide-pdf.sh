#!/bin/sh
# The user's guide as the build made it into a PDF, read back as a reader and an archive read it:
# the title, the contents and every chapter's heading in its text, each on the page the contents
# give, each of its pictures, every font embedded, PDF/A-1b by PDFBox's Preflight, and the same
# bytes when made again elsewhere, in another time zone.
#   check-guide-pdf.sh PDF GUIDE.md GUIDE_PDF_TOOL PICTURES_FOLDER EPOCH VERSION PREFLIGHT_CLASSPATH WORK
set -eu
pdf=$1 guide=$2 tool=$3 pictures=$4 epoch=$5 version=$6 classpath=$7 work=$8
rm -rf "$work"
mkdir -p "$work/xdg-runtime"
chmod 700 "$work/xdg-runtime"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

pdftotext "$pdf" - | tr -d "\f" >"$work/text.txt"
pdftotext -layout "$pdf" "$work/layout.txt"
info=$(pdfinfo "$pdf")
echo "$info" | grep -qx "Title: *Vertebra $version. Руководство пользователя" || fail "the title: $info"
pages=$(echo "$info" | sed -n 's/^Pages: *//p')
[ "$pages" -ge 5 ] || fail "$pages pages"

# Each chapter in the contents with its page, and as its heading further on: twice in all.
grep -q "^Содержание$" "$work/text.txt" || fail "no contents"
grep '^## ' "$guide" | sed 's/^## //' >"$work/chapters.txt"
[ -s "$work/chapters.txt" ] || fail "the guide has no chapter"
while IFS= read -r chapter; do
    count=$(grep -cxF -- "$chapter" "$work/text.txt" || true)
    [ "$count" = 2 ] || fail "\"$chapter\" stands $count times, not in the contents and as its heading"
    page=$(grep -E -- "^$(printf '%s' "$chapter" | sed 's/[][\.*^$]/\\&/g') +[0-9]+$" "$work/layout.txt" |
        sed 's/.* //')
    [ -n "$page" ] || { fail "the contents lack \"$chapter\" with its page"; continue; }
    pdftotext -f "$page" -l "$page" "$pdf" - | tr -d "\f" | grep -qxF -- "$chapter" ||
        fail "the contents give page $page for \"$chapter\", which is not there"
done <"$work/chapters.txt"

pictures_named=$(grep -c '^!\[' "$guide")
pictures_shown=$(pdfimages -list "$pdf" | tail -n +3 | wc -l)
[ "$pictures_named" = "$pictures_shown" ] || fail "$pictures_shown pictures for $pictures_named"
pdffonts "$pdf" | tail -n +3 | awk '$(NF-4) != "yes" { bad = 1; print "not embedded: " $0 } END { exit bad }' ||
    fail "a font is not embedded"

java -cp "$classpath" org.apache.pdfbox.preflight.Validator_A1b "$pdf" >"$work/preflight.txt" 2>&1 ||
    { cat "$work/preflight.txt"; fail "not PDF/A-1b"; }

(cd "$work" && TZ=Asia/Tokyo XDG_RUNTIME_DIR="$work/xdg-runtime" \
    "$tool" "$guide" "$pictures" "$epoch" "$version" "$work/again.pdf") || fail "made again: refused"
cmp "$pdf" "$work/again.pdf" || fail "made again, the bytes differ"

rm -rf "$work"
[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the guide's PDF: $pages pages, every chapter, every picture, PDF/A-1b, the same bytes again"
