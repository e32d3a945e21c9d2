#!/usr/bin/env bash
# Peak memory and CPU time of `asn1ber decode --json` next to the result document, on the
# inputs of bench_decoder written as DER, each repeated COPIES times (default 8), so that
# the output is far larger than the input and a held output would show in the peak, and on
# samples/certificate.hex repeated to 4 MB (`sample`).
#
# Usage: bench/json_stream.sh [BUILD_DIR]     (default: build; a Release build with
#        cli/asn1ber and bench/engine/bench_decoder)
# Each command runs three times; the best CPU time and the largest peak count.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build}
[[ -d $build ]] || build=$repo/$build
asn1ber=$build/cli/asn1ber
bench=$build/bench/engine/bench_decoder
for tool in "$asn1ber" "$bench"; do
    [[ -x $tool ]] || { echo "json_stream.sh: $tool not found" >&2; exit 2; }
done
copies=${COPIES:-8}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# perf's task-clock counts CPU time to the microsecond, /usr/bin/time in steps of 10 ms, too
# coarse for `deep`, which takes a few hundredths of a second; perf is used where it counts.
have_perf=false
if perf stat -x, -e task-clock -o /dev/null true > /dev/null 2>&1; then have_perf=true; fi

# Best CPU seconds, largest peak KB and output bytes of one command over three runs.
measure() {
    local best="" peak=0 bytes
    for _ in 1 2 3; do
        bytes=$(/usr/bin/time -f "%U %S %M" -o "$work/time" "$@" | wc -c)
        read -r user sys kb < "$work/time"
        cpu=$(echo "$user + $sys" | bc)
        if $have_perf; then
            perf stat -x, -e task-clock -o "$work/perf" "$@" | wc -c > /dev/null
            cpu=$(awk -F, '/task-clock/ { printf "%.4f", $1 / 1000 }' "$work/perf")
        fi
        if [[ -z $best ]] || (( $(echo "$cpu < $best" | bc) )); then best=$cpu; fi
        (( kb > peak )) && peak=$kb
    done
    echo "$best $peak $bytes"
}

# The DER of samples/certificate.hex, repeated to 4 MB or more.
sample_der() {
    tr -cd '0-9a-fA-F' < "$repo/samples/certificate.hex" | xxd -r -p > "$work/cert.der"
    : > "$1"
    while (( $(stat -c %s "$1") < 4 * 1048576 )); do cat "$work/cert.der" >> "$1"; done
}

printf '| case | input MB | document MB | JSON MB | document CPU s | JSON CPU s | JSON / document | document peak MB | JSON peak MB |\n'
printf '|---|---:|---:|---:|---:|---:|---:|---:|---:|\n'
for case in cert flat indef deep sample; do
    if [[ $case == sample ]]; then
        sample_der "$work/in.der"
    else
        "$bench" --write-der "$work/one.der" "$case" > /dev/null
        : > "$work/in.der"
        for ((i = 0; i < copies; ++i)); do cat "$work/one.der" >> "$work/in.der"; done
    fi
    insize=$(stat -c %s "$work/in.der")
    # Large COPIES go past the tool's default input limit.
    limit=(--max-input "$insize")
    read -r dcpu dpeak dbytes < <(measure "$asn1ber" decode --from der "${limit[@]}" "$work/in.der")
    read -r jcpu jpeak jbytes < <(measure "$asn1ber" decode --from der --json "${limit[@]}" \
        "$work/in.der")
    mb() { echo "scale=4; $1 / 1048576" | bc; }
    ratio=$(echo "scale=4; $jcpu / ($dcpu + 0.0001)" | bc)
    printf '| %s | %.2f | %.1f | %.1f | %.3f | %.3f | %.2f | %.1f | %.1f |\n' "$case" \
        "$(mb "$insize")" "$(mb "$dbytes")" "$(mb "$jbytes")" "$dcpu" "$jcpu" "$ratio" \
        "$(mb "$((dpeak * 1024))")" "$(mb "$((jpeak * 1024))")"
done
