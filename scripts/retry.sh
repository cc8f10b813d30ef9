# shellcheck shell=bash
# Sourced by the check scripts. retry CMD... runs CMD (quietly) every tenth
# of a second until it succeeds, for at most $retry_seconds (default 10);
# returns 1 if it never did.
retry() {
  local _
  for _ in $(seq $((${retry_seconds:-10} * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
