# bash completion for tarnwick

# The ports tarnwick lists: the first column of its table, and each container's ports.
_tarnwick_ports() {
    tarnwick list --all --containers 2>/dev/null | awk 'NR > 1 && $1 ~ /^[0-9][0-9,]*$/ { print $1 } $1 == "└" && $4 ~ /^[0-9][0-9,]*$/ { print $4 }' |
        tr ',' '\n'
}

_tarnwick() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD-1]}
    local command="" word after_host=""
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        if [[ -n $after_host ]]; then after_host=""; continue; fi
        case $word in
        --host) after_host=1 ;;
        -*) ;;
        *) command=$word; break ;;
        esac
    done
    # A remote machine: the host names ssh and the system know.
    if [[ $previous == --host ]]; then
        mapfile -t COMPREPLY < <(compgen -A hostname -- "$cur")
        return
    fi
    case $command in
    "")
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '--all --containers --json --watch --help --version' -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W 'list stop open forward url qr help' -- "$cur")
        fi ;;
    list)
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '--all --containers --json --watch --host --help' -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$(_tarnwick_ports)" -- "$cur")
        fi ;;
    open | url | qr | forward)
        if [[ $cur == -* ]]; then
            local options='--help'
            [[ $command == url ]] && options='--network --help'
            [[ $command == open || $command == forward ]] && options='--host --help'
            mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$(_tarnwick_ports)" -- "$cur")
        fi ;;
    stop)
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '--force --pid --host --help' -- "$cur")
        elif [[ " ${COMP_WORDS[*]} " != *" --pid "* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$(_tarnwick_ports)" -- "$cur")
        fi ;;
    esac
}

complete -F _tarnwick tarnwick
