# fish completion for tarnwick

function __tarnwick_ports
    tarnwick list --all --containers 2>/dev/null | awk 'NR > 1 && $1 ~ /^[0-9][0-9,]*$/ { print $1 } $1 == "└" && $4 ~ /^[0-9][0-9,]*$/ { print $4 }' | tr ',' '\n'
end

set -l commands list stop open forward url qr help
complete -c tarnwick -f
complete -c tarnwick -n "not __fish_seen_subcommand_from $commands" -a list -d 'List the local servers (the default)'
complete -c tarnwick -n "not __fish_seen_subcommand_from $commands" -a stop -d 'Stop the servers on these ports'
complete -c tarnwick -n "not __fish_seen_subcommand_from $commands" -a open -d 'Open a server in the browser'
complete -c tarnwick -n "not __fish_seen_subcommand_from $commands" -a forward -d 'Forward a remote machine\'s port here'
complete -c tarnwick -n "not __fish_seen_subcommand_from $commands" -a url -d 'Print the URL of a server'
complete -c tarnwick -n "not __fish_seen_subcommand_from $commands" -a qr -d 'Print the network URL as a QR code'
complete -c tarnwick -n "not __fish_seen_subcommand_from $commands" -a help -d 'Show the usage'
complete -c tarnwick -l help -s h -d 'Show the usage'
complete -c tarnwick -n "not __fish_seen_subcommand_from $commands" -l version -d 'Show the version'
set -l acting stop open forward url qr
complete -c tarnwick -n "not __fish_seen_subcommand_from $acting" -l all -d 'Every server and every port'
complete -c tarnwick -n "not __fish_seen_subcommand_from $acting" -l containers -d 'Also the containers of local engines'
complete -c tarnwick -n "not __fish_seen_subcommand_from $acting" -l json -d 'A JSON array instead of a table'
complete -c tarnwick -n "not __fish_seen_subcommand_from $acting" -l watch -d 'Redraw the list whenever it changes'
complete -c tarnwick -n "not __fish_seen_subcommand_from url qr" -l host -x -a '(__fish_print_hostnames)' -d 'On a remote machine, through ssh'
complete -c tarnwick -n "__fish_seen_subcommand_from url" -l network -d 'The URL other devices on the local network use'
complete -c tarnwick -n "__fish_seen_subcommand_from list open forward url qr" -a '(__tarnwick_ports)' -d port
complete -c tarnwick -n "__fish_seen_subcommand_from stop" -l force -d 'Kill with SIGKILL, with child processes'
complete -c tarnwick -n "__fish_seen_subcommand_from stop" -l pid -d 'The numbers are process ids'
complete -c tarnwick -n "__fish_seen_subcommand_from stop; and not __fish_seen_argument -l pid" -a '(__tarnwick_ports)' -d port
