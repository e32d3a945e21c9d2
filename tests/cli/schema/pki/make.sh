#!/usr/bin/env bash
# Makes the PKI fixtures of this folder with openssl, offline: a CA and a leaf certificate
# (EC P-256), a CRL with one revoked entry and its reasonCode, a certification request, CMS
# SignedData, RSA and EC private keys (PKCS #8 and the traditional forms), a PKCS #12 file,
# an OCSP request and response, a time-stamp request and response. Keys and signatures are
# random, so a new run gives other octets; the tests read only structure and fixed fields.
#
# Usage: tests/cli/schema/pki/make.sh   (writes into the folder of this script)
set -euo pipefail
out=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > ca.cnf <<'CNF'
[ ca ]
default_ca = own
[ own ]
dir = .
database = index.txt
serial = serial
crlnumber = crlnumber
default_md = sha256
default_crl_days = 30
[ leaf ]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
[ tsa ]
basicConstraints = CA:FALSE
extendedKeyUsage = critical, timeStamping
[ crl ]
authorityKeyIdentifier = keyid
[ tsa_config ]
default_tsa = tsa_section
[ tsa_section ]
serial = tsaserial
signer_cert = tsa.crt
signer_key = tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256
ess_cert_id_alg = sha256
CNF

openssl ecparam -name prime256v1 -genkey -noout -out ca.key
openssl req -new -x509 -key ca.key -subj "/CN=Fixture CA" -days 3650 -sha256 -out ca.crt
openssl ecparam -name prime256v1 -genkey -noout -out leaf.key
openssl req -new -key leaf.key -subj "/CN=Fixture Leaf/O=Fixtures" -sha256 -out leaf.csr
openssl x509 -req -in leaf.csr -CA ca.crt -CAkey ca.key -set_serial 0x1001 -days 365 \
    -extfile ca.cnf -extensions leaf -out leaf.crt 2>/dev/null
openssl ecparam -name prime256v1 -genkey -noout -out tsa.key
openssl req -new -key tsa.key -subj "/CN=Fixture TSA" -sha256 -out tsa.csr
openssl x509 -req -in tsa.csr -CA ca.crt -CAkey ca.key -set_serial 0x1002 -days 365 \
    -extfile ca.cnf -extensions tsa -out tsa.crt 2>/dev/null

# The leaf revoked for key compromise, as openssl ca keeps it in its index.
printf 'R\t301231235959Z\t260101000000Z,keyCompromise\t1001\tunknown\t/CN=Fixture Leaf/O=Fixtures\n' > index.txt
echo 01 > crlnumber
openssl ca -config ca.cnf -gencrl -keyfile ca.key -cert ca.crt -crlexts crl -out crl.pem 2>/dev/null
openssl crl -in crl.pem -outform DER -out "$out/crl.der"

openssl req -in leaf.csr -outform DER -out "$out/request.der"

echo "Fixture message" > msg.txt
openssl cms -sign -in msg.txt -signer leaf.crt -inkey leaf.key -nodetach -outform DER \
    -out "$out/signed.der"

openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -out rsa.key 2>/dev/null
openssl pkcs8 -topk8 -nocrypt -in rsa.key -outform DER -out "$out/rsa-pkcs8.der"
openssl rsa -in rsa.key -traditional -outform DER -out "$out/rsa-traditional.der" 2>/dev/null
openssl pkcs8 -topk8 -nocrypt -in leaf.key -outform DER -out "$out/ec-pkcs8.der"
openssl ec -in leaf.key -outform DER -out "$out/ec-traditional.der" 2>/dev/null

openssl pkcs12 -export -in leaf.crt -inkey leaf.key -certfile ca.crt -name "Fixture Leaf" \
    -passout pass:fixture -out "$out/bundle.p12"

openssl ocsp -issuer ca.crt -cert leaf.crt -no_nonce -reqout "$out/ocsp-request.der" >/dev/null
openssl ocsp -index index.txt -rsigner ca.crt -rkey ca.key -CA ca.crt \
    -reqin "$out/ocsp-request.der" -respout "$out/ocsp-response.der" >/dev/null 2>&1

openssl ts -query -data msg.txt -sha256 -cert -no_nonce -out "$out/ts-request.der" 2>/dev/null
echo 01 > tsaserial
openssl ts -reply -config ca.cnf -section tsa_section -queryfile "$out/ts-request.der" \
    -out "$out/ts-response.der" 2>/dev/null
chmod 644 "$out"/*.der "$out"/*.p12
