#!/usr/bin/env bash
# The same source for Windows: cross-builds the core, quorvane-cli and their
# tests with mingw-w64 and runs the tests under wine; quorvane-cli must print
# passwords and their entropy there. Then builds the window and its tests
# against the stored static Qt for Windows (../shared/toolchains, unpacked
# here), reads both programs for the hardening flags, runs the window's
# tests under wine on Xvfb, starts the window there with arguments, makes
# and copies passwords with Ctrl+G and Ctrl+C and quits with Ctrl+Q; packs
# both programs into a zip and an MSI, which wine's msiexec installs and
# removes.
#
#   scripts/check-windows.sh [--package]
#
# --package builds the two programs alone and packs them, without tests or
# wine (scripts/check-reproducible.sh packs a second copy that way).
# Builds into build-windows/ (the unpacked Qt kept there, and ccache's cache
# in the user's home, make a second run short); wine's prefix lives there too.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
package_only=
case "${1:-}" in
  --package) package_only=1 ;;
  '') ;;
  *) echo "usage: scripts/check-windows.sh [--package]" >&2; exit 2 ;;
esac

scripts/deps.sh g++-mingw-w64-x86-64-posix wine wine64 googletest ccache \
  xdotool xclip wixl msitools faketime zip xz-utils
check_name=check-windows
# shellcheck source=scripts/common.sh
. scripts/common.sh

out=$root/build-windows
mkdir -p "$out"
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64

xvfb_pid=
app_pid=
stop() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null
  wineserver -k 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  return 0
}
trap stop EXIT

retry_seconds=30  # for a service to come up (wine is slow to start a window)

# The window and its tests need a display, the core's and quorvane-cli's
# none: wine's desktop process settles on a display driver when it starts,
# and with a display the test programs that start quorvane-cli could outlive
# their test. So those tests run under a wine without one, and wine starts
# again on Xvfb for the window.
start_display() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  local display_file=$out/display
  rm -f "$display_file"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>"$out/xvfb.log" &
  xvfb_pid=$!
  retry test -s "$display_file" || fail "Xvfb did not start"
  export DISPLAY=:$(cat "$display_file")
  start_wine
}

# wine starts its server and services once; every program after that reuses them.
start_wine() {
  wineboot -i >"$out/wineboot.log" 2>&1 || { cat "$out/wineboot.log" >&2; fail "wineboot failed"; }
  wineserver -p || true  # the server that wineboot started stays up (already running: not an error)
  # Windows' Japanese fixed-pitch face, which wine lacks, drawn by VL Gothic
  # as wine's own replacement of that name.
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS Gothic' /t REG_SZ /d 'VL Gothic' /f >/dev/null
  # The window's tests on a desktop of wine's own: with the X server's
  # desktop, each window closed while active costs wine two seconds.
  wine reg add 'HKCU\Software\Wine\AppDefaults\quorvane_ui_tests.exe\Explorer' /v Desktop /t REG_SZ /d QuorvaneTests /f >/dev/null
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v QuorvaneTests /t REG_SZ /d 1280x1024 /f >/dev/null
}

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Paths under this tree are hashed relative to it, and the working folder not
# at all: a clone elsewhere finds the same cache entries.
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1

build_core() {
  cmake -S . -B "$out/core" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DQUORVANE_BUILD_WINDOW=OFF -DQUORVANE_BUILD_BENCH=OFF \
    -DQUORVANE_GTEST_SOURCE=/usr/src/googletest \
    ${QUORVANE_WERROR:+-DQUORVANE_WERROR="$QUORVANE_WERROR"} "${launcher[@]}" >/dev/null
  if [[ -n "$package_only" ]]; then
    nice cmake --build "$out/core" --target quorvane-cli
  else
    nice cmake --build "$out/core"
  fi
}

# wine's own lines when a program loses its connection to wineserver (such
# as "wine client error:0: recvmsg: Connection reset by peer"): wine's
# fault, not the program's.
wine_own_error='^wine client error:'

