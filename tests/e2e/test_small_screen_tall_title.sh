#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The same screen with a title bar of 72 pixels, more than the room the
# program leaves for a frame before it knows it: the windows are laid out
# again for the frame they got, and still lie inside the free area.
# screen: 640x480x24
# title font: 40
here="$(dirname "$0")"
source "$here/lib.sh"
dbus-run-session -- /usr/bin/python3 "$here/small_screen.py" "$APP" 2> >(grep -v '^dbus-daemon' >&2)
