#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the tracked tree in a Debian 12 root of another architecture and runs
# the unit tests there: i386 natively in a chroot, arm64 through qemu-user.
# Usage: scripts/foreign.sh i386|arm64
# The root stays in build-foreign/<arch> for the next run; under CI it is made
# afresh and removed at the end. Whatever happens, nothing stays mounted.
set -euo pipefail
cd "$(dirname "$0")/.."

arch="${1:-}"
case "$arch" in
  i386) personality=(setarch i686) ;;
  arm64) personality=() ;;
  *) echo "usage: scripts/foreign.sh i386|arm64" >&2; exit 2 ;;
esac

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
scripts/deps.sh "$([ "$arch" = arm64 ] && echo foreign-arm64 || echo foreign)"

if [ "$arch" = arm64 ]; then
  # qemu-user-static registers itself with the kernel, which needs binfmt_misc.
  if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
    $sudo mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  fi
  if [ ! -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]; then
    $sudo update-binfmts --enable qemu-aarch64
  fi
fi

# shellcheck source=scripts/mirrors.sh
source scripts/mirrors.sh

root="$PWD/build-foreign/$arch"
mounts=()
cleanup() {
  local status=$? i
  trap - EXIT INT TERM
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    $sudo umount "${mounts[i]}" 2>/dev/null || $sudo umount -l "${mounts[i]}" || true
  done
  if grep -q " $root/" /proc/mounts; then
    echo "foreign.sh: still mounted under $root, left in place" >&2
  elif [ -n "${CI:-}" ]; then
    $sudo rm -rf --one-file-system "$root"
  fi
  exit "$status"
}
trap cleanup EXIT INT TERM

if [ -n "${CI:-}" ] || [ ! -e "$root/etc/cilindro-root" ]; then
  if grep -q " $root/" /proc/mounts; then
    echo "foreign.sh: something is mounted under $root" >&2
    exit 1
  fi
  $sudo rm -rf --one-file-system "$root"
  mkdir -p "$(dirname "$root")"
  echo "== a Debian 12 $arch root from $mirror =="
  $sudo debootstrap --arch="$arch" --variant=minbase bookworm "$root" "$mirror" >/dev/null
  printf '%s\n' "deb $mirror bookworm main" "deb $mirror bookworm-updates main" \
    "deb $security bookworm-security main" | $sudo tee "$root/etc/apt/sources.list" >/dev/null
  echo "$arch" | $sudo tee "$root/etc/cilindro-root" >/dev/null
fi
$sudo cp /etc/resolv.conf "$root/etc/resolv.conf"

mount_in() {
  $sudo mount "$@"
  mounts+=("${*: -1}")
}
mount_in -t proc proc "$root/proc"
mount_in -t sysfs sysfs "$root/sys"
mount_in --bind /dev "$root/dev"
mount_in --bind /dev/pts "$root/dev/pts"

# A fresh copy of the tracked files, and a build from nothing.
$sudo rm -rf "$root/src"
$sudo mkdir "$root/src"
git ls-files -z | $sudo tar --null -T - -cf - | $sudo tar -xf - -C "$root/src"

echo "== build and unit tests in the $arch root =="
$sudo "${personality[@]}" chroot "$root" /usr/bin/env -i \
  PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
  bash -c 'set -euo pipefail
    cd /src
    scripts/deps.sh build
    scripts/build.sh build -DCILINDRO_TESTS=ON -DCILINDRO_E2E=OFF -DCILINDRO_BENCH=OFF
    cd build
    QT_QPA_PLATFORM=offscreen ctest -L unit --output-on-failure --parallel "$(nproc)" --timeout 900'
