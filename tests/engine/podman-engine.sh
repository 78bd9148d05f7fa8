#!/usr/bin/env bash
# Brings a Podman Docker-API engine up on a private socket for the container tests, and down again.
#   podman-engine.sh up DIR    start the service, build the test image, print the socket path
#   podman-engine.sh down DIR  remove the test containers and end the service that "up" started
#   podman-engine.sh service-stop DIR   end the service alone; its containers keep running
#   podman-engine.sh service-start DIR  a new service on the same socket, as a restart brings
# Everything lives under DIR (storage, run state, socket); nothing else on the machine is touched.
# Run as root it is a rootful engine; run as an unprivileged user (owning DIR), a rootless one.
# Exit status 77 means the engine cannot run here for a reason outside the project.
set -uo pipefail

command=${1:?up or down}
dir=${2:?state directory}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
export CONTAINERS_CONF="$dir/containers.conf"
export CONTAINERS_STORAGE_CONF="$dir/storage.conf"
export XDG_RUNTIME_DIR="$dir/xdg"
# No session bus: without one Podman would start a dbus-daemon that outlives the test.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-session-bus"
socket="$dir/engine.sock"
podman=(podman --root "$dir/storage" --runroot "$dir/run" --tmpdir "$dir/tmp"
        --cgroup-manager cgroupfs --events-backend file)

skip() { echo "container engine unavailable: $*" >&2; exit 77; }

# Serves the engine's API on the socket until stopped; prints the socket once it is there.
start_service() {
    "${podman[@]}" system service --time=0 "unix://$socket" > "$dir/service.log" 2>&1 &
    echo $! > "$dir/service.pid"
    for _ in $(seq 1 100); do
        [ -S "$socket" ] && break
        sleep 0.1
    done
    [ -S "$socket" ] || skip "podman system service did not start: $(tail -3 "$dir/service.log")"
    echo "$socket"
}

stop_service() {
    if [ -f "$dir/service.pid" ]; then
        pid=$(cat "$dir/service.pid")
        kill "$pid" 2>/dev/null
        for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
        rm -f "$dir/service.pid"
    fi
}

case "$command" in
up)
    command -v podman >/dev/null || skip "podman is not installed"
    command -v busybox >/dev/null || [ -x /bin/busybox ] || skip "busybox-static is not installed"
    mkdir -p "$dir/xdg" "$dir/tmp"
    cat > "$CONTAINERS_CONF" <<CONF
[containers]
default_ulimits = ["nofile=4096:4096", "nproc=4096:4096"]
[engine]
runtime = "runc"
cgroup_manager = "cgroupfs"
events_logger = "file"
CONF
    printf '[storage]\ndriver = "vfs"\nrunroot = "%s"\ngraphroot = "%s"\n' \
        "$dir/run" "$dir/storage" > "$CONTAINERS_STORAGE_CONF"

    if ! "${podman[@]}" image exists localhost/bbox 2>/dev/null; then
        rootfs="$dir/rootfs"
        rm -rf "$rootfs" && mkdir -p "$rootfs/bin" "$rootfs/www" "$rootfs/tmp"
        cp /bin/busybox "$rootfs/bin/busybox"
        ln -s busybox "$rootfs/bin/sh"
        ln -s busybox "$rootfs/bin/httpd"
        echo hello > "$rootfs/www/index.html"
        tar -C "$rootfs" -cf "$dir/rootfs.tar" . || skip "tar failed"
        "${podman[@]}" import --change 'CMD ["/bin/sh"]' "$dir/rootfs.tar" localhost/bbox >/dev/null \
            || skip "podman import failed"
    fi

    start_service
    ;;
service-start)
    start_service
    ;;
service-stop)
    stop_service
    ;;
down)
    "${podman[@]}" rm -f -t 0 -a >/dev/null 2>&1
    stop_service
    # Rootless Podman keeps a pause process holding its user namespace.
    if [ -f "$dir/tmp/pause.pid" ]; then
        kill "$(cat "$dir/tmp/pause.pid")" 2>/dev/null
        rm -f "$dir/tmp/pause.pid"
    fi
    ;;
run)
    shift 2
    exec "${podman[@]}" "$@"
    ;;
*)
    echo "usage: $0 up|down|service-stop|service-start|run DIR [podman arguments]" >&2
    exit 2
    ;;
esac
