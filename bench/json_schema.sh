#!/usr/bin/env bash
# CPU time of `asn1ber decode --json --encapsulated --schema auto` next to the same without
# --schema: on samples/certificate.hex decoded RUNS times (default 200; a process each, as a
# script over a folder of certificates runs it) and on its DER repeated to 4 MB (one process;
# the type places the first certificate, the others are unexpected top-level elements).
#
# Usage: bench/json_schema.sh [BUILD_DIR]     (default: build, with cli/asn1ber)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build}
[[ -d $build ]] || build=$repo/$build
asn1ber=$build/cli/asn1ber
[[ -x $asn1ber ]] || { echo "json_schema.sh: $asn1ber not found" >&2; exit 2; }
runs=${RUNS:-200}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tr -cd '0-9a-fA-F' < "$repo/samples/certificate.hex" | xxd -r -p > "$work/cert.der"
: > "$work/big.der"
while (( $(stat -c %s "$work/big.der") < 4 * 1048576 )); do cat "$work/cert.der" >> "$work/big.der"; done

# User plus system CPU seconds of a command, the best of three.
cpu() {
    local best=""
    for _ in 1 2 3; do
        local t
        t=$( { /usr/bin/time -f "%U %S" "$@" > /dev/null; } 2>&1 | tail -1 | awk '{ print $1 + $2 }')
        if [[ -z $best ]] || (( $(echo "$t < $best" | bc) )); then best=$t; fi
    done
    echo "$best"
}
loop() { # args...: decode the certificate runs times
    for ((i = 0; i < runs; ++i)); do "$asn1ber" decode --json --encapsulated "$@" --from der "$work/cert.der"; done
}
export -f loop
export asn1ber runs work

printf '| case | without --schema CPU s | --schema auto CPU s | ratio |\n|---|---:|---:|---:|\n'
a=$(cpu bash -c 'loop')
b=$(cpu bash -c 'loop --schema auto')
printf '| certificate x %d runs | %s | %s | %.2f |\n' "$runs" "$a" "$b" "$(echo "$b / $a" | bc -l)"
a=$(cpu "$asn1ber" decode --json --encapsulated --from der "$work/big.der")
b=$(cpu "$asn1ber" decode --json --encapsulated --schema auto --from der "$work/big.der")
printf '| certificates, 4 MB | %s | %s | %.2f |\n' "$a" "$b" "$(echo "$b / $a" | bc -l)"
