#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole flow on Wayland: Debian's weston, headless, drawing with its CPU
# renderer. It takes no input, so the flow goes through AT-SPI actions.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
command -v weston >/dev/null || fail "weston is not installed (bash scripts/deps.sh test)"
# Qt itself tells whether it has a Wayland plugin, whatever the plugin's file
# is called: pointed at a display that is not there, the program says it
# could not open it, or that the plugin is not installed.
said=$(env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=cilindro-nowhere \
  timeout 20 "$APP" 2>&1 || true)
grep -F 'cannot open the Wayland display "cilindro-nowhere"' <<<"$said" >/dev/null ||
  fail "Qt has no Wayland plugin (qt6-wayland); the program said: $said"

export WAYLAND_DISPLAY="wayland-cilindro-$$"
weston --backend=headless-backend.so --use-pixman --width=1024 --height=640 \
  --socket="$WAYLAND_DISPLAY" --debug --idle-time=0 >"$TMPDIR/weston.log" 2>&1 &
weston=$!
stop_weston() { kill "$weston" 2>/dev/null || true; }
at_exit stop_weston
wait_until "weston to listen" test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
export CILINDRO_OUTPUT_WIDTH=1024
if ! dbus-run-session -- /usr/bin/python3 "$here/wayland_flow.py" "$APP" \
     2> >(grep -v '^dbus-daemon\|SpiRegistry' >&2); then
  echo "--- weston's output:" >&2
  tail -n 20 "$TMPDIR/weston.log" >&2
  exit 1
fi
