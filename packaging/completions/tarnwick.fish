# fish completion for tarnwick

function __tarnwick_ports
    tarnwick list --all 2>/dev/null | awk 'NR > 1 && $1 ~ /^[0-9][0-9,]*$/ { print $1 }' | tr ',' '\n'
end

set -l commands list stop help
complete -c tarnwick -f
complete -c tarnwick -n "not __fish_seen_subcommand_from $commands" -a list -d 'List the local servers (the default)'
complete -c tarnwick -n "not __fish_seen_subcommand_from $commands" -a stop -d 'Stop the servers on these ports'
complete -c tarnwick -n "not __fish_seen_subcommand_from $commands" -a help -d 'Show the usage'
complete -c tarnwick -l help -s h -d 'Show the usage'
complete -c tarnwick -n "not __fish_seen_subcommand_from $commands" -l version -d 'Show the version'
complete -c tarnwick -n "not __fish_seen_subcommand_from stop" -l all -d 'Every server and every port'
complete -c tarnwick -n "not __fish_seen_subcommand_from stop" -l containers -d 'Also the containers of local engines'
complete -c tarnwick -n "not __fish_seen_subcommand_from stop" -l json -d 'A JSON array instead of a table'
complete -c tarnwick -n "__fish_seen_subcommand_from stop" -l force -d 'Kill with SIGKILL, with child processes'
complete -c tarnwick -n "__fish_seen_subcommand_from stop" -l pid -d 'The numbers are process ids'
complete -c tarnwick -n "__fish_seen_subcommand_from stop; and not __fish_seen_argument -l pid" -a '(__tarnwick_ports)' -d port
