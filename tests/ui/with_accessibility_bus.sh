#!/bin/sh
# Runs a command in its own D-Bus session with the accessibility bus up, as a
# desktop with a screen reader has it, so Qt tells assistive tools (here, the
# tests listening in-process) of every change.
exec dbus-run-session -- sh -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  "$@"
  status=$?
  kill "$launcher" 2>/dev/null
  exit "$status"' sh "$@"
