#!/usr/bin/env bash
# Configures and builds into the folder given (default: build), passing extra CMake options on.
# ASN1BER_TARGETS, when set, names the targets to build (space-separated); otherwise everything
# is built. run.sh and test.sh share the folder and the options, so the tests reuse whatever
# run.sh already built. ASN1BER_WERROR=ON (CI sets it) makes warnings errors; otherwise they
# are shown only. It is passed on every configure, so the folder's cache follows it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DASN1BER_WERROR="${ASN1BER_WERROR:-OFF}" "$@" >/dev/null
if [ -n "${ASN1BER_TARGETS:-}" ]; then
  # shellcheck disable=SC2086 # the targets are meant to split at blanks
  cmake --build "$dir" --target $ASN1BER_TARGETS
else
  cmake --build "$dir"
fi
