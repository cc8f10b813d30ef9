#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (plus AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for a bounded
# time on a copy of its seed corpus, so the repository is not modified.
# Fails on any crash, sanitizer report or property violation.
#
#   scripts/check-fuzz.sh [SECONDS per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-${FUZZ_SECONDS:-30}}"
scripts/deps.sh clang libclang-rt-14-dev
targets=(fuzz_int_text fuzz_cp932 fuzz_command_line fuzz_split fuzz_pool_synthesis)

CXX="${FUZZ_CXX:-clang++}" cmake -S fuzz -B build-fuzz -G Ninja \
  ${QUORVANE_WERROR:+-DQUORVANE_WERROR="$QUORVANE_WERROR"} >/dev/null
cmake --build build-fuzz

root="$PWD"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# Runs one target; its report goes to $work/TARGET.report and, when it
# passes, an empty $work/TARGET.ok marks it.
fuzz_one() {
  local target="$1" log="$work/$1.log" report="$work/$1.report"
  mkdir -p "$work/$target"
  cp fuzz/corpus/"$target"/* "$work/$target"/
  if (cd "$work" && "$root/build-fuzz/$target" "$work/$target" \
        -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -artifact_prefix="$work/$target-" -print_final_stats=1) >"$log" 2>&1; then
    local done_line
    done_line="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1)"
    echo "$target: ok  ${done_line#*DONE}" >"$report"
    : >"$work/$target.ok"
    return 0
  fi
  {
    echo "$target: FAILED"
    grep -E 'property failed|ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -20 || true
    for artifact in "$work/$target"-*; do
      [ -e "$artifact" ] || continue
      echo "  input ($(basename "$artifact")):"
      od -c "$artifact" | head -8 | sed 's/^/    /'
    done
  } >"$report"
  return 1
}

# One target per processor at a time: each still gets a whole core for its
# time budget.
jobs="$(nproc)"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$target" &
done
wait || true
status=0
for target in "${targets[@]}"; do
  cat "$work/$target.report" 2>/dev/null || echo "$target: FAILED (no report)"
  [ -e "$work/$target.ok" ] || status=1
done
exit "$status"
