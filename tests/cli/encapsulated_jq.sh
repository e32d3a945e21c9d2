#!/bin/sh
# asn1ber decode --json --encapsulated against a table of contents, checked with jq:
# each line is a PDU in hex and a jq expression that must be true of its JSON.
# Usage: encapsulated_jq.sh ASN1BER JQ SAMPLE_PEM
asn1ber=$1 jq=$2 pem=$3
failed=0
# jq -e answers 0 for an empty input, so the JSON must be there first.
holds() { # json expression
    [ -n "$1" ] && printf '%s' "$1" | "$jq" -e "$2" >/dev/null
}
check() { # pdu expression [options]
    json=$(echo "$1" | "$asn1ber" decode --json ${3:---encapsulated} 2>/dev/null)
    if ! holds "$json" "$2"; then
        echo "FAILED: $1: $2" >&2
        failed=1
    fi
}
e='.elements[0]'
# Extension values and a public key: the BER inside, counted from the PDU's start.
check '04 05 30 03 01 01 FF' "$e.encapsulated[0].name == \"UNIVERSAL_CONSTRUCTED_SEQUENCE\" and $e.encapsulated[0].identifierOffset == 2 and $e.encapsulated[0].children[0].valueText == \" (true)\""
# (01 02 03 04 would itself be BER, a BOOLEAN of two octets, and have no valueHex.)
check '04 06 04 04 05 06 07 08' "$e.encapsulated[0].name == \"UNIVERSAL_PRIMITIVE_OCTETSTRING\" and $e.encapsulated[0].valueHex == \"05060708\""
check '04 06 04 04 01 02 03 04' "$e.encapsulated[0].encapsulated[0].name == \"UNIVERSAL_PRIMITIVE_BOOLEAN\" and ($e.encapsulated[0] | has(\"valueHex\") | not)"
check '03 0A 00 30 07 02 02 00 C3 02 01 03' "$e.encapsulated[0].identifierOffset == 3 and ($e.encapsulated[0].children | map(.identifierOffset)) == [5, 9]"
# A holder's octets are those of its elements: it has no valueHex or valueText of its own.
check '03 0A 00 30 07 02 02 00 C3 02 01 03' "($e | has(\"valueHex\") or has(\"valueText\") | not) and $e.encapsulated[0].children[1].valueHex == \"03\""
# Holders inside holders.
check '04 07 30 05 04 03 02 01 05' "$e.encapsulated[0].children[0].encapsulated[0].identifierOffset == 6"
# No BER inside: no member.
check '04 05 30 20 61 62 63' "$e | has(\"encapsulated\") | not"
check '03 06 04 30 03 02 01 05' "$e | has(\"encapsulated\") | not"
check '04 05 30 05 02 01 05' "$e | has(\"encapsulated\") | not"
check '04 06 02 01 05 02 01 06' "$e | has(\"encapsulated\") | not"
check '04 07 30 03 02 01 05' "($e | has(\"encapsulated\") | not) and $e.truncated"
# An indefinite length, with or without its end-of-contents: the content stays hex.
check '04 80 A0 00 A0' "($e | has(\"encapsulated\") | not) and $e.valueHex == \"A000\""
check '04 80 30 03 02 01 05 00 00' "($e | has(\"encapsulated\") | not) and $e.valueHex == \"3003020105\""
# Without the option the JSON has no such member.
check '04 05 30 03 01 01 FF' "[.. | objects | select(has(\"encapsulated\"))] | length == 0" ' '
# The sample certificate: four holders, each one's BER ending on its last octet.
json=$("$asn1ber" decode --json --encapsulated --from pem "$pem")
if ! holds "$json" '
    [.. | objects | select(has("encapsulated"))] as $h
    | ($h | length) == 4
      and all($h[]; (.encapsulated[-1] | .contentOffset + .contentLength) == .contentOffset + .contentLength)
      and .statistics.analyzedDataLength == 486'; then
    echo "FAILED: sample certificate" >&2
    failed=1
fi
exit $failed
