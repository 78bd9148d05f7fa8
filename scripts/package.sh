#!/usr/bin/env bash
# Builds the Debian package from an optimised build without the updater (updates come from the
# package manager): build/tarnwick_<version>_<architecture>.deb. Prints its path last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
cmake --preset package >/dev/null
cmake --build --preset package
cpack --config build/package/CPackConfig.cmake -B "$PWD/build" >build/package/cpack.log || {
    cat build/package/cpack.log >&2
    exit 1
}
sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' build/package/cpack.log
