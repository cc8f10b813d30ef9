#!/usr/bin/env bash
# Builds the program alone and starts it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD_TARGET=quorvane scripts/build.sh
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  exec xvfb-run -a build/src/app/quorvane "$@"
fi
exec build/src/app/quorvane "$@"
