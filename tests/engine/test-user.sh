#!/usr/bin/env bash
# Makes the unprivileged user that the container tests run rootless Podman as, and prints its
# name. Idempotent: an existing user is kept, and only what is missing is added.
# Exit status 77 means no such user can be had here (not root, or no useradd).
set -uo pipefail

user=tarnwick-engine
skip() { echo "test user unavailable: $*" >&2; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "making a user needs root"
if ! id "$user" >/dev/null 2>&1; then
    command -v useradd >/dev/null || skip "useradd is not installed"
    useradd --create-home --shell /usr/sbin/nologin "$user" >/dev/null 2>&1 ||
        id "$user" >/dev/null 2>&1 || skip "useradd $user failed"
fi

# Subordinate user and group ids for the user namespace of rootless Podman: a range of 65536
# after every range already given out.
for file in /etc/subuid /etc/subgid; do
    touch "$file"
    grep -q "^$user:" "$file" && continue
    start=$(awk -F: 'BEGIN { end = 100000 } { if ($2 + $3 > end) end = $2 + $3 } END { print end }' "$file")
    echo "$user:$start:65536" >> "$file"
done

# Rootless networking opens /dev/net/tun inside the user's namespace; Debian's udev rule makes
# it world-usable (0666), which a minimal system may lack.
if [ -c /dev/net/tun ] && ! runuser -u "$user" -- test -r /dev/net/tun -a -w /dev/net/tun; then
    chmod 0666 /dev/net/tun
fi
echo "$user"
