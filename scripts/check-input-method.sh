#!/usr/bin/env bash
# Types into the window through real input method frameworks: for each of
# fcitx5 (through its Qt 6 frontend) and ibus (through Qt's own plugin), on an
# Xvfb of its own in a D-Bus session of its own, with the Anthy Japanese
# engine active in hiragana mode, runs tests/input_method/, which types
# a k a space (and Enter where the engine is composing) as real X key events
# into a plain line edit and into the window's four text fields. The plain
# line edit and the frequency must take composed Japanese text; the letter
# count, the addition and the exclusion exactly the keys typed.
#
#   scripts/check-input-method.sh [fcitx5|ibus]...   (default: both)
set -euo pipefail
cd "$(dirname "$0")/.."

frameworks=("$@")
((${#frameworks[@]})) || frameworks=(fcitx5 ibus)

# python3-gi: ibus-anthy is written in Python.
scripts/deps.sh fcitx5 fcitx5-frontend-qt6 fcitx5-anthy ibus ibus-anthy python3-gi \
  xdotool dbus-bin
BUILD_TARGET=quorvane_input_method_check scripts/build.sh
check=$PWD/build/tests/input_method/quorvane_input_method_check

check_name=check-input-method
# shellcheck source=scripts/common.sh
. scripts/common.sh
retry_seconds=30  # for a service to come up

tmp=$(mktemp -d)
services=()  # each started in a process group of its own, with its children
stop_services() {
  local pid
  for pid in "${services[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  for pid in "${services[@]}"; do wait "$pid" 2>/dev/null || true; done
  services=()
}
cleanup() {
  stop_services
  rm -rf "$tmp"
}
trap cleanup EXIT
# Starts "$@" in the background in a process group of its own, its output
# in $tmp/$log.
start() {
  local log=$1
  shift
  setsid "$@" >"$tmp/$log" 2>&1 &
  services+=($!)
}

# The framework's profile: US keyboard and Anthy, Anthy active in every new
# input context (Anthy starts in hiragana).
configure_fcitx5() {
  mkdir -p "$XDG_CONFIG_HOME/fcitx5"
  cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=anthy

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=anthy
Layout=

[GroupOrder]
0=Default
EOF
  printf '[Behavior]\nActiveByDefault=True\nShareInputState=No\n' >"$XDG_CONFIG_HOME/fcitx5/config"
}
fcitx5_has_anthy() {
  dbus-send --session --print-reply --dest=org.fcitx.Fcitx5 /controller \
    org.fcitx.Fcitx.Controller1.InputMethodGroupInfo string:Default | grep -q '"anthy"'
}
start_fcitx5() {
  configure_fcitx5
  start fcitx5.log fcitx5 -D --disable=wayland,waylandim,kimpanel,notificationitem,notifications,clipboard,emoji,spell,quickphrase,unicode
  retry fcitx5_has_anthy || { cat "$tmp/fcitx5.log" >&2; fail "fcitx5 did not come up with Anthy"; }
  export QT_IM_MODULE=fcitx
}

# ibus takes its engine as the global one; the engine, a Python program, may
# take seconds to start the first time. Anthy's settings (hiragana in place of
# its default Latin mode) in a key file of the session's own.
ibus_runs_anthy() {
  ibus engine anthy >/dev/null 2>&1 || true
  [[ "$(ibus engine 2>/dev/null)" == anthy ]]
}
start_ibus() {
  export GSETTINGS_BACKEND=keyfile
  mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
  printf '[org/freedesktop/ibus/engine/anthy/common]\ninput-mode=0\n' \
    >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
  start ibus.log ibus-daemon --panel=disable --emoji-extension=disable --cache=none
  retry ibus_runs_anthy || { cat "$tmp/ibus.log" >&2; fail "ibus did not come up with Anthy"; }
  export QT_IM_MODULE=ibus
}

# An Xvfb and a D-Bus session, a home of their own and the framework, then
# the check program.
run_with() {
  local framework=$1 dir=$tmp/$1
  mkdir -p "$dir/home" "$dir/config" "$dir/cache" "$dir/data"
  mkdir -m 700 "$dir/runtime"
  export HOME=$dir/home XDG_CONFIG_HOME=$dir/config XDG_CACHE_HOME=$dir/cache \
    XDG_DATA_HOME=$dir/data XDG_RUNTIME_DIR=$dir/runtime
  start "$framework-xvfb.log" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display"
  retry grep -q . "$dir/display" || { cat "$tmp/$framework-xvfb.log" >&2; fail "Xvfb did not start"; }
  DISPLAY=:$(head -n1 "$dir/display")
  export DISPLAY
  start "$framework-dbus.log" dbus-daemon --session --nofork --print-address=3 3>"$dir/bus"
  retry grep -q . "$dir/bus" || fail "dbus-daemon did not start"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/bus")
  export DBUS_SESSION_BUS_ADDRESS
  "start_$framework"
  echo "== $framework"
  local status=0
  QT_QPA_PLATFORM=xcb timeout 300 "$check" || status=$?
  stop_services
  if ((status != 0)); then
    tail -n 30 "$tmp/$framework.log" >&2
    fail "$framework: the fields did not take what they should (exit $status)"
  fi
}

# Debian's Python first: ibus-anthy runs "python3" from the PATH.
export PATH=/usr/bin:/bin:$PATH LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
unset WAYLAND_DISPLAY
for framework in "${frameworks[@]}"; do
  case $framework in
    fcitx5 | ibus) run_with "$framework" ;;
    *) fail "unknown framework: $framework (fcitx5 or ibus)" ;;
  esac
done
echo "Input method check passed (${frameworks[*]})"
