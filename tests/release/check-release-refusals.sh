#!/bin/sh
# A release whose signing certificate or password is missing, wrong or unreadable, whose Qt kit
# is missing or keeps no source, or whose source is no git checkout or has uncommitted changes
# (its source archive would not be what was built) stops before anything is built, says why, and
# leaves no release, not even an earlier one, in BUILD/release.
#   check-release-refusals.sh SOURCE WORK
set -eu
source=$1 work=$2
rm -rf "$work"
mkdir -p "$work/keys" "$work/folder.p12"
cd "$work/keys"
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
    -subj "/CN=Vertebra refusal test" 2>/dev/null
echo right >right.txt
echo wrong >wrong.txt
openssl pkcs12 -export -inkey key.pem -in cert.pem -out signer.p12 -passout file:right.txt
echo "not a certificate" >garbage.p12

failures=0
kit=$work/no-kit
qpdf_kit=$work/no-qpdf-kit
release_script=$source/cmake/release.sh
refused() {  # expected text, then release.sh's signing arguments
    expected=$1
    shift
    mkdir -p "$work/build/release"
    echo "an earlier release" >"$work/build/release/SHA256SUMS"
    if out=$(sh "$release_script" "$work/build" "$kit" "$qpdf_kit" "$@" 2>&1); then
        echo "FAIL: release.sh $* succeeded"; failures=$((failures + 1)); return
    fi
    case "$out" in
        *"$expected"*) ;;
        *) echo "FAIL: release.sh $*: '$expected' not said:"; echo "$out"; failures=$((failures + 1)) ;;
    esac
    if [ -e "$work/build/release" ] || [ -e "$work/build/release.partial" ]; then
        echo "FAIL: release.sh $* left $work/build/release"; failures=$((failures + 1))
    fi
    [ -e "$work/build/release-build" ] && { echo "FAIL: release.sh $* began building"; failures=$((failures + 1)); }
    echo "refused ($*): $(echo "$out" | tail -n 1)"
}
keys=$work/keys
refused "does not exist" "$keys/missing.p12" "$keys/right.txt"
refused "is not a file" "$work/folder.p12" "$keys/right.txt"
refused "password file $keys/missing.txt does not exist" "$keys/signer.p12" "$keys/missing.txt"
refused "cannot be opened with the password" "$keys/signer.p12" "$keys/wrong.txt"
refused "cannot be opened with the password" "$keys/garbage.p12" "$keys/right.txt"
refused "needs both" "$keys/signer.p12" ""
refused "needs both" "" "$keys/right.txt"
refused "the Qt kit for Windows is not built: $kit"

# A kit without its source, then a source that is no git checkout, then one with a change.
mkdir -p "$work/kit/source" "$work/tree/cmake"
echo "Qt" >"$work/kit/.complete"
kit=$work/kit
refused "keeps no source package"
touch "$work/kit/source/qt6-base_1.dsc"
refused "the qpdf kit for Windows is not built: $qpdf_kit"
mkdir -p "$work/qpdf-kit/source"
echo "qpdf" >"$work/qpdf-kit/.complete"
qpdf_kit=$work/qpdf-kit
refused "the qpdf kit $qpdf_kit keeps no source package"
touch "$work/qpdf-kit/source/qpdf_1.dsc"
cp "$source/cmake/release.sh" "$work/tree/cmake/"
release_script=$work/tree/cmake/release.sh
refused "is not a git checkout"
git -C "$work/tree" init -q
git -C "$work/tree" add cmake/release.sh
git -C "$work/tree" -c user.name=test -c user.email=test@invalid commit -q -m test
echo "# changed" >>"$work/tree/cmake/release.sh"
refused "has uncommitted changes"
[ "$failures" = 0 ] || exit 1
rm -rf "$work"
echo "every refusal as expected"
