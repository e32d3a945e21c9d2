#!/usr/bin/env bash
# Sets everything up and starts the desktop program. "./run.sh FILE" starts it
# with the text of FILE in the input field. Without a display it decodes the
# sample certificate with the command-line tool instead.
set -euo pipefail
args=()
if [ $# -gt 0 ]; then
  # The build runs from the project folder, so the file's path is made absolute first.
  args=("$(realpath -m -- "$1")")
fi
cd "$(dirname "$0")"
scripts/install-deps.sh
ASN1BER_TARGETS="asn1ber-gui asn1ber" scripts/build.sh build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): decoding samples/certificate.hex with build/cli/asn1ber instead."
  build/cli/asn1ber decode samples/certificate.hex
  exit 0
fi
exec build/app/asn1ber-gui "${args[@]}"
