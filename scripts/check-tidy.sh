#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every C++ source of the
# project (programs, tests, benchmarks, tools, fuzz targets), through the
# compile commands of a build dir ($1, default build), built first so that
# the generated form headers exist. Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scripts/deps.sh clang-tidy
cmake -S . -B "$build" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$build"
mapfile -t sources < <(git ls-files '*.cc' '*.cpp')
# The build is gcc's: its own warning options mean nothing to clang.
run-clang-tidy -p "$build" -quiet -j"$(nproc)" -extra-arg=-Wno-unknown-warning-option \
  "${sources[@]/#/$PWD/}"
