#!/usr/bin/env bash
# One command for the whole comparison: installs what it needs, builds optimised, and measures
# the command line against ss, lsof and the floor at both load sizes.
# Usage: bench/compare.sh [N:M:K ...]   (default 300:100:50 1000:200:200)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
cmake --preset bench >/dev/null
cmake --build --preset bench
[ $# -gt 0 ] || set -- 300:100:50 1000:200:200
echo "== in-process benchmarks (no load)"
build/bench/bench/tarnwick_core_bench --benchmark_min_time=0.5
exec python3 bench/compare.py build/bench "$@" --json build/bench/compare.json
