#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a bounded time.
# Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/install-deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for pair in DockerBodyFuzzer:body DockerParseFuzzer:containers; do
    target=${pair%%:*}
    corpus=build/fuzz/corpus/${pair##*:}
    mkdir -p "$corpus"
    echo "== $target for ${seconds}s"
    "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
        -print_final_stats=1 "$corpus" "tests/fuzz/corpus/${pair##*:}"
done
