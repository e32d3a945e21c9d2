#!/bin/sh
# asn1ber decode --json --schema, checked with jq: the names of a user module's PDUs, the
# options' errors, and every path of the sample certificate.
# Usage: schema_json_jq.sh ASN1BER JQ SAMPLES_DIR DATA_DIR
asn1ber=$1 jq=$2 samples=$3 data=$4
failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}
holds() { # json expression
    [ -n "$1" ] && printf '%s' "$1" | "$jq" -e "$2" >/dev/null
}
# check PDU EXPRESSION: decoded as Demo.Record with the BER inside contents.
check() {
    json=$(echo "$1" | "$asn1ber" decode --json --encapsulated --schema Demo.Record \
        --schema-module "$data/demo.asn" 2>/dev/null)
    holds "$json" "$2" || fail "$1: $2"
}
e='.elements[0]'
c="$e.children"
full='30 1E 020101 020105 0A0101 030205A0 30030C0161 A0030C0162 04053003020107'
# field and typeName of each component; the top-level element has no field.
check "$full" "($e | has(\"field\") | not) and $e.typeName == \"Record\" and $e.path == \"\""
check "$full" "[$c[] | .field] == [\"version\", \"id\", \"kind\", \"flags\", \"items\", \"note\", \"body\"]"
check "$full" "[$c[] | .typeName] == [\"INTEGER\", \"INTEGER\", \"Kind\", \"BIT STRING\", \"SEQUENCE OF\", \"UTF8String\", \"OCTET STRING\"]"
# Named numbers, named bits (an array, in bit order) and ENUMERATED items.
check "$full" "$c[0].valueName == \"v2\" and ($c[1] | has(\"valueName\") | not) and $c[2].valueName == \"large\" and $c[3].valueName == [\"read\", \"exec\"]"
# Items of a SEQUENCE OF; an EXPLICIT wrapper and the element inside share the path.
check "$full" "$c[4].children[0].field == \"[0]\" and $c[4].children[0].path == \"items[0]\""
check "$full" "$c[5].path == \"note\" and $c[5].children[0].path == \"note\" and $c[5].children[0].typeName == \"UTF8String\""
# The BER inside a CONTAINING OCTET STRING continues the path after '/'.
check "$full" "$c[6].encapsulated[0].path == \"body/\" and $c[6].encapsulated[0].typeName == \"Inner\" and $c[6].encapsulated[0].children[0].path == \"body/n\" and $c[6].encapsulated[0].children[0].field == \"n\""
# A matched element has no schemaStatus; an element that fits nowhere is unexpected.
check "$full" "[.. | objects | select(has(\"schemaStatus\"))] == []"
check '30 1D 020105 0A0101 030205A0 30030C0161 A0030C0162 04053003020107 0500' "$c[-1].schemaStatus == \"unexpected\" and $c[-1].typeName == \"NULL\" and ($c[-1] | has(\"path\") or has(\"field\") | not)"
# Inside an unexpected element nothing is placed either: no field, no path (not "[0]").
check '30 20 020105 0A0101 030205A0 30030C0161 A0030C0162 04053003020107 3003020101' "$c[-1].schemaStatus == \"unexpected\" and ($c[-1].children[0] | .schemaStatus == \"unexpected\" and (has(\"path\") or has(\"field\") | not))"
# Absent mandatory components and absent DEFAULT ones with their value.
check '30 00' "$e.missing == [\"id\", \"kind\", \"flags\", \"items\", \"body\"] and $e.defaults == [{\"name\": \"version\", \"value\": \"v1\"}]"
check "$full" "($e | has(\"missing\") or has(\"defaults\")) | not"
# The summary beside the statistics.
check "$full" ".schema.module == \"Demo\" and .schema.type == \"Record\" and .schema.score == 1 and (.schema.candidates | map(.type) | index(\"Record\")) != null"

# auto when no type fits the first element: no names, and "schema" null.
json=$(echo '01 01 FF' | "$asn1ber" decode --json --schema auto)
holds "$json" ".schema == null and $e.typeName == \"BOOLEAN\" and ($e | has(\"path\") | not)" ||
    fail "auto without a fitting type: $json"

# --schema none, and no --schema, give the same octets.
for f in '' --encapsulated; do
    a=$("$asn1ber" decode --json $f --from pem "$samples/certificate.pem" | od -An -tx1 | md5sum)
    b=$("$asn1ber" decode --json $f --schema none --from pem "$samples/certificate.pem" | od -An -tx1 | md5sum)
    [ "$a" = "$b" ] || fail "--schema none $f differs from no --schema"
done
# An unknown type is a usage error naming it.
err=$(echo '30 03 020105' | "$asn1ber" decode --json --schema NoSuchType 2>&1 >/dev/null)
rc=$?
[ $rc -eq 2 ] || fail "unknown type: exit $rc"
case $err in *"'NoSuchType'"*) ;; *) fail "unknown type not named: $err" ;; esac
# A module that does not parse is told with its line and column; the others are still used.
err=$(echo '30 03 020105' | "$asn1ber" decode --json --schema Record \
    --schema-module "$data/broken.asn" --schema-module "$data/demo.asn" 2>&1 >/dev/null)
case $err in "$data/broken.asn:2:28: "*) ;; *) fail "broken module: $err" ;; esac
json=$(echo '30 03 020105' | "$asn1ber" decode --json --schema Record \
    --schema-module "$data/broken.asn" --schema-module "$data/demo.asn" 2>/dev/null)
holds "$json" "$e.children[0].field == \"version\"" || fail "broken module: other modules unused"

# diff --schema: field paths instead of the structural ones, in the listing and the JSON; the
# element inside an EXPLICIT wrapper is told apart from it.
d=$(mktemp -d)
echo "$full" > "$d/a.hex"
echo '30 1E 020101 020106 0A0101 030205A0 30030C0161 A0030C0163 04053003020107' > "$d/b.hex"
json=$("$asn1ber" diff --json --schema Demo.Record --schema-module "$data/demo.asn" "$d/a.hex" "$d/b.hex")
holds "$json" '[.differences[] | .pathA] == ["id", "note (inner)"] and [.differences[] | .pathB] == ["id", "note (inner)"]' ||
    fail "diff --schema paths: $json"
text=$("$asn1ber" diff --schema Demo.Record --schema-module "$data/demo.asn" "$d/a.hex" "$d/b.hex" | grep '^@@')
[ "$text" = "@@ -5 +5 @@ changed id
@@ -22 +22 @@ changed note (inner)" ] || fail "diff --schema listing: $text"
rm -rf "$d"

# Every path of the sample certificate, chosen by --schema auto; the element inside an
# EXPLICIT wrapper follows it with the same path and is not listed.
got=$("$asn1ber" decode --json --encapsulated --schema auto "$samples/certificate.hex" |
    "$jq" -r '.. | objects | select(has("path")) | "\(.identifierOffset) \(.path)"' |
    awk '{ p = $2 } p != last || NR == 1 { print } { last = p }')
want=$(grep -v '^#' "$data/certificate_paths.txt" | sed 's/ ""$/ /')
[ "$got" = "$want" ] || {
    fail "certificate paths"
    printf '%s\n' "$got" >/tmp/asn1ber-paths-got.$$
    printf '%s\n' "$want" | diff - /tmp/asn1ber-paths-got.$$ >&2
    rm -f /tmp/asn1ber-paths-got.$$
}
exit $failed
