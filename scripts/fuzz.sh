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
# fuzz_json decodes each input four times and reads every text back; fuzz_result loads each
# input twice as rows and reads every row's cells, readings and DER marks (200000 runs took
# 3m50 on one core under load, against 2m20 before the readings; the DER marks of the shared
# scan, checked against them, add about 8% on the same inputs).
runs_of() {
  case $1 in
  fuzz_compare | fuzz_inifile | fuzz_result) echo $(((runs + 1) / 2)) ;;
  fuzz_json) echo $((runs / 4)) ;;
  fuzz_schema) echo $(((runs + 1) / 2)) ;; # whole module texts parsed and linked: 200000 took 2 min
  # every built-in candidate ranked and one matched, each input: about 300 runs a second
  fuzz_schemanames) echo $(((runs + 4) / 5)) ;;
  *) echo "$runs" ;;
  esac
}
targets=(fuzz_decode fuzz_convert fuzz_result fuzz_octets fuzz_formats fuzz_compare fuzz_json fuzz_inifile fuzz_schema fuzz_match fuzz_match_builtin fuzz_schemanames)
# One target's run; its lines go to a log of its own, printed when it ends.
run_target() {
  local target=$1 work log n status=0
  work=$(mktemp -d)
  cp fuzz/corpus/"${target#fuzz_}"/* "$work"/
  log=$2
  n=$(runs_of "$target")
  echo "== $target: $n runs ==" >"$log.head"
  build-fuzz/fuzz/$target -runs="$n" -max_len=4096 -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 "$work" >"$log" 2>&1 || status=$?
  rm -rf "$work"
  echo "$status" >"$log.rc"
}
# The targets run side by side, as many at once as there are cores (at most four).
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
logs=$(mktemp -d)
declare -A pid_of=()
failed=()
next=0
while [ "$next" -lt "${#targets[@]}" ] || [ "${#pid_of[@]}" -gt 0 ]; do
  while [ "$next" -lt "${#targets[@]}" ] && [ "${#pid_of[@]}" -lt "$jobs" ]; do
    target=${targets[$next]}
    run_target "$target" "$logs/$target" &
    pid_of[$target]=$!
    next=$((next + 1))
  done
  wait -n || true
  for target in "${!pid_of[@]}"; do
    if [ -f "$logs/$target.rc" ]; then
      status=$(cat "$logs/$target.rc")
    elif kill -0 "${pid_of[$target]}" 2>/dev/null; then
      continue
    else
      status=1 # ended before its run (its corpus could not be copied)
      touch "$logs/$target" "$logs/$target.head"
    fi
    unset "pid_of[$target]"
    cat "$logs/$target.head"
    grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units)' "$logs/$target" || true
    if [ "$status" -ne 0 ]; then
      tail -n 40 "$logs/$target"
      echo "$target failed (exit $status)"
      failed+=("$target")
    fi
  done
done
rm -rf "$logs"
if [ "${#failed[@]}" -ne 0 ]; then
  echo "fuzzing: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed: ${failed[*]}"
  exit 1
fi
echo "fuzzing: ${#targets[@]} passed, 0 failed"
