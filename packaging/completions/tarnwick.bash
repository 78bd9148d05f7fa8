# bash completion for tarnwick

# The ports tarnwick lists: the first column of its table, and each container's ports.
_tarnwick_ports() {
    tarnwick list --all --containers 2>/dev/null | awk 'NR > 1 && $1 ~ /^[0-9][0-9,]*$/ { print $1 } $1 == "└" && $4 ~ /^[0-9][0-9,]*$/ { print $4 }' |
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
            mapfile -t COMPREPLY < <(compgen -W '--all --containers --json --watch --help --version' -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W 'list stop open url qr help' -- "$cur")
        fi ;;
    list)
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '--all --containers --json --watch --help' -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$(_tarnwick_ports)" -- "$cur")
        fi ;;
    open | url | qr)
        if [[ $cur == -* ]]; then
            local options='--help'
            [[ $command == url ]] && options='--network --help'
            mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$(_tarnwick_ports)" -- "$cur")
        fi ;;
    stop)
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '--force --pid --help' -- "$cur")
        elif [[ " ${COMP_WORDS[*]} " != *" --pid "* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$(_tarnwick_ports)" -- "$cur")
        fi ;;
    esac
}

complete -F _tarnwick tarnwick
