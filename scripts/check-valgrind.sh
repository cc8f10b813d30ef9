#!/usr/bin/env bash
# Runs window tests that generate a batch, copy a password and quit under
# valgrind memcheck (offscreen platform). Fails on any memory error or
# definite leak; tests/valgrind/qt.supp hides only Qt's and fontconfig's own
# blocks.
#
#   scripts/check-valgrind.sh [GTEST_FILTER]
set -euo pipefail
cd "$(dirname "$0")/.."
filter="${1:-Unit1Test.GenerateFillsAllEntriesFromThePoolAndSelectsTheFirst:Copy.CopiesTheSelectedEntryAsASecret:Ways/QuitTest.*}"

scripts/deps.sh valgrind
scripts/build.sh
QT_QPA_PLATFORM=offscreen valgrind --tool=memcheck --error-exitcode=1 \
  --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite \
  --track-origins=yes --num-callers=40 \
  --suppressions=tests/valgrind/qt.supp \
  build/tests/ui/quorvane_ui_tests --gtest_filter="$filter"
