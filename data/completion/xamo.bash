# bash completion for xamo(1): the options, the values they take, the keys of --set, and
# settings files (.ini) or, in a job with a dictionary (-d), any file.
# Installed as share/bash-completion/completions/xamo; bash-completion loads it on demand.

_xamo_options="-d --dict -m --mode -i --in-place --no-backup -o --output -e --charset
  --line-end --delimiter --ignore-case --count-list -q --quiet --set --relative-to-settings
  --output-dir -r --recursive --include --exclude -h --help --version --"

_xamo_keys="File.IN= File.DICT= File.OUT= File.INBUF= File.OUTBUF= File.DICT_ENTRY=
  File.MODE= File.IFSAME= File.COUNTLIST= File.NOZERO_DICTOUT= Format.IN_LF= Format.DICT_LF=
  Format.DICT_CMNT= Format.DICT_DLMT= Format.IN_CMNT= Format.DICT_ALLOW_DEL=
  Format.IGNORE_CASE= Format.CUT_EMPTYLINE= Format.CHARSET= Message.ERROR= Message.END=
  Message.PROGRESS= Message.SHOWCOUNT="

# Files (or with "-d" as $1, folders only) matching the word, one per line, as names.
_xamo_files() {
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  if [[ $1 == -d ]]; then
    COMPREPLY+=($(compgen -d -- "$cur"))
  elif [[ $1 == ini ]]; then
    COMPREPLY+=($(compgen -d -- "$cur") $(compgen -f -X '!*.[iI][nN][iI]' -- "$cur"))
  else
    COMPREPLY+=($(compgen -f -- "$cur"))
  fi
}

_xamo() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  # --option=value: the value of that option.
  if [[ $cur == --*=* ]]; then
    prev=${cur%%=*}
    cur=${cur#*=}
  fi
  case $prev in
    -d | --dict | -o | --output) _xamo_files; return ;;
    --output-dir) _xamo_files -d; return ;;
    -m | --mode) COMPREPLY=($(compgen -W "1 2 3" -- "$cur")); return ;;
    -e | --charset) COMPREPLY=($(compgen -W "cp932 utf-8" -- "$cur")); return ;;
    --line-end) COMPREPLY=($(compgen -W "crlf lf cr crcrlf" -- "$cur")); return ;;
    --set)
      compopt -o nospace 2>/dev/null
      COMPREPLY=($(compgen -W "$_xamo_keys" -- "$cur"))
      return ;;
    --include | --exclude | --delimiter) return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$_xamo_options" -- "$cur"))
    return
  fi
  # With a dictionary the operands are the files to replace; otherwise a settings file.
  local word
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    if [[ $word == -d || $word == --dict || $word == --dict=* || $word == -d?* ]]; then
      _xamo_files
      return
    fi
  done
  _xamo_files ini
}

complete -F _xamo xamo
