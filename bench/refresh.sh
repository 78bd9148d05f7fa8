#!/usr/bin/env bash
# The tray's refresh with nothing changed against a full scan and the floor, under one load,
# without the command-line comparison around it (which takes minutes at the larger size).
# Usage: bench/refresh.sh [BUILD_DIR] [N:M:K] [SCANS]   (default build/bench 1000:200:200 20)
set -euo pipefail
build=${1:-build/bench}
IFS=: read -r n m k <<<"${2:-1000:200:200}"
scans=${3:-20}
coproc LOAD { "$build/bench/tarnwick-load" "$n" "$m" "$k"; }
read -r ready <&"${LOAD[0]}"
[[ $ready == ready* ]] || { echo "refresh.sh: the load generator did not start" >&2; exit 1; }
"$build/bench/tarnwick-refresh-cost" "$scans"
# The generator ends its processes when its input closes.
exec {LOAD[1]}>&-
wait
