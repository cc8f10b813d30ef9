#!/usr/bin/env bash
# Reads Linux programs (ELF) as hardening-check does and fails unless each
# has what cmake/Hardening.cmake builds in: position-independent code, the
# stack protector, fortified libc calls, full RELRO with every symbol bound
# at start-up, a non-executable stack and no RPATH or RUNPATH. On x86 it
# shows the CET notes (indirect branch tracking, shadow stack) too.
#
#   scripts/check-hardening.sh PROGRAM...
set -euo pipefail
(($#)) || { echo "usage: $0 PROGRAM..." >&2; exit 2; }
command -v readelf >/dev/null || "$(dirname "$0")/deps.sh" binutils

status=0
for program in "$@"; do
  missing=()
  features=
  header=$(readelf -h -W "$program")
  segments=$(readelf -l -W "$program")
  dynamic=$(readelf -d -W "$program")
  symbols=$(readelf --dyn-syms -W "$program" | awk '$7 == "UND" {sub(/@.*/, "", $8); print $8}')

  grep -q 'Type: *DYN' <<<"$header" || missing+=("position-independent executable")
  grep -qx '__stack_chk_fail' <<<"$symbols" || missing+=("stack protector (__stack_chk_fail)")
  fortified=$(grep -E '^__[a-z_0-9]+_chk$' <<<"$symbols" | grep -vx '__stack_chk_fail' | sort -u | tr '\n' ' ' || true)
  [[ -n "$fortified" ]] || missing+=("fortified calls (__*_chk)")
  grep -q 'GNU_RELRO' <<<"$segments" || missing+=("RELRO")
  grep -qE '\(BIND_NOW\)|\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*\bNOW\b' <<<"$dynamic" ||
    missing+=("BIND_NOW")
  grep -qE '\((RPATH|RUNPATH)\)' <<<"$dynamic" && missing+=("no run path: $(grep -E '\((RPATH|RUNPATH)\)' <<<"$dynamic" | sed 's/.*: //')")
  stack=$(awk '$1 == "GNU_STACK" {print $(NF - 1)}' <<<"$segments")
  [[ "$stack" == RW ]] || missing+=("non-executable stack (GNU_STACK is '${stack:-absent}')")
  # Shown, not required: the linker keeps a CET note only when every object
  # has it, and Debian 12's own start files (crt1.o, crti.o) have none.
  # .ci/package-check looks for it in the project's objects instead.
  if grep -q 'Machine: *Advanced Micro Devices X86-64' <<<"$header"; then
    features=$(readelf -n -W "$program" | sed -n 's/.*x86 feature: *//p')
    features=${features:-none}
  fi

  if ((${#missing[@]})); then
    printf '%s: missing' "$program"
    printf ' [%s]' "${missing[@]}"
    printf '%s\n' "${features:+ (CET notes: $features)}"
    status=1
  else
    echo "$program: PIE, stack protector, fortified (${fortified% }), RELRO, BIND_NOW, no run path, stack RW${features:+, CET notes: $features}"
  fi
done
exit "$status"
