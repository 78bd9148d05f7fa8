#!/usr/bin/env bash
# A remote refresh over the shared connection against `ssh DEST ss -Hltnp` over the same
# connection, in one run: a real sshd on a loopback port with its own keys (as the tests start
# it), the build's tarnwick first on its PATH, and, with N:M:K, the load generator's processes
# for the remote scan to read.
# The remote side's HOME is an empty folder, so that the login shell's startup files (a
# ~/.bashrc that sets up pyenv, nvm, ...) do not weigh on both sides alike and hide the
# difference; REMOTE_HOME= (empty) keeps the user's own.
# Usage: bench/remote.sh [BUILD_DIR] [ROUNDS] [N:M:K]   (default build/bench 40, no load)
set -euo pipefail
build=$(realpath "${1:-build/bench}")
rounds=${2:-40}
load=${3:-}
[ -x /usr/sbin/sshd ] || { echo "remote.sh: needs openssh-server (/usr/sbin/sshd)" >&2; exit 1; }
d=$(mktemp -d /tmp/twbench-XXXXXX)
sshd_pid=""
load_pid=""
cleanup() {
    # The shared connection, sshd and the load, each by pid.
    master=$(ssh -F "$d/ssh_config" -o "ControlPath=$d/cm/%C" -O check devbox 2>&1 |
        sed -n 's/.*pid=\([0-9]*\).*/\1/p')
    [ -n "$master" ] && kill "$master" 2>/dev/null || true
    [ -n "$sshd_pid" ] && kill "$sshd_pid" 2>/dev/null || true
    [ -n "$load_pid" ] && { exec {LOAD[1]}>&- || true; wait "$load_pid" 2>/dev/null || true; }
    rm -rf "$d"
}
trap cleanup EXIT
mkdir -p "$d/bin" "$d/home" /run/sshd
remote_home=${REMOTE_HOME-$d/home}
ln -s "$build/cli/tarnwick" "$d/bin/tarnwick"
ssh-keygen -q -t ed25519 -N '' -f "$d/hostkey"
ssh-keygen -q -t ed25519 -N '' -f "$d/id"
cp "$d/id.pub" "$d/authorized_keys"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$d/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $d/hostkey
AuthorizedKeysFile $d/authorized_keys
PidFile none
StrictModes no
UsePAM no
PermitRootLogin prohibit-password
PasswordAuthentication no
SetEnv PATH=$d/bin:/usr/local/bin:/usr/bin:/bin${remote_home:+ HOME=$remote_home}
CONFIG
echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$d/hostkey.pub")" >"$d/known_hosts"
cat >"$d/ssh_config" <<CONFIG
Host devbox
  HostName 127.0.0.1
  Port $port
  User $(id -un)
  IdentityFile $d/id
  IdentitiesOnly yes
  UserKnownHostsFile $d/known_hosts
  StrictHostKeyChecking yes
CONFIG
/usr/sbin/sshd -D -f "$d/sshd_config" -E "$d/sshd.log" &
sshd_pid=$!
for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.05
done
if [ -n "$load" ]; then
    IFS=: read -r n m k <<<"$load"
    coproc LOAD { "$build/bench/tarnwick-load" "$n" "$m" "$k"; }
    load_pid=$LOAD_PID
    read -r ready <&"${LOAD[0]}"
    [[ $ready == ready* ]] || { echo "remote.sh: the load generator did not start" >&2; exit 1; }
fi
mkdir -m 700 "$d/cm"
"$build/bench/tarnwick-remote-cost" devbox "$d/cm" "$rounds" ssh -F "$d/ssh_config"
