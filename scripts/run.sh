#!/usr/bin/env bash
# Builds Quorvane and starts it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  exec xvfb-run -a build/src/app/quorvane "$@"
fi
exec build/src/app/quorvane "$@"
