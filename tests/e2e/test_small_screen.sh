#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An old projector's 640 x 480: every window, its frame and its controls lie
# inside the screen's free area.
# screen: 640x480x24
here="$(dirname "$0")"
source "$here/lib.sh"
dbus-run-session -- /usr/bin/python3 "$here/small_screen.py" "$APP" 2> >(grep -v '^dbus-daemon' >&2)
