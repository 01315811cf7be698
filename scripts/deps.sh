#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing, and only those.
# Usage: scripts/deps.sh build|run|test|bench|package|autopkgtest|foreign|foreign-arm64
set -euo pipefail

build=(build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev
       qt6-qpa-plugins fonts-liberation qt6-translations-l10n)
case "${1:-build}" in
  build|run) want=("${build[@]}") ;;
  bench) want=("${build[@]}" xvfb openbox libx11-dev libxtst-dev) ;;
  test) want=("${build[@]}" clang libclang-rt-dev xvfb openbox xdotool x11-utils imagemagick
              desktop-file-utils appstream man-db clang-format cmake-format
              qt6-gtk-platformtheme gnome-themes-extra
              dbus-daemon at-spi2-core python3-pyatspi orca locales
              speech-dispatcher speech-dispatcher-espeak-ng
              qt6-wayland weston) ;;
  package) want=("${build[@]}" dpkg-dev debhelper fakeroot lintian file) ;;
  # The runner; it installs what debian/tests/control asks for itself.
  autopkgtest) want=(autopkgtest) ;;
  # A Debian root of another architecture (scripts/foreign.sh); arm64 runs
  # through qemu-user.
  foreign) want=(debootstrap) ;;
  foreign-arm64) want=(debootstrap qemu-user-static binfmt-support) ;;
  *) echo "deps.sh: unknown set '$1'" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep 'install ok installed' >/dev/null || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