# The output a test printed in ctest's log of the last run in $1.
test_output() {
  awk -v name="$2" '
    /^[0-9]+\/[0-9]+ Test: / { current = substr($0, index($0, " Test: ") + 7); next }
    /^<end of output>$/ { current = ""; next }
    current == name' "$1/Testing/Temporary/LastTest.log"
}

# ctest in $1 with the rest as its options. When every failed test printed
# wine's own error, those tests run once more and say so; any other failure
# fails as it is.
ctest_under_wine() {
  local dir=$1 status=0
  shift
  ctest --test-dir "$dir" --output-on-failure "$@" || status=$?
  ((status != 0)) || return 0
  local failed=$dir/Testing/Temporary/LastTestsFailed.log line name error retried=()
  [[ -s "$failed" ]] || return "$status"
  while IFS= read -r line; do
    name=${line#*:}
    error=$(test_output "$dir" "$name" | grep -m 1 -E "$wine_own_error") || return "$status"
    retried+=("$name ($error)")
  done <"$failed"
  printf "retried after wine's own error: %s\n" "${retried[@]}"
  ctest --test-dir "$dir" --output-on-failure --rerun-failed "$@"
}

test_core() {
  ctest_under_wine "$out/core" --timeout 300 -j2
}

cli_under_wine() {
  local cli=$out/core/src/cli/quorvane-cli.exe passwords entropy
  passwords=$(wine "$cli" -n 3 -l 12 2>"$out/cli.err") || { cat "$out/cli.err" >&2; fail "quorvane-cli failed under wine"; }
  echo "quorvane-cli under wine:"
  printf '  %s\n' "$passwords"
  [[ $(grep -cE '^[A-Za-z0-9]{12}$' <<<"$passwords") == 3 ]] || fail "quorvane-cli did not print three passwords of 12"
  entropy=$(wine "$cli" --entropy -n 0 2>&1 >/dev/null)
  printf '%s\n' "$entropy"
  grep -q '47.1701' <<<"$entropy" || fail "quorvane-cli printed no entropy of 47.1701 bits for the start-up pool"
}

qt_archive=$root/../shared/toolchains/qt6.4.2-mingw-w64-static.tar.xz
qt=$out/qt/qt-mingw-static
# Unpacked once; a new archive replaces it.
unpack_qt() {
  [[ -f "$qt_archive" ]] || fail "no Qt for Windows at $qt_archive"
  local sum
  sum=$(sha256sum "$qt_archive" | cut -d' ' -f1)
  if [[ "$(cat "$out/qt/sha256" 2>/dev/null)" != "$sum" ]]; then
    rm -rf "$out/qt"
    mkdir -p "$out/qt"
    tar -xJf "$qt_archive" -C "$out/qt"
    echo "$sum" >"$out/qt/sha256"
  fi
}

build_window() {
  cmake -S . -B "$out/window" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DQUORVANE_BUILD_BENCH=OFF -DQUORVANE_GTEST_SOURCE=/usr/src/googletest \
    ${QUORVANE_WERROR:+-DQUORVANE_WERROR="$QUORVANE_WERROR"} "${launcher[@]}" >/dev/null
  # The core's and quorvane-cli's tests are built and run in $out/core.
  if [[ -n "$package_only" ]]; then
    nice cmake --build "$out/window" --target quorvane
  else
    nice cmake --build "$out/window" --target quorvane quorvane_ui_tests
  fi
}

test_window() {
  ctest_under_wine "$out/window" -R '^WindowTests$'
}

# Empties the clipboard, presses Ctrl+C and prints the copy of 8 digits
# that arrives there.
copy_selected() {
  local text
  xclip -selection clipboard -i </dev/null  # emptied, so the same text copied again is seen
  xdotool key --clearmodifiers ctrl+c
  for _ in $(seq 100); do
    text=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
    [[ "$text" =~ ^[0-9]{8}$ ]] && { echo "$text"; return 0; }
    sleep 0.1
  done
  echo "$text"
  return 1
}

window_under_wine() {
  # "-u l", which wine hands over in quotes: the program's own reading of the
  # command line unchecks capitals and small letters, leaving digits alone.
  wine "$out/window/quorvane.exe" "-u l" >"$out/window.log" 2>&1 &
  app_pid=$!
  local window
  find_window() { window=$(xdotool search --onlyvisible --name '^Quorvane$' | head -1) && [[ -n "$window" ]]; }
  retry find_window || { cat "$out/window.log" >&2; fail "no Quorvane window appeared"; }
  echo "window $window: $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"
  timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key --clearmodifiers ctrl+g
  sleep 1
  # The first entry, selected after the batch; Alt+P and Down select the
  # second, Up the first again: each copy is the entry selected.
  local first second again
  first=$(copy_selected) || fail "the clipboard holds no password of 8 digits: '$first'"
  xdotool key --clearmodifiers alt+p Down
  second=$(copy_selected) || fail "the clipboard holds no password of 8 digits: '$second'"
  xdotool key --clearmodifiers Up
  again=$(copy_selected) || fail "the clipboard holds no password of 8 digits: '$again'"
  echo "copied: $first, then $second (second entry), then $again (first entry)"
  [[ "$second" != "$first" && "$again" == "$first" ]] || fail "the copies did not follow the selection"
  local formats format
  formats=$(timeout 5 xclip -o -selection clipboard -t TARGETS)
  echo "clipboard formats: $(tr '\n' ' ' <<<"$formats")"
  for format in ExcludeClipboardContentFromMonitorProcessing CanIncludeInClipboardHistory CanUploadToCloudClipboard; do
    grep -qx "$format" <<<"$formats" || fail "the copy carries no $format format"
  done
  if [[ -n "${QUORVANE_SCREENSHOT:-}" ]]; then
    import -window root "$QUORVANE_SCREENSHOT" || echo "no screenshot (ImageMagick's import)" >&2
  fi
  xdotool key --clearmodifiers ctrl+q
  gone() { ! kill -0 "$app_pid" 2>/dev/null; }
  retry gone || fail "still running 30 s after Ctrl+Q"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  echo "exit code $status"
  ((status == 0)) || fail "quorvane.exe exited with $status"
}

# Both programs as built (the symbols are stripped from the packaged
# copies): address space layout randomisation with 64-bit entropy, a
# non-executable data area, and the stack protector's guard and handler
# linked in from libssp, not taken from a DLL. The fortified calls are shown,
# not required: mingw-w64's headers fortify only a call whose buffer size the
# compiler knows, and the programs may have none.
hardening() {
  local exe flags flag symbols fortified
  for exe in "$out/core/src/cli/quorvane-cli.exe" "$out/window/quorvane.exe"; do
    flags=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n '/^DllCharacteristics/,/^[^[:space:]]/p')
    for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
      grep -qw "$flag" <<<"$flags" || fail "$(basename "$exe") lacks $flag"
    done
    symbols=$(x86_64-w64-mingw32-nm "$exe")
    grep -qE ' [TtDdBb] __stack_chk_fail$' <<<"$symbols" || fail "$(basename "$exe") has no stack protector (__stack_chk_fail)"
    grep -qE ' [DdBb] __stack_chk_guard$' <<<"$symbols" || fail "$(basename "$exe") has no stack guard (__stack_chk_guard)"
    fortified=$(sed -nE 's/^.* [Tt] (__[a-z0-9_]+_chk)$/\1/p' <<<"$symbols" | sort -u | tr '\n' ' ')
    x86_64-w64-mingw32-objdump -p "$exe" | grep -qi 'DLL Name: libssp' && fail "$(basename "$exe") takes libssp from a DLL"
    echo "$(basename "$exe"): HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT, stack protector linked in, fortified calls: ${fortified:-none}"
  done
}

