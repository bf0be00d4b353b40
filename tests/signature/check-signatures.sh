#!/bin/sh
# Signing and checking with vertebra-grade, each signature also checked by OpenSSL's own CAdES
# verification: RSA, ECDSA and GOST R 34.10-2012 (256 and 512) keys, and every way a
# signature can fail. The keys and certificates are made here, for this run only.
#   check-signatures.sh GRADE WORK APPENDIX [EMULATOR STORE]
# GRADE is vertebra-grade; APPENDIX a saved appendix carrying its case; EMULATOR runs a Windows
# GRADE (Wine). Wine's CryptoAPI reads only RSA keys from PKCS#12 files and checks only RSA
# signatures, so under it the other keys must be refused by name, and the rest is the same.
# STORE, the tests' personal-store tool, fills the user's store under Wine for the signatures
# by thumbprint, and empties it again however the run ends.
set -eu
program=$1 work=$2 appendix=$3 emulator=${4:-} store_tool=${5:-}
case $program in /*) ;; *) program=$(pwd)/$program ;; esac
case $store_tool in /* | "") ;; *) store_tool=$(pwd)/$store_tool ;; esac
# shellcheck disable=SC2086
grade() { $emulator "$program" "$@"; }

rm -rf "$work"
mkdir -p "$work"
cp "$appendix" "$work/appendix.pdf"
cd "$work"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect NAME STATUS TEXT COMMAND...: the command ends with STATUS and says TEXT (standard
# output and error together); its output is shown when it does not.
expect() {
    name=$1 status=$2 text=$3
    shift 3
    set +e
    "$@" >"$name.out" 2>&1 </dev/null
    got=$?
    set -e
    ok=1
    [ "$got" = "$status" ] || { fail "$name: status $got, not $status"; ok=0; }
    grep -qF -- "$text" "$name.out" || { fail "$name: does not say \"$text\""; ok=0; }
    [ "$ok" = 1 ] || sed 's/^/    /' "$name.out"
}

# The keys: a certification authority of the bureau's and the experts' certificates it issues;
# GOST keys with certificates of their own. Every key file's password is Russian.
quiet() { "$@" >/dev/null 2>&1 || { echo "making the test's keys failed: $*"; exit 1; }; }
printf 'пароль эксперта\n' >password
printf 'не тот\n' >wrong-password
# The authority from 2019 on, so that it was valid when the expired certificate was.
quiet faketime "2019-01-01 00:00:00" openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -utf8 \
    -subj "/O=Бюро/CN=Тестовый УЦ" -days 7300 -addext basicConstraints=critical,CA:true -addext keyUsage=keyCertSign -out ca.pem
# issue NAME KEYOPTIONS SUBJECT USAGE [FAKETIME]: NAME.p12 with the certificate NAME.pem
issue() {
    name=$1 keyoptions=$2 subject=$3 usage=$4 at=${5:-}
    # shellcheck disable=SC2086
    quiet openssl req -new -newkey $keyoptions -nodes -keyout "$name.key" -utf8 -subj "$subject" \
        -out "$name.csr"
    printf 'keyUsage=%s\n' "$usage" >"$name.ext"
    if [ -n "$at" ]; then
        quiet faketime "$at" openssl x509 -req -in "$name.csr" -CA ca.pem -CAkey ca.key \
            -CAcreateserial -days 30 -extfile "$name.ext" -out "$name.pem"
    else
        quiet openssl x509 -req -in "$name.csr" -CA ca.pem -CAkey ca.key -CAcreateserial \
            -days 365 -extfile "$name.ext" -out "$name.pem"
    fi
    quiet openssl pkcs12 -export -in "$name.pem" -inkey "$name.key" -passout file:password \
        -out "$name.p12"
}
issue rsa rsa:2048 "/O=Бюро/CN=Иванов Иван Иванович" digitalSignature,nonRepudiation
quiet openssl ecparam -name prime256v1 -out ec.param
issue ecdsa ec:ec.param "/CN=Петров" digitalSignature
issue expired rsa:2048 "/CN=Истёкший" digitalSignature "2020-01-01 00:00:00"
issue future rsa:2048 "/CN=Будущий" digitalSignature "$(date -u -d "+400 days" "+%Y-%m-%d %H:%M:%S")"
issue encipher rsa:2048 "/CN=Только шифрование" keyEncipherment
for bits in 256 512; do
    quiet openssl genpkey -engine gost -algorithm "gost2012_$bits" -pkeyopt paramset:A -out "gost$bits.key"
    quiet openssl req -engine gost -x509 -new -key "gost$bits.key" -utf8 -subj "/O=Бюро/CN=Сидоров $bits" \
        -days 365 "-md_gost12_$bits" -addext keyUsage=digitalSignature -out "gost$bits.pem"
    quiet openssl pkcs12 -engine gost -export -in "gost$bits.pem" -inkey "gost$bits.key" \
        -passout file:password -out "gost$bits.p12"
done

# Each key signs a copy of the appendix; the signature is checked by vertebra-grade and by
# OpenSSL, and its signed attributes read back.
keys="rsa ecdsa gost256 gost512"
if [ -n "$emulator" ]; then
    keys=rsa
    for key in ecdsa gost256; do
        cp appendix.pdf "$key.pdf"
        expect "sign-$key" 2 "ключ в нём не RSA" grade --sign "$key.pdf" --pkcs12 "$key.p12" \
            --password-file password
        [ -e "$key.pdf.sig" ] && fail "sign-$key: a signature was written"
    done
fi
for key in $keys; do
    cp appendix.pdf "$key.pdf"
    ca=ca.pem engine=""
    case $key in gost*) ca=$key.pem engine="-engine gost" ;; esac
    expect "sign-$key" 0 "signature: $key.pdf.sig" grade --sign "$key.pdf" --pkcs12 "$key.p12" \
        --password-file password
    expect "verify-$key" 0 "result: valid" grade --verify "$key.pdf" --ca "$ca"
    grep -q "^case graded again:" "verify-$key.out" || fail "verify-$key: the case is not graded again"
    # shellcheck disable=SC2086
    expect "openssl-$key" 0 "CAdES Verification successful" openssl cms $engine -verify -cades \
        -binary -inform DER -in "$key.pdf.sig" -content "$key.pdf" -CAfile "$ca" -out /dev/null
    # shellcheck disable=SC2086
    openssl cms $engine -cmsout -print -inform DER -in "$key.pdf.sig" >"attributes-$key.txt" 2>&1
    for attribute in "contentType (1.2.840.113549.1.9.3)" "signingTime (1.2.840.113549.1.9.5)" \
        "messageDigest (1.2.840.113549.1.9.4)" "id-smime-aa-signingCertificateV2 (1.2.840.113549.1.9.16.2.47)" \
        "eContent: <ABSENT>"; do
        grep -qF "$attribute" "attributes-$key.txt" || fail "$key: the signature lacks $attribute"
    done
done
if [ -z "$emulator" ]; then
    grep -q "GOST R 34.11-2012 with 256 bit hash" attributes-gost256.txt || fail "gost256: not signed with the 256-bit hash"
    grep -q "GOST R 34.11-2012 with 512 bit hash" attributes-gost512.txt || fail "gost512: not signed with the 512-bit hash"
    grep -q "algorithm: sha256 " attributes-ecdsa.txt || fail "ecdsa: not signed with SHA-256"
fi
grep -q "signer: CN=Иванов Иван Иванович,O=Бюро" verify-rsa.out || fail "verify-rsa: the signer's name is not given as it is"

# What the check says of files and signatures that do not hold.
cp rsa.pdf changed.pdf && cp rsa.pdf.sig changed.pdf.sig
printf 'X' | dd of=changed.pdf bs=1 seek=200 conv=notrunc 2>/dev/null
expect changed-byte 1 "файл не тот, что был подписан" grade --verify changed.pdf --ca ca.pem
cp rsa.pdf appended.pdf && cp rsa.pdf.sig appended.pdf.sig && printf '\n' >>appended.pdf
expect appended-byte 1 "файл не тот, что был подписан" grade --verify appended.pdf --ca ca.pem
printf 'другой файл\n' >other.txt
expect another-file 1 "файл не тот, что был подписан" grade --verify other.txt rsa.pdf.sig --ca ca.pem
head -c 600 rsa.pdf.sig >truncated.sig
expect truncated 1 "файл подписи обрезан" grade --verify rsa.pdf truncated.sig --ca ca.pem
head -c 3000 /dev/urandom | tr '\060' '\061' >garbage.sig
expect garbage 1 "не является подписью CMS" grade --verify rsa.pdf garbage.sig --ca ca.pem
expect no-signature 2 "nothing to check" grade --verify appendix.pdf --ca ca.pem
expect untrusted 1 "не ведёт к доверенному корневому" grade --verify rsa.pdf
# Made by OpenSSL, which signs with an expired certificate; this program refuses to.
openssl cms -sign -binary -cades -outform DER -md sha256 -in appendix.pdf -signer expired.pem \
    -inkey expired.key -out expired-signed.sig 2>/dev/null
expect expired-at-signing 1 "к моменту подписания срок действия сертификата истёк" \
    grade --verify appendix.pdf expired-signed.sig --ca ca.pem
# Signatures that OpenSSL makes and this program does not: by a certificate not meant for
# signing, and with a signing time still to come (the certificate valid only then).
openssl cms -sign -binary -cades -outform DER -md sha256 -in appendix.pdf -signer encipher.pem \
    -inkey encipher.key -out encipher-signed.sig 2>/dev/null
expect not-for-signing 1 "сертификат не предназначен для электронной подписи" \
    grade --verify appendix.pdf encipher-signed.sig --ca ca.pem
faketime -f "$(date -u -d "+401 days" "+%Y-%m-%d %H:%M:%S")" openssl cms -sign -binary -cades \
    -outform DER -md sha256 -in appendix.pdf -signer future.pem -inkey future.key \
    -out future-signed.sig 2>/dev/null
expect signed-in-the-future 1 "время подписания ещё не наступило" \
    grade --verify appendix.pdf future-signed.sig --ca ca.pem
grep -q "сертификат ещё не действовал" signed-in-the-future.out ||
    fail "signed-in-the-future: the certificate is not judged as of now"

# Signed while the certificate was valid, checked after it expired: still valid. (The clock is
# set by a preloaded library, which AddressSanitizer must be told to allow.)
cp appendix.pdf then.pdf
expect sign-then 0 "signed: then.pdf" env "ASAN_OPTIONS=${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
    faketime -f "2020-01-10 12:00:00" $emulator "$program" --sign then.pdf \
    --pkcs12 expired.p12 --password-file password
expect valid-then 0 "signing time: 2020-01-10 12:00:00 UTC" grade --verify then.pdf --ca ca.pem

# Signing that must write nothing, and keep a signature already there as it was.
printf 'прежняя подпись\n' >kept.pdf.sig
cp appendix.pdf kept.pdf
expect wrong-password 2 "неверный пароль ключа" grade --sign kept.pdf --pkcs12 rsa.p12 \
    --password-file wrong-password
expect expired 2 "срок действия сертификата истёк" grade --sign kept.pdf --pkcs12 expired.p12 \
    --password-file password
expect not-yet-valid 2 "сертификат ещё не вступил в действие" grade --sign kept.pdf \
    --pkcs12 future.p12 --password-file password
expect no-signature-use 2 "не предназначен для электронной подписи" grade --sign kept.pdf \
    --pkcs12 encipher.p12 --password-file password
expect not-a-key 2 "не является ключом PKCS#12" grade --sign kept.pdf --pkcs12 garbage.sig \
    --password-file password
expect no-terminal 2 "no terminal to ask the key's password on" grade --sign kept.pdf \
    --pkcs12 rsa.p12
thumbprint="00112233 44556677 8899AABB CCDDEEFF 00112233"
if [ -n "$emulator" ]; then
    expect no-such-certificate 2 "нет сертификата с отпечатком 00112233445566778899AABBCCDDEEFF00112233" \
        grade --sign kept.pdf --certificate "$thumbprint"
else
    expect store-elsewhere 2 "по отпечатку только в Windows" grade --sign kept.pdf \
        --certificate "$thumbprint"
fi

# The user's personal store: what a bureau imports there is offered to sign with when it is fit
# to, and signs by its thumbprint; a certificate of the store that is not fit is refused by name.
if [ -n "$store_tool" ]; then
    store() { $emulator "$store_tool" "$@" | tr -d '\r'; }
    added=""
    # shellcheck disable=SC2329
    forget() { for t in $added; do $emulator "$store_tool" remove "$t" >/dev/null 2>&1 || true; done; }
    trap forget EXIT
    for name in rsa expired encipher; do
        quiet openssl pkcs12 -export -in "$name.pem" -inkey "$name.key" -passout pass:store \
            -out "$name-store.p12"
        thumbprint=$(store add "$name-store.p12" store)
        [ ${#thumbprint} = 40 ] || { fail "store: $name.p12 was not added ($thumbprint)"; continue; }
        added="$added $thumbprint"
        eval "${name}_thumbprint=$thumbprint"
    done
    issue keyless rsa:2048 "/CN=Без ключа" digitalSignature
    quiet openssl x509 -in keyless.pem -outform DER -out keyless.der
    keyless_thumbprint=$(store add-certificate keyless.der)
    added="$added $keyless_thumbprint"
    store signing >offered.txt
    grep -q "^${rsa_thumbprint:-none}	CN=Иванов Иван Иванович,O=Бюро\$" offered.txt ||
        fail "store: the certificate fit to sign with is not offered"
    for name in expired encipher keyless; do
        eval "thumbprint=\${${name}_thumbprint:-none}"
        grep -q "^$thumbprint" offered.txt && fail "store: $name is offered to sign with"
    done
    cp appendix.pdf store.pdf
    expect store-signed 0 "signature: store.pdf.sig" grade --sign store.pdf \
        --certificate "${rsa_thumbprint:-none}"
    expect openssl-store 0 "CAdES Verification successful" openssl cms -verify -cades -binary \
        -inform DER -in store.pdf.sig -content store.pdf -CAfile ca.pem -out /dev/null
    expect store-expired 2 "срок действия сертификата истёк" grade --sign kept.pdf \
        --certificate "${expired_thumbprint:-none}"
    expect store-keyless 2 "закрытый ключ сертификата CN=Без ключа недоступен" grade --sign kept.pdf \
        --certificate "$keyless_thumbprint"
    forget
    added=""
    store signing >offered-after.txt
    grep -q "^${rsa_thumbprint:-none}" offered-after.txt && fail "store: a removed certificate is still offered"
fi
[ "$(cat kept.pdf.sig)" = "прежняя подпись" ] || fail "a failed signing changed the signature already there"
ls ./*.partial-* >/dev/null 2>&1 && fail "a failed signing left its temporary file: $(ls ./*.partial-*)"
mkdir folder.pdf
expect not-a-file 2 "не читается" grade --sign folder.pdf --pkcs12 rsa.p12 --password-file password
[ -e folder.pdf.sig ] && fail "a folder was signed"

[ "$failures" = 0 ] || { echo "$failures checks failed"; exit 1; }
rm -rf "$work"
echo "signatures: every check passed"
