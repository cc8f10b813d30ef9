#!/usr/bin/env bash
# Builds Quorvane and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
ctest --test-dir build --output-on-failure --timeout 300 -j2
