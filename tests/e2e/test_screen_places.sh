#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader is told of places is in the screen's pixels at every
# scale factor: a magnifier or a reader's highlight goes where the pixels are.
# screen: 2560x1600x24
here="$(dirname "$0")"
source "$here/lib.sh"
for factor in 1 1.5 2; do
  QT_SCALE_FACTOR=$factor dbus-run-session -- /usr/bin/python3 "$here/screen_places.py" "$APP" \
    2> >(grep -v '^dbus-daemon' >&2)
done
echo "screen places: ok"
