#!/bin/sh
# Real signatures for the signature checker's fuzzing to start from, made afresh with a key of
# this run's own (no key or certificate is kept in the source): RSA, ECDSA and GOST, over the
# file the fuzz target checks against.
#   make-signature-seeds.sh FOLDER
set -eu
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
printf 'a signed file\n' >"$work/signed.txt"
cd "$work"
openssl req -x509 -newkey rsa:2048 -nodes -keyout rsa.key -subj "/CN=fuzz" -days 2 -out rsa.pem 2>/dev/null
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ec.key \
    -subj "/CN=fuzz" -days 2 -out ec.pem 2>/dev/null
openssl genpkey -engine gost -algorithm gost2012_256 -pkeyopt paramset:A -out gost.key 2>/dev/null
openssl req -engine gost -x509 -new -key gost.key -subj "/CN=fuzz" -days 2 -md_gost12_256 \
    -out gost.pem 2>/dev/null
for key in rsa ec gost; do
    engine=""
    [ "$key" = gost ] && engine="-engine gost"
    # shellcheck disable=SC2086
    openssl cms $engine -sign -binary -cades -outform DER -in signed.txt -signer "$key.pem" \
        -inkey "$key.key" -out "$out/seed-$key.sig" 2>/dev/null
done
echo "signature seeds in $out"
