#!/usr/bin/env bash
# Times the whole asn1ber process, `decode` and `dump`, against `openssl asn1parse -i` on two
# DER inputs:
#   bundle  every certificate in /etc/ssl/certs/*.pem, converted to DER and concatenated
#   flat    1,000,000 small top-level elements (bench_decoder --write-der FILE flat)
#
# Usage: bench/compare_openssl.sh [BUILD_DIR]     (default: build)
# BUILD_DIR must hold cli/asn1ber and bench/engine/bench_decoder (a Release build).
# BUNDLE_COPIES=N repeats the certificate bundle N times (default 1) when the single
# bundle is too small to time well next to process start-up.
#
# What each tool gets: openssl asn1parse parses one top-level element only, so it gets the
# data inside one outer SEQUENCE with a four-octet length (30 84 ...) and walks all of it
# as one structure. Our decoder does not take lengths of more than two octets, and it
# decodes every top-level element anyway, so it gets the plain concatenation. Both see
# the same octets; openssl has six octets and one element more. Both write their full
# listing to /dev/null.
#
# Each command runs three times; the best of the three counts. The ratio is taken on
# CPU time (user + system) because the machine is shared and wall time mostly shows the
# load of other processes; the best wall times are printed next to it.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build}
[[ -d $build ]] || build=$repo/$build
asn1ber=$build/cli/asn1ber
bench=$build/bench/engine/bench_decoder
for tool in "$asn1ber" "$bench"; do
    if [[ ! -x $tool ]]; then
        echo "compare_openssl.sh: $tool not found; build the targets asn1ber and bench_decoder" >&2
        exit 2
    fi
done
command -v openssl > /dev/null || { echo "compare_openssl.sh: openssl not found" >&2; exit 2; }
copies=${BUNDLE_COPIES:-1}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The input in one outer SEQUENCE with a four-octet length, for openssl.
wrap() {
    local size
    size=$(stat -c %s "$1")
    printf "\\x30\\x84\\x$(printf %02x $((size >> 24 & 255)))\\x$(printf %02x $((size >> 16 & 255)))"`
          `"\\x$(printf %02x $((size >> 8 & 255)))\\x$(printf %02x $((size & 255)))" > "$2"
    cat "$1" >> "$2"
}

certs=0
: > "$work/one.der"
for pem in /etc/ssl/certs/*.pem; do
    if openssl x509 -in "$pem" -outform DER >> "$work/one.der" 2> /dev/null; then
        certs=$((certs + 1))
    fi
done
: > "$work/bundle.der"
for ((i = 0; i < copies; i++)); do cat "$work/one.der" >> "$work/bundle.der"; done
"$bench" --write-der "$work/flat.der" flat
wrap "$work/bundle.der" "$work/bundle-wrapped.der"
wrap "$work/flat.der" "$work/flat-wrapped.der"

# Best of three runs of a command: "cpu wall" in seconds.
best_of_3() {
    local best_cpu="" best_wall="" times cpu wall
    for _ in 1 2 3; do
        times=$( { TIMEFORMAT='%3R %3U %3S'; time "$@" > /dev/null 2> /dev/null; } 2>&1 )
        read -r wall cpu < <(awk '{ print $1, $2 + $3 }' <<< "$times")
        best_cpu=$(awk -v a="$cpu" -v b="${best_cpu:-$cpu}" 'BEGIN { print (a < b ? a : b) }')
        best_wall=$(awk -v a="$wall" -v b="${best_wall:-$wall}" 'BEGIN { print (a < b ? a : b) }')
    done
    echo "$best_cpu $best_wall"
}

# Elements each tool reported, to show that both covered all of the data: the document's
# element lines, the dump's lines but those of end-of-contents octets (which asn1parse
# lists as well, but inside its count of lines with a depth).
elements_ours() {
    if [[ $2 == decode ]]; then
        "$asn1ber" decode --from der "$1" | grep -c ' pos="' || true
    else
        "$asn1ber" dump --from der --no-encapsulated "$1" | grep -vc 'end-of-contents' || true
    fi
}
elements_openssl() { openssl asn1parse -inform DER -i -in "$1" | grep -c ':d=' || true; }

# decode writes the result document; dump the indented listing, as asn1parse -i does (BER
# inside OCTET STRINGs left closed, as asn1parse leaves it).
printf "%-13s %9s %9s %9s %10s %10s %8s %10s %10s %8s\n" input octets "el ours" "el ossl" \
    "ours cpu" "ossl cpu" ratio "ours wall" "ossl wall" ratio
for run in bundle:decode flat:decode bundle:dump flat:dump; do
    name=${run%:*} command=${run#*:}
    ours=$work/$name.der
    theirs=$work/$name-wrapped.der
    options=(--from der)
    [[ $command == dump ]] && options+=(--no-encapsulated)
    read -r ocpu owall < <(best_of_3 "$asn1ber" "$command" "${options[@]}" "$ours")
    read -r scpu swall < <(best_of_3 openssl asn1parse -inform DER -i -in "$theirs")
    awk -v n="$name $command" -v size="$(stat -c %s "$ours")" -v eo="$(elements_ours "$ours" "$command")" \
        -v es="$(elements_openssl "$theirs")" -v oc="$ocpu" -v sc="$scpu" -v ow="$owall" \
        -v sw="$swall" 'BEGIN {
        printf "%-13s %9d %9d %9d %10.3f %10.3f %7.2fx %10.3f %10.3f %7.2fx\n",
               n, size, eo, es, oc, sc, (oc > 0 ? sc / oc : 0), ow, sw, (ow > 0 ? sw / ow : 0)
    }'
done
echo "bundle: $certs certificates from /etc/ssl/certs/*.pem, $copies cop$([[ $copies == 1 ]] && echo y || echo ies)"
echo "ratio = openssl time / asn1ber time (target: at least 3x for decode; dump within 2x,"
echo "a ratio of 0.5 or more); times are seconds, best of 3"
