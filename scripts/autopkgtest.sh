#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the package's autopkgtest (debian/tests) against the .deb files in
# build-package/, built first by scripts/package.sh when there are none.
# The null runner installs the package and the tests' dependencies into this
# very system, so this is for a root that is thrown away afterwards:
#   scripts/bare.sh trixie bash scripts/autopkgtest.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh autopkgtest
compgen -G 'build-package/*.deb' >/dev/null || scripts/package.sh
autopkgtest build-package/*.deb build-package/source -- null
echo "autopkgtest: passed"
