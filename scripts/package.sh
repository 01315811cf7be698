#!/usr/bin/env bash
# Installs what is missing and builds the Debian package into build-package/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
scripts/build.sh build-package -DCILINDRO_TESTS=OFF -DCILINDRO_BENCH=OFF -DCMAKE_BUILD_TYPE=Release
cd build-package
cpack
ls -1 ./*.deb
