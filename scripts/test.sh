#!/usr/bin/env bash
# Installs what the tests need, builds with sanitizers and -Werror, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev
