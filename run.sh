#!/usr/bin/env bash
# Sets everything up and runs the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh build
build/cli/asn1ber decode samples/certificate.hex
