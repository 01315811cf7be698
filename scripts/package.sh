#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the Debian source and binary packages
# from a copy of the tracked files into build-package/, and checks them with
# lintian: any error or warning fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
rm -rf build-package
mkdir -p build-package/source
git ls-files -z | xargs -0 cp --parents -t build-package/source
(cd build-package/source && dpkg-buildpackage -us -uc)
cd build-package
ls -1 ./*.dsc ./*.deb ./*.ddeb 2>/dev/null || true
lintian --fail-on error,warning --info --display-info ./*.changes
echo "package: lintian clean"
