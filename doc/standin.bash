# bash completion for standin, the Tarvock stand-in host: its commands,
# each command's options, the media words of --media and the words of
# --msc-device, --msc-format and --cue-list; files for the options that
# take one.

_standin() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null 2>&1; then
    _init_completion || return
  else
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  fi

  local commands="find check list describe validate"
  local command="" i
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      find | check | list | describe | validate)
        command=${words[i]}
        break
        ;;
    esac
  done

  if [ -z "$command" ]; then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi

  case $prev in
    --bins | --cues | --msc | --asc | --module)
      COMPREPLY=($(compgen -f -- "$cur"))
      compopt -o filenames 2>/dev/null
      return
      ;;
    --media)
      COMPREPLY=($(compgen -W "video audio midi picture 3D" -- "$cur"))
      return
      ;;
    --msc-device)
      COMPREPLY=($(compgen -W "all" -- "$cur"))
      return
      ;;
    --msc-format)
      COMPREPLY=($(compgen -W "all video projection" -- "$cur"))
      return
      ;;
    --cue-list)
      COMPREPLY=($(compgen -W "all" -- "$cur"))
      return
      ;;
    --delimiter | --hang-after | --jobs | --seed | --rounds)
      return
      ;;
  esac

  # After "--" every word is a name.
  for ((i = 1; i < cword; i++)); do
    [ "${words[i]}" = "--" ] && return
  done

  local options
  case $command in
    find)
      options="--help --module --hang-after --trace --json --bins --media --prefix --delimited
               --delimiter --cues --msc --msc-device --msc-format --asc --cue-list"
      ;;
    check)
      options="--help --module --hang-after --trace --json --bins --media --prefix --delimited
               --delimiter --jobs --quiet --cues --msc --msc-device --msc-format --asc
               --cue-list"
      ;;
    list)
      options="--help --module --hang-after --trace --json --bins --media"
      ;;
    describe)
      options="--help --module --hang-after --trace"
      ;;
    validate)
      options="--help --module --seed --rounds --hang-after --json --in-process"
      ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  fi
}
complete -F _standin standin
