#!/usr/bin/env bash
# Installs what is missing, builds and runs the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh bench
scripts/build.sh build-bench -DCILINDRO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
QT_QPA_PLATFORM=offscreen build-bench/bench/cilindro_bench
