# bash completion for tarnwick

# The ports of the servers tarnwick lists: the first column of its table.
_tarnwick_ports() {
    tarnwick list --all 2>/dev/null | awk 'NR > 1 && $1 ~ /^[0-9][0-9,]*$/ { print $1 }' |
        tr ',' '\n'
}

_tarnwick() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local command="" word
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        case $word in
        -*) ;;
        *) command=$word; break ;;
        esac
    done
    case $command in
    "")
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '--all --containers --json --help --version' -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W 'list stop help' -- "$cur")
        fi ;;
    list)
        mapfile -t COMPREPLY < <(compgen -W '--all --containers --json --help' -- "$cur") ;;
    stop)
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '--force --pid --help' -- "$cur")
        elif [[ " ${COMP_WORDS[*]} " != *" --pid "* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$(_tarnwick_ports)" -- "$cur")
        fi ;;
    esac
}

complete -F _tarnwick tarnwick
