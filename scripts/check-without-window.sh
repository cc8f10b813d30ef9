#!/usr/bin/env bash
# Builds the core and quorvane-cli alone, without Qt
# (QUORVANE_BUILD_WINDOW=OFF), into build-cli/, runs their tests and installs
# them into a scratch folder, which must hold quorvane-cli and no window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-cli -G Ninja -DQUORVANE_BUILD_WINDOW=OFF \
  ${QUORVANE_WERROR:+-DQUORVANE_WERROR="$QUORVANE_WERROR"} >/dev/null
cmake --build build-cli
(cd build-cli && ctest --output-on-failure -j"$(nproc)")
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
DESTDIR="$staging" cmake --install build-cli >/dev/null
[[ -x $staging/usr/bin/quorvane-cli ]] || { echo "check-without-window: no quorvane-cli installed" >&2; exit 1; }
if [[ -e $staging/usr/bin/quorvane ]]; then
  echo "check-without-window: the window was installed" >&2
  exit 1
fi
echo "check-without-window: core and quorvane-cli built, tested and installed without the window"