# Only the system's own DLLs (api-ms-win-* are the system's API sets):
# nothing else needs to go with the programs.
system_dlls_only() {
  local exe dll
  for exe in "$out/window/quorvane.exe" "$out/core/src/cli/quorvane-cli.exe"; do
    for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p'); do
      [[ "${dll,,}" == api-ms-win-* || -f "$WINEPREFIX/drive_c/windows/system32/${dll,,}" ]] ||
        fail "$(basename "$exe") needs $dll"
    done
  done
}

# The MSI's codes, name-based UUIDs in the namespace of its UpgradeCode.
name_uuid() {
  local upgrade_code
  upgrade_code=$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/\1/p' "$root/data/windows/quorvane.wxs")
  cmake -D NAMESPACE="$upgrade_code" -D NAME="$1" -P "$root/cmake/NameUuid.cmake"
}

# The same programs give the same zip and MSI: every date in them is the
# build's (SOURCE_DATE_EPOCH, else the last commit's, as CMake took it), the
# zip has no owners or extra time fields, and the MSI's ProductCode follows
# the version and its PackageCode the programs packed. wixl draws both codes
# at random and dates the MSI by the clock, so it runs on a clock stopped at
# the build's date, and msibuild writes the PackageCode after it.
package() {
  local version epoch dist=$out/dist
  version=$(sed -n 's/^project(Quorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  epoch=$(sed -n 's/^QUORVANE_SOURCE_DATE_EPOCH:INTERNAL=//p' "$out/window/CMakeCache.txt")
  [[ -n "$epoch" ]] || fail "no QUORVANE_SOURCE_DATE_EPOCH in $out/window/CMakeCache.txt"
  rm -rf "$dist"
  mkdir -p "$dist/bin"
  cp "$out/window/quorvane.exe" "$out/core/src/cli/quorvane-cli.exe" "$dist/bin/"
  SOURCE_DATE_EPOCH=$epoch x86_64-w64-mingw32-strip "$dist/bin/"*.exe
  chmod 0755 "$dist/bin/"*.exe
  touch -d "@$epoch" "$dist/bin/"*.exe
  (cd "$dist/bin" && TZ=UTC zip -X -q "$dist/quorvane-$version-windows-x64.zip" quorvane.exe quorvane-cli.exe)

  local msi=$dist/quorvane-$version-x64.msi product_code package_code summary
  product_code=$(name_uuid "quorvane-$version")
  package_code=$(name_uuid "quorvane-$version $(cat "$dist/bin/quorvane.exe" "$dist/bin/quorvane-cli.exe" | sha256sum | cut -c1-64)")
  # wixl finds the programs in its working folder.
  (cd "$dist/bin" && TZ=UTC faketime "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" \
    wixl -a x64 -D Version="$version" -D ProductCode="$product_code" -o "$msi" "$root/data/windows/quorvane.wxs")
  summary=$(msiinfo suminfo "$msi")
  field() { sed -n "s/^$1: //p" <<<"$summary"; }
  msibuild "$msi" -s "$(field Subject)" "$(field Author)" "$(field Template)" "{$package_code}"
  msiinfo suminfo "$msi" | grep -qx "Revision number (UUID): {$package_code}" || fail "the MSI's PackageCode is not {$package_code}"
  echo "MSI ProductCode {$product_code}, PackageCode {$package_code}, dated $(date -u -d "@$epoch")"
  ls -l "$dist"
}

msi_under_wine() {
  local msi installed=$WINEPREFIX/drive_c/Program\ Files/Quorvane
  msi=$(echo "$out"/dist/*.msi)
  wine msiexec /i "$msi" /qn
  [[ -f "$installed/quorvane.exe" && -f "$installed/quorvane-cli.exe" ]] || fail "the MSI installed nothing"
  wine "$installed/quorvane-cli.exe" -n 1 | grep -qE '^[A-Za-z0-9]{8}$' || fail "the installed quorvane-cli does not run"
  wine msiexec /x "$msi" /qn
  [[ ! -e "$installed/quorvane.exe" && ! -e "$installed/quorvane-cli.exe" ]] || fail "the MSI left the programs behind"
  echo "the MSI installed and removed both programs"
}

unset DISPLAY WAYLAND_DISPLAY
if [[ -n "$package_only" ]]; then
  step build_core
  step unpack_qt
  step build_window
  step package
  echo "Windows packages built in $out/dist"
  exit 0
fi
step start_wine
step build_core
step test_core
step cli_under_wine
step unpack_qt
step build_window
step hardening
step start_display
step test_window
step window_under_wine
step system_dlls_only
step package
step msi_under_wine
echo "Windows check passed"
