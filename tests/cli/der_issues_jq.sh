#!/bin/sh
# asn1ber decode --json: "derIssues" of elements that are not DER and "nonDerElements" in
# the statistics, checked with jq: each line is a PDU in hex and a jq expression that must be
# true of its JSON.
# Usage: der_issues_jq.sh ASN1BER JQ SAMPLE_PEM
asn1ber=$1 jq=$2 pem=$3
failed=0
# jq -e answers 0 for an empty input, so the JSON must be there first.
holds() { # json expression
    [ -n "$1" ] && printf '%s' "$1" | "$jq" -e "$2" >/dev/null
}
check() { # pdu expression [options]
    json=$(echo "$1" | "$asn1ber" decode --json $3 2>/dev/null)
    if ! holds "$json" "$2"; then
        echo "FAILED: $1: $2" >&2
        failed=1
    fi
}
e='.elements[0]'
# A SET by tag out of order, holding an indefinite SEQUENCE and an INTEGER with a leading 00.
check '31 0B 30 80 02 01 05 00 00 02 02 00 05' "$e.derIssues == [\"SET elements not in DER order\"] and $e.children[0].derIssues == [\"indefinite length\"] and ($e.children[0].children[0] | has(\"derIssues\") | not) and $e.children[1].derIssues == [\"INTEGER has a superfluous leading octet\"] and .statistics.nonDerElements == 3"
# Two problems of one element, in a fixed order.
check '24 80 04 01 41 00 00' "$e.derIssues == [\"indefinite length\", \"string type in the constructed form\"] and .statistics.nonDerElements == 1"
# A second PDU after the first.
check '02 01 05 02 01 06' "(.elements[1].derIssues == [\"octets after the end of the PDU\"]) and ($e | has(\"derIssues\") | not)"
# The BER inside a content is checked too, with --encapsulated.
check '04 06 30 04 02 02 00 05' "$e.encapsulated[0].children[0].derIssues == [\"INTEGER has a superfluous leading octet\"] and .statistics.nonDerElements == 1" --encapsulated
# A cut element: its stop, no problem of its content.
check '01 05 00' "($e | has(\"derIssues\") | not) and (.statistics | has(\"nonDerElements\") | not) and .statistics.stopReason != null"
# DER: no member anywhere, nor a count.
check '30 03 02 01 05' "([.. | objects | select(has(\"derIssues\"))] | length) == 0 and (.statistics | has(\"nonDerElements\") | not)"
for options in '' '--encapsulated'; do
    json=$("$asn1ber" decode --json $options --from pem "$pem")
    if ! holds "$json" '([.. | objects | select(has("derIssues"))] | length) == 0 and (.statistics | has("nonDerElements") | not)'; then
        echo "FAILED: sample certificate $options" >&2
        failed=1
    fi
done
exit $failed
