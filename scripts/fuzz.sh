#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of runs
# (default 200000; some targets fewer, below) from the seed corpus kept in fuzz/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200000}
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DASN1BER_FUZZ=ON -DASN1BER_SANITIZE=ON \
  -DASN1BER_GUI=OFF -DASN1BER_TESTS=OFF -DASN1BER_WERROR=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Runs of one target. Slower runs get fewer, so that each target takes about the time of the
# others: fuzz_compare decodes three PDUs, compares twice and writes both reports;
# fuzz_inifile writes and reads files (200000 runs took three minutes on one core);
# fuzz_json decodes each input four times and reads every text back.
runs_of() {
  case $1 in
  fuzz_compare | fuzz_inifile) echo $(((runs + 1) / 2)) ;;
  fuzz_json) echo $((runs / 4)) ;;
  fuzz_schema) echo $(((runs + 1) / 2)) ;; # whole module texts parsed and linked: 200000 took 2 min
  *) echo "$runs" ;;
  esac
}
targets=(fuzz_decode fuzz_convert fuzz_result fuzz_octets fuzz_formats fuzz_compare fuzz_json fuzz_inifile fuzz_schema)
for target in "${targets[@]}"; do
  work=$(mktemp -d)
  cp fuzz/corpus/"${target#fuzz_}"/* "$work"/
  log=$(mktemp)
  n=$(runs_of "$target")
  echo "== $target: $n runs =="
  status=0
  build-fuzz/fuzz/$target -runs="$n" -max_len=4096 -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 "$work" >"$log" 2>&1 || status=$?
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "$target failed (exit $status)"
    exit 1
  fi
  rm -rf "$work" "$log"
done
echo "fuzzing: ${#targets[@]} passed, 0 failed"
