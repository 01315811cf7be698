#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and runs the benchmarks: the drawing inside
# the process against a floor, once, then what the user waits for on the
# screen of a private X server against floor programs, on private screens of
# 1280x720, 1920x1080, 3840x2160 and 7680x4320 one after another (the start
# and the calibration at 1920x1080 only). A first argument sets how many
# times each screen measurement is repeated up to 1920x1080 (20); 3840x2160
# takes half as many and 7680x4320 a quarter, 3 at least, to keep the run
# within some 25 minutes, but for AVANTI with the plot window open, which
# has a goal at every size. A second picks some of them (start, first, again,
# memory, calibration, with commas) at every size. CILINDRO_BENCH_SCREEN
# (e.g. 7680x4320x24) runs one size alone, every measurement at the full
# count.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh bench
scripts/build.sh build-bench -DCILINDRO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
reps="${1:-20}"
echo "== in the process =="
QT_QPA_PLATFORM=offscreen build-bench/bench/cilindro_bench
on_screen() {
  echo "== on a private screen of $1: a click's release or a key, to the last pixel in the framebuffer =="
  CILINDRO_BENCH_SCREEN="$1" build-bench/bench/screen_bench build-bench/src/app/cilindro \
    build-bench/bench/floor_app "$2" ${3:+"$3"}
}
if [[ -n "${CILINDRO_BENCH_SCREEN:-}" ]]; then
  on_screen "$CILINDRO_BENCH_SCREEN" "$reps" "${2:-}"
  exit
fi
for size in 1280x720x24 1920x1080x24 3840x2160x24 7680x4320x24; do
  n=$reps
  which=first,again,memory
  case $size in
    1920x1080x24) which=start,first,again,memory,calibration ;;
    3840x2160x24) n=$((reps / 2)) ;;
    7680x4320x24) n=$((reps / 4)) ;;
  esac
  ((n >= 3)) || n=3
  pick=${2:-$which}
  # AVANTI with the plot window open has a goal at every size: its median
  # is taken over the full count there too.
  if ((n != reps)) && [[ ,$pick, == *,again,* ]]; then
    rest=$(tr , '\n' <<<"$pick" | grep -vx again | paste -sd , || true)
    on_screen "$size" "$reps" again
    [[ -z $rest ]] || on_screen "$size" "$n" "$rest"
  else
    on_screen "$size" "$n" "$pick"
  fi
done
