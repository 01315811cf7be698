#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and runs the benchmarks: the drawing inside
# the process against a floor, then what the user waits for on the screen of
# a private X server against floor programs. A first argument sets how many
# times each screen measurement is repeated (20); a second picks one of them
# (start, first, again, memory, calibration). CILINDRO_BENCH_SCREEN sets the
# private screens' size, 1920x1080x24 unless given (e.g. 7680x4320x24).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh bench
scripts/build.sh build-bench -DCILINDRO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
echo "== in the process =="
QT_QPA_PLATFORM=offscreen build-bench/bench/cilindro_bench
echo "== on the screen: click or key to the last pixel in the framebuffer =="
build-bench/bench/screen_bench build-bench/src/app/cilindro build-bench/bench/floor_app "${1:-20}" ${2:+"$2"}
