# bash completion for quorvane-cli.
_quorvane_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  # bash splits --length=12 at "=": take the option before it.
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD >= 2)); then
    prev=${COMP_WORDS[COMP_CWORD-2]}
  fi
  case $prev in
    -c | --classes)
      mapfile -t COMPREPLY < <(compgen -W 'uln ul ulns uln123 123 u l n s 1 2 3' -- "$cur")
      return ;;
    -f | --frequency)
      mapfile -t COMPREPLY < <(compgen -W '1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16' -- "$cur")
      return ;;
    -l | --length)
      mapfile -t COMPREPLY < <(compgen -W '8 14 16 20 24 32 40 64 128' -- "$cur")
      return ;;
    -a | --add | -x | --exclude | -n | --count)
      return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--classes= --add= --frequency= --exclude= --length=
      --count= --entropy --help --version -c -a -f -x -l -n -h -V' -- "$cur")
    [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
  fi
}
complete -F _quorvane_cli quorvane-cli
