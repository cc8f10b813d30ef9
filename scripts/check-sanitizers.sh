#!/usr/bin/env bash
# Builds everything but the benchmarks with AddressSanitizer (LeakSanitizer included) and
# UndefinedBehaviorSanitizer (gcc) into build-asan/ and runs the whole CTest
# suite. Any report ends its test with a failure, and so this script.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

# -O1, as the sanitizers' authors advise: reports stay exact and the build
# takes about half the time it takes at -O2.
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
# QUORVANE_WERROR reaches this build as it reaches scripts/build.sh's.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_BUILD_BENCH=OFF \
  ${QUORVANE_WERROR:+-DQUORVANE_WERROR="$QUORVANE_WERROR"} \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# CTest lists the tests by running each test program at build time, so the
# options above are already in force while building.
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure --timeout 600 -j2
