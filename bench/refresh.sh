#!/usr/bin/env bash
# The tray's refresh with nothing changed against a full scan and the floor, under one load,
# without the command-line comparison around it (which takes minutes at the larger size).
# With CHURN_UID, another user's listener opens and closes every 50 ms meanwhile (needs root).
# Usage: bench/refresh.sh [BUILD_DIR] [N:M:K] [SCANS] [CHURN_UID]
#        (default build/bench 1000:200:200 20, no churn)
set -euo pipefail
build=${1:-build/bench}
IFS=: read -r n m k <<<"${2:-1000:200:200}"
scans=${3:-20}
churn=${4:-}
coproc LOAD { "$build/bench/tarnwick-load" "$n" "$m" "$k" $churn; }
read -r ready <&"${LOAD[0]}"
[[ $ready == ready* ]] || { echo "refresh.sh: the load generator did not start" >&2; exit 1; }
"$build/bench/tarnwick-refresh-cost" "$scans"
# The generator ends its processes when its input closes.
exec {LOAD[1]}>&-
wait
