#!/usr/bin/env bash
# Configures and builds Quorvane into build/ (extra arguments go to cmake).
# QUORVANE_WERROR=ON makes every compiler warning an error.
# BUILD_TARGET names the one target to build; by default everything is built.
# BUILD_TYPE overrides the project's build type (RelWithDebInfo).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja ${BUILD_TYPE:+-DCMAKE_BUILD_TYPE="$BUILD_TYPE"} \
  ${QUORVANE_WERROR:+-DQUORVANE_WERROR="$QUORVANE_WERROR"} "$@" >/dev/null
cmake --build build ${BUILD_TARGET:+--target "$BUILD_TARGET"}
