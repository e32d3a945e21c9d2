#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of runs
# (default 200000) from the seed corpus kept in fuzz/corpus. fuzz_inifile,
# whose runs write and read files, runs half as many: 200000 of them took three
# minutes on one core.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200000}
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DASN1BER_FUZZ=ON -DASN1BER_SANITIZE=ON \
  -DASN1BER_GUI=OFF -DASN1BER_TESTS=OFF -DASN1BER_WERROR=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
for target in fuzz_decode fuzz_convert fuzz_result fuzz_octets fuzz_inifile; do
  count=$runs
  if [ "$target" = fuzz_inifile ]; then count=$(((runs + 1) / 2)); fi
  work=$(mktemp -d)
  cp fuzz/corpus/"${target#fuzz_}"/* "$work"/
  log=$(mktemp)
  echo "== $target: $count runs =="
  status=0
  build-fuzz/fuzz/$target -runs="$count" -max_len=4096 -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 "$work" >"$log" 2>&1 || status=$?
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "$target failed (exit $status)"
    exit 1
  fi
  rm -rf "$work" "$log"
done
echo "fuzzing: 5 passed, 0 failed"
