#!/usr/bin/env bash
# Installs what the build needs, builds Tarnwick optimised and starts the tray app; a second run
# shows the running copy's panel. Without a display it prints the list in the terminal instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake --preset release >/dev/null
cmake --build --preset release
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): here is tarnwick list instead."
    exec build/release/cli/tarnwick list "$@"
fi
exec build/release/app/tarnwick-tray
