#!/bin/sh
# Signing for bureaus that run only signed programs, with a certificate authority and a signing
# certificate made here: the programs and the installer verify against that authority, signing
# twice gives the same bytes, a wrong password stops the packaging with no zip or installer left,
# and the signed installer installs under Wine and its program starts.
#   check-signing.sh WORK START_DEPLOYED -- PACKAGING_ARGUMENTS...
# PACKAGING_ARGUMENTS are cmake's for cmake/WindowsPackage.cmake, but for FOLDER, ZIP, MSI, WORK.
set -eu
work=$1 start=$2
shift 3
rm -rf "$work"
mkdir -p "$work/keys"
keys=$work/keys

cd "$keys"
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 3650 \
    -subj "/CN=Vertebra Test CA" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
    -subj "/CN=Vertebra Test Signer" 2>/dev/null
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
    >signer.ext
openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out signer.pem \
    -days 3650 -extfile signer.ext 2>/dev/null
echo "test password" >password.txt
echo "another password" >wrong.txt
openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem -out signer.p12 \
    -passout file:password.txt
cd - >/dev/null

package() {
    out=$1 pass=$2
    shift 2
    mkdir -p "$out"
    VERTEBRA_SIGN_PKCS12=$keys/signer.p12 VERTEBRA_SIGN_PASSWORD_FILE=$pass cmake "$@" \
        -DFOLDER="$out/vertebra-windows-x64" -DZIP="$out/vertebra-windows-x64.zip" \
        -DMSI="$out/vertebra-windows-x64.msi" -DWORK="$out/work" \
        -P "$(dirname "$0")/../../cmake/WindowsPackage.cmake"
}

package "$work/one" "$keys/password.txt" "$@" >"$work/one.log" 2>&1 || { cat "$work/one.log"; exit 1; }
for file in vertebra-windows-x64/vertebra.exe vertebra-windows-x64/vertebra-grade.exe \
            vertebra-windows-x64.msi; do
    echo "== osslsigncode verify $file"
    osslsigncode verify -CAfile "$keys/ca.pem" -in "$work/one/$file"
done

package "$work/two" "$keys/password.txt" "$@" >"$work/two.log" 2>&1 || { cat "$work/two.log"; exit 1; }
for file in vertebra-windows-x64.zip vertebra-windows-x64.msi vertebra-windows-x64/vertebra.exe; do
    cmp "$work/one/$file" "$work/two/$file"
done
echo "signed twice: the same bytes"

if package "$work/wrong" "$keys/wrong.txt" "$@" >"$work/wrong.log" 2>&1; then
    echo "a wrong password was not noticed"; exit 1
fi
grep -q "could not be signed" "$work/wrong.log" || { cat "$work/wrong.log"; exit 1; }
if [ -e "$work/wrong/vertebra-windows-x64.zip" ] || [ -e "$work/wrong/vertebra-windows-x64.msi" ]; then
    echo "a wrong password left a zip or an installer"; exit 1
fi
echo "a wrong password: refused, nothing packaged"

# The signed installer, installed as an administrator deploys it, and its program started; on
# the tests' display, which Wine's desktop, started by the first of them, keeps for the rest.
DISPLAY=:$(cat "$VERTEBRA_TEST_DISPLAY_FILE")
export DISPLAY
msi=$(winepath -w "$work/one/vertebra-windows-x64.msi")
trap 'wine msiexec /x "$msi" /qn >/dev/null 2>&1 || true' EXIT
wine msiexec /i "$msi" /qn
installed="$WINEPREFIX/drive_c/Program Files/Vertebra"
[ -f "$installed/vertebra.exe" ] || { echo "the signed installer installed no program"; exit 1; }
cmp "$installed/vertebra.exe" "$work/one/vertebra-windows-x64/vertebra.exe"
sh "$start" "$installed"
wine msiexec /x "$msi" /qn
trap - EXIT
[ ! -e "$installed/vertebra.exe" ] || { echo "the program was not removed"; exit 1; }
rm -rf "$work"
echo "signed installer installed, started and removed"
