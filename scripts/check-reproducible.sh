#!/usr/bin/env bash
# Builds the Debian package, the Windows zip and the MSI a second time from
# a clean clone of HEAD in another folder (another path, of another length),
# and compares them byte for byte with those already built: the .deb in the
# build folder (.ci/package-check makes it) and build-windows/dist/
# (scripts/check-windows.sh). Any difference is shown by diffoscope and
# fails the check.
#
#   scripts/check-reproducible.sh [build folder]
#
# The second Windows build reuses the unpacked Qt and the compiler cache of
# the first, so it costs little more than linking.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath -m "${1:-build}")

scripts/deps.sh git diffoscope-minimal dpkg-dev msitools unzip cabextract
check_name=check-reproducible
# shellcheck source=scripts/common.sh
. scripts/common.sh

one() {
  local matches=("$@")
  [[ ${#matches[@]} -eq 1 && -f "${matches[0]}" ]] || return 1
  echo "${matches[0]}"
}
deb=$(one "$build"/quorvane_*.deb) || fail "expected one quorvane_*.deb in $build (.ci/package-check $build makes it)"
zip=$(one build-windows/dist/*.zip) || fail "expected one zip in build-windows/dist (scripts/check-windows.sh makes it)"
msi=$(one build-windows/dist/*.msi) || fail "expected one MSI in build-windows/dist (scripts/check-windows.sh makes it)"
[[ -d build-windows/qt ]] || fail "no unpacked Qt in build-windows/qt (scripts/check-windows.sh unpacks it)"
# The clone holds HEAD: the packages must have been built from it.
[[ -z "$(git status --porcelain --untracked-files=no)" ]] ||
  fail "the working tree differs from HEAD; commit first (the second build is a clone of HEAD)"

tmp=$(mktemp -d /tmp/quorvane-repro-XXXXXXXX)
trap 'rm -rf "$tmp"' EXIT
clone=$tmp/src

clone_head() {
  git clone -q --no-hardlinks "$root" "$clone"
  git -C "$clone" checkout -q --detach "$(git rev-parse HEAD)"
}

# The package needs the two programs, the compressed pages and the
# catalogues, not the tests; configured as the first build was.
build_deb() {
  local build_type werror
  build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
  werror=$(sed -n 's/^QUORVANE_WERROR:[A-Z]*=//p' "$build/CMakeCache.txt")
  cmake -S "$clone" -B "$clone/build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
    -DQUORVANE_WERROR="${werror:-OFF}" >/dev/null
  nice cmake --build "$clone/build" --target quorvane quorvane-cli quorvane_gzipped
  (cd "$clone/build" && cpack -G DEB >/dev/null)
}

# The stored Qt archive is found beside the clone as beside this tree, and
# its unpacked copy is this tree's.
build_windows() {
  ln -s "$(realpath "$root/../shared")" "$tmp/shared"
  mkdir -p "$clone/build-windows"
  ln -s "$root/build-windows/qt" "$clone/build-windows/qt"
  "$clone/scripts/check-windows.sh" --package
}

# diffoscope reads an MSI as bare bytes: it is shown as the tables and
# streams msidump writes, its cabinet as the listing (with the dates) and
# the files cabextract takes out. The report stops at 256 KiB.
explain() {
  local first=$1 second=$2 side dump cab
  if [[ "$first" == *.msi ]]; then
    rm -rf "$tmp/msi"
    for side in first second; do
      dump=$tmp/msi/$side
      mkdir -p "$dump"
      msidump -t -s -d "$dump" "${!side}" >/dev/null
      for cab in "$dump"/_Streams/*.cab; do
        [[ -f "$cab" ]] || continue
        cabextract -q -l "$cab" >"$cab.list"
        cabextract -q -d "$cab.files" "$cab"
        rm "$cab"
      done
    done
    first=$tmp/msi/first second=$tmp/msi/second
  fi
  diffoscope --no-progress --text - --max-text-report-size 262144 --exclude-directory-metadata=yes \
    "$first" "$second" || true
}

differences=0
compare() {
  local first=$1 second=$2
  if cmp -s "$first" "$second"; then
    echo "identical: ${first#"$root"/} (sha256 $(sha256sum <"$first" | cut -c1-16)…)"
    return 0
  fi
  differences=$((differences + 1))
  echo "DIFFERENT: ${first#"$root"/} and ${second#"$tmp"/}"
  explain "$first" "$second"
}

compare_all() {
  local second_deb
  second_deb=$(one "$clone/build"/quorvane_*.deb) || fail "the second build made no single .deb"
  compare "$deb" "$second_deb"
  compare "$root/$zip" "$clone/$zip"
  compare "$root/$msi" "$clone/$msi"
}

echo "second build in $clone"
step clone_head
step build_deb
step build_windows
step compare_all
((differences == 0)) || fail "$differences of 3 packages differ between $root and $clone"
echo "the .deb, the zip and the MSI are the same from both trees"
