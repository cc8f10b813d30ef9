#!/usr/bin/env bash
# Start-up of the program's window against a bare Qt Widgets window showing
# one Japanese label (quorvane_bare_window, built in the same build folder
# with the same flags): the time from just before exec to the first image
# sent to the X server, the resident memory at that moment and the CPU time
# the program had used by then (its own, not the X server's: steadier than
# the wall clock on a machine busy with other work). Runs under its own Xvfb,
# the two programs interleaved (order alternating), after one unmeasured
# start of each; prints the medians and ends with "startup/bare: X", the
# ratio of the median times.
#   bench/startup.sh [build folder]      (default: build; ROUNDS=15)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
rounds=${ROUNDS:-15}

if [ -z "${QUORVANE_STARTUP_XVFB:-}" ]; then
  exec env QUORVANE_STARTUP_XVFB=1 xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$build"
fi

probe=$build/bench/quorvane_startup_probe
shim=$build/bench/libquorvane_first_paint.so
app=$build/src/app/quorvane
bare=$build/bench/quorvane_bare_window
for f in "$probe" "$shim" "$app" "$bare"; do
  [ -x "$f" ] || [ -f "$f" ] || { echo "missing $f: build first (scripts/build.sh)" >&2; exit 1; }
done
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR
XDG_RUNTIME_DIR=$(mktemp -d)
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

app_ms=() app_kb=() app_cpu=() bare_ms=() bare_kb=() bare_cpu=()
start() { "$probe" "$shim" "$1"; }
start "$app" >/dev/null
start "$bare" >/dev/null
for ((i = 0; i < rounds; i++)); do
  if ((i % 2 == 0)); then
    read -r ms kb cpu < <(start "$app"); app_ms+=("$ms"); app_kb+=("$kb"); app_cpu+=("$cpu")
    read -r ms kb cpu < <(start "$bare"); bare_ms+=("$ms"); bare_kb+=("$kb"); bare_cpu+=("$cpu")
  else
    read -r ms kb cpu < <(start "$bare"); bare_ms+=("$ms"); bare_kb+=("$kb"); bare_cpu+=("$cpu")
    read -r ms kb cpu < <(start "$app"); app_ms+=("$ms"); app_kb+=("$kb"); app_cpu+=("$cpu")
  fi
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
am=$(median "${app_ms[@]}") ak=$(median "${app_kb[@]}") ac=$(median "${app_cpu[@]}")
bm=$(median "${bare_ms[@]}") bk=$(median "${bare_kb[@]}") bc=$(median "${bare_cpu[@]}")
echo "$rounds rounds each, medians"
printf 'quorvane: %.1f ms to first paint (%.1f ms CPU), %.0f kB resident\n' "$am" "$ac" "$ak"
printf 'bare:     %.1f ms to first paint (%.1f ms CPU), %.0f kB resident\n' "$bm" "$bc" "$bk"
awk -v a="$ak" -v b="$bk" 'BEGIN {printf "rss/bare: %.2f\n", a / b}'
awk -v a="$ac" -v b="$bc" 'BEGIN {printf "cpu/bare: %.2f\n", a / b}'
awk -v a="$am" -v b="$bm" 'BEGIN {printf "startup/bare: %.2f\n", a / b}'
