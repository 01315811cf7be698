#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
scripts/build.sh build-run -DCILINDRO_TESTS=OFF -DCILINDRO_BENCH=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "cilindro: no display to show the windows on (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  exit 1
fi
exec build-run/src/app/cilindro
