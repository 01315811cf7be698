#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A client that asks the absurd, on a session bus of its own with the
# accessibility bus that bus starts: every call is answered in time, and the
# program goes on as if nothing had been asked.
here="$(dirname "$0")"
source "$here/lib.sh"
dbus-run-session -- /usr/bin/python3 "$here/hostile_client.py" "$APP" 2> >(grep -v '^dbus-daemon' >&2)
