#!/usr/bin/env bash
# Runs the benchmarks; each prints its figure beside a floor measured in the same run.
set -euo pipefail
build=${1:?usage: bench.sh BUILD_DIR}
echo "no benchmarks yet"
