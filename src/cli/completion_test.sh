#!/usr/bin/env bash
# The shell completions: bash completes the options and their values, and
# every completion file knows every long option the program's help lists.
#
#   completion_test.sh PROGRAM COMPLETION_FOLDER
set -euo pipefail
program=$1
dir=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Completes the words given (the last one the word being typed) in bash.
complete_bash() {
  bash -c '
    source "$0"
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _quorvane_cli
    echo "${COMPREPLY[*]}"' "$dir/quorvane-cli.bash" quorvane-cli "$@"
}
expect() {
  local want=$1
  shift
  local got
  got=$(complete_bash "$@")
  [[ $got == "$want" ]] || fail "bash: '$*' gave '$got', expected '$want'"
}
expect '--classes= --count=' --c
expect '--exclude= --entropy' --e
expect '--length=' --len
expect '123 1' -c 1
expect '123 1' --classes = 1
expect '1 10 11 12 13 14 15 16' -f 1
expect '' -a ''
expect '' -c ulx x

options=$(LC_ALL=C.UTF-8 "$program" --help | grep -o -- '--[a-z]*' | sort -u)
[[ -n $options ]] || fail "no options in --help"
for file in quorvane-cli.bash _quorvane-cli quorvane-cli.fish; do
  for option in $options; do
    case $file in
      *.fish) pattern="-l ${option#--}( |$)" ;;
      *) pattern="${option}([= '\\[}]|$)" ;;
    esac
    grep -Eq -- "$pattern" "$dir/$file" || fail "$file lacks $option"
  done
done
# The zsh and fish files parse, where those shells are installed.
if command -v zsh >/dev/null; then zsh -n "$dir/_quorvane-cli" || fail "zsh cannot read _quorvane-cli"; fi
if command -v fish >/dev/null; then fish -n "$dir/quorvane-cli.fish" || fail "fish cannot read quorvane-cli.fish"; fi
exit $failed
