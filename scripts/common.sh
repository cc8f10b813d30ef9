# shellcheck shell=bash
# Sourced by the check scripts, each of which names itself first
# (check_name=NAME):
#   fail MESSAGE...  says "NAME: MESSAGE" on standard error and exits 1;
#   step CMD...      runs CMD and says how long it took;
#   retry CMD...     runs CMD (quietly) every tenth of a second until it
#                    succeeds, for at most $retry_seconds (default 10);
#                    returns 1 if it never did.
fail() {
  printf '%s: %s\n' "$check_name" "$*" >&2
  exit 1
}

step() {
  local start=$SECONDS
  "$@"
  echo "== $check_name: $* took $((SECONDS - start)) s"
}

retry() {
  local _
  for _ in $(seq $((${retry_seconds:-10} * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
