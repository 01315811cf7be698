#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a bare amd64 Debian machine, as a new user would have it:
# a fresh minimal root (debootstrap --variant=minbase, plus git) holding a
# copy of the tracked files in /src, as git's index there.
# Usage: scripts/bare.sh bookworm|trixie [COMMAND...]   (default: the tests)
# The root is unpacked from a pristine tarball of debootstrap's output, kept
# in $CILINDRO_ROOTS (default ~/.cache/cilindro-roots) and made again when it
# is a week old; nothing installed in a root ever goes back into it. Only the
# downloaded .deb files are kept beside it, to spare the mirror: copied in
# before and out after, so that runs side by side share no apt lock. The
# mounts live in a mount namespace of their own, so none outlives the run.
set -euo pipefail
cd "$(dirname "$0")/.."

release="${1:-}"
case "$release" in
  bookworm | trixie) ;;
  *) echo "usage: scripts/bare.sh bookworm|trixie [COMMAND...]" >&2; exit 2 ;;
esac
shift
[ $# -gt 0 ] || set -- bash scripts/test.sh

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
scripts/deps.sh foreign

# shellcheck source=scripts/mirrors.sh
source scripts/mirrors.sh

cache="${CILINDRO_ROOTS:-${XDG_CACHE_HOME:-$HOME/.cache}/cilindro-roots}"
tarball="$cache/$release-amd64-minbase.tar"
debs="$cache/debs-$release"
mkdir -p "$debs"
if [ ! -s "$tarball" ] || [ -n "$(find "$tarball" -mtime +6)" ]; then
  echo "== a pristine Debian $release root from $mirror =="
  fresh=$(mktemp -d "$cache/fresh.XXXXXX")
  $sudo debootstrap --variant=minbase --include=git "$release" "$fresh/root" "$mirror" >/dev/null
  printf '%s\n' "deb $mirror $release main" "deb $mirror $release-updates main" \
    "deb $security $release-security main" | $sudo tee "$fresh/root/etc/apt/sources.list" >/dev/null
  $sudo tar --numeric-owner -C "$fresh/root" -cf "$tarball.new" .
  $sudo rm -rf --one-file-system "$fresh"
  mv "$tarball.new" "$tarball"
fi

root="$PWD/build-bare/$release"
$sudo rm -rf --one-file-system "$root"
mkdir -p "$root"
finish() {
  local status=$? deb
  trap - EXIT INT TERM
  for deb in "$root"/var/cache/apt/archives/*.deb; do
    [ -e "$deb" ] && [ ! -e "$debs/${deb##*/}" ] || continue
    cp "$deb" "$debs/.${deb##*/}.$$" && mv "$debs/.${deb##*/}.$$" "$debs/${deb##*/}"
  done
  $sudo rm -rf --one-file-system "$root"
  rmdir --ignore-fail-on-non-empty "${root%/*}"
  exit "$status"
}
trap finish EXIT INT TERM
$sudo tar --numeric-owner -C "$root" -xf "$tarball"
find "$debs" -maxdepth 1 -name '*.deb' -exec $sudo cp -t "$root/var/cache/apt/archives" {} +
$sudo cp /etc/resolv.conf "$root/etc/resolv.conf"
$sudo mkdir "$root/src"
git ls-files -z | $sudo tar --null -T - -cf - | $sudo tar -xf - -C "$root/src"
# A checkout as a user's clone has one: git knows the tracked files.
$sudo chroot "$root" git -C /src init -q
$sudo chroot "$root" git -C /src add -A

echo "== on a bare Debian $release: $* =="
# shellcheck disable=SC2016
$sudo unshare --mount --propagation private bash -c '
  set -euo pipefail
  root=$1
  shift
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  mount -t tmpfs tmpfs "$root/dev/shm"
  mount -t tmpfs tmpfs "$root/run"
  exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 ${CI:+CI=$CI} bash -c "cd /src && exec \"\$@\"" bash "$@"
' bash "$root" "$@"
