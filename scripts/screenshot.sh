#!/usr/bin/env bash
# Makes docs/panel.png, the README's picture of the open panel, with the end-to-end test's
# Screenshot case: three servers of its own on ports 3000, 8000 and 8080 (which must be free)
# under a tray bar on a virtual X server. The same build gives the same pixels every time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release
artifacts=$(mktemp -d)
trap 'rm -rf "$artifacts"' EXIT
TARNWICK_TRAY=$PWD/build/release/app/tarnwick-tray \
TARNWICK_LISTENER=$PWD/tests/support/listener.py \
TARNWICK_ARTIFACTS=$artifacts \
    /usr/bin/python3 -W ignore tests/gui/tray_e2e.py Screenshot
[ -s "$artifacts/panel.png" ] || { echo "no screenshot was made (ports taken?)" >&2; exit 1; }
mkdir -p docs
cp "$artifacts/panel.png" docs/panel.png
echo docs/panel.png
