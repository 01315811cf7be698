#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader finds: the program's AT-SPI tree, on a session bus of
# its own with the accessibility bus that bus starts.
here="$(dirname "$0")"
source "$here/lib.sh"
dbus-run-session -- /usr/bin/python3 "$here/screen_reader.py" "$APP" 2> >(grep -v '^dbus-daemon' >&2)
