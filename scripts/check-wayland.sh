#!/usr/bin/env bash
# Runs the program natively on Wayland under a headless sway (no XWayland):
# checks its app id, generates with Ctrl+G, copies with Ctrl+C, reads the
# clipboard with wl-paste (an 8-character password from the start-up classes,
# marked as a secret for clipboard managers), quits with Ctrl+Q and expects
# exit code 0.
#
#   scripts/check-wayland.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh sway wtype wl-clipboard
BUILD_TARGET=quorvane scripts/build.sh
app=$PWD/build/src/app/quorvane
app_id=$(sed -n 's/^QUORVANE_APP_ID:INTERNAL=//p' build/CMakeCache.txt)

check_name=check-wayland
# shellcheck source=scripts/common.sh
. scripts/common.sh

tmp=$(mktemp -d)
sway_pid=
app_pid=
keyboard_pid=
# Runs to its end whatever is already gone (sway may have died first): a
# process left here would hold the caller's output open.
cleanup() {
  set +e
  local pid
  for pid in "$app_pid" "$keyboard_pid" "$sway_pid"; do
    [[ -n "$pid" ]] || continue
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$tmp"
}
trap cleanup EXIT

# sway will not run as root: start it as nobody, in a runtime directory of
# its own; the clients reach it by the socket's full path.
mkdir -m 700 "$tmp/sway" "$tmp/client"
printf 'xwayland disable\n' >"$tmp/sway/config"
as_sway=()
if ((EUID == 0)); then
  chmod 711 "$tmp"
  chown -R nobody: "$tmp/sway"
  as_sway=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
env -i PATH="$PATH" HOME="$tmp/sway" XDG_RUNTIME_DIR="$tmp/sway" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  "${as_sway[@]}" sway -c "$tmp/sway/config" >"$tmp/sway.log" 2>&1 &
sway_pid=$!
socket() {
  local s
  for s in "$tmp"/sway/wayland-*; do [[ -S "$s" ]] && WAYLAND_DISPLAY=$s && return 0; done
  return 1
}
if ! retry socket; then
  cat "$tmp/sway.log" >&2
  fail "sway did not start"
fi
unset DISPLAY
export XDG_RUNTIME_DIR=$tmp/client WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland
SWAYSOCK=$(echo "$tmp"/sway/sway-ipc.*.sock)
export SWAYSOCK

# A virtual keyboard that lasts the whole session: without one the seat has
# no keyboard, and each wtype run would add one and take it away again, losing
# its first key while the program binds the new keyboard.
wtype -s 600000 &
keyboard_pid=$!
retry sh -c 'swaymsg -t get_inputs | grep -q "\"type\": \"keyboard\""' || fail "no virtual keyboard"
"$app" &
app_pid=$!
# Focusing by app id succeeds once the window is mapped with that id.
retry swaymsg "[app_id=\"$app_id\"] focus" || fail "no window with app id $app_id appeared"
echo "window app_id $app_id"

# Ctrl+G, then Ctrl+C once the batch is in the list (a copy that runs while
# the batch is being made finds an empty entry and warns).
wtype -M ctrl g -m ctrl -s 300 -M ctrl c -m ctrl
copied() { timeout 5 wl-paste --list-types 2>/dev/null | grep -qx x-kde-passwordManagerHint; }
if ! retry copied; then
  echo "windows: $(swaymsg -t get_tree | sed -n 's/^ *"name": "\(.*\)",$/\1/p' | tr '\n' ' ')" >&2
  fail "the clipboard holds no x-kde-passwordManagerHint: $(wl-paste --list-types 2>&1 | tr '\n' ' ')"
fi
password=$(timeout 5 wl-paste --no-newline --type text/plain)
hint=$(timeout 5 wl-paste --no-newline --type x-kde-passwordManagerHint)
echo "clipboard types: $(timeout 5 wl-paste --list-types | tr '\n' ' ')"
echo "clipboard text: $password"
echo "x-kde-passwordManagerHint: $hint"
[[ "$password" =~ ^[A-Za-z0-9]{8}$ ]] || fail "the clipboard holds no password of 8 letters and digits"
[[ "$hint" == secret ]] || fail "the password is not marked as a secret"

# A new virtual keyboard can still lose a key on a loaded machine: Ctrl+Q is
# sent again (at most three times) while the program is up; a second Ctrl+Q
# cannot make a quit that does not work pass.
gone() { ! kill -0 "$app_pid" 2>/dev/null; }
quit_sent=0
until gone; do
  if ((quit_sent == 3)); then
    echo "windows: $(swaymsg -t get_tree | sed -n 's/^ *"name": "\(.*\)",$/\1/p' | tr '\n' ' ')" >&2
    fail "still running 10 s after the third Ctrl+Q"
  fi
  wtype -M ctrl q -m ctrl
  quit_sent=$((quit_sent + 1))
  retry gone || true
done
((quit_sent == 1)) || echo "Ctrl+Q sent $quit_sent times"
set +e
wait "$app_pid"
status=$?
set -e
app_pid=
echo "exit code $status"
((status == 0)) || fail "quorvane exited with $status"
echo "Wayland check passed"
