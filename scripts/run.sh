#!/usr/bin/env bash
# Installs what the build needs, builds Tarnwick optimised, and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/cli/tarnwick list "$@"
