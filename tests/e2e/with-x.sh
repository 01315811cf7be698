#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one end-to-end script against the real program on an X server of its
# own, with a window manager: with-x.sh SCRIPT PROGRAM
set -euo pipefail
script="$1"
export APP="$2"
# A script may ask for a screen size with a line "# screen: WxHxD".
screen=$(sed -n 's/^# screen: //p' "$script")
screen=${SCREEN:-${screen:-1280x800x24}}
TMPDIR="$(mktemp -d)"
export TMPDIR
xvfb="" wm=""
cleanup() {
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$TMPDIR"
}
trap cleanup EXIT

# The server picks a free display itself and writes its number when ready,
# so runs side by side never meet on one server.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$TMPDIR/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 500); do
  grep -q '^[0-9]\+$' "$TMPDIR/display" 2>/dev/null && break
  kill -0 "$xvfb" 2>/dev/null || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
  sleep 0.02
done
DISPLAY=":$(cat "$TMPDIR/display")"
export DISPLAY
# A mark on our own server: at the end it must still be there.
token="cilindro-$$-$RANDOM"
xprop -root -f _CILINDRO_E2E 8s -set _CILINDRO_E2E "$token"
# And for a taller title bar than openbox's own, "# title font: POINTS".
wm_args=()
title_font=$(sed -n 's/^# title font: //p' "$script")
if [ -n "$title_font" ]; then
  awk -v size="$title_font" '
    /<font place="(Active|Inactive)Window">/ { title = 1 }
    title && /<size>/ { sub(/<size>[0-9]+</, "<size>" size "<"); title = 0 }
    { print }' /etc/xdg/openbox/rc.xml >"$TMPDIR/openbox-rc.xml"
  wm_args=(--config-file "$TMPDIR/openbox-rc.xml")
fi
openbox "${wm_args[@]}" >/dev/null 2>&1 &
wm=$!
for _ in $(seq 500); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null && break
  sleep 0.02
done
export XDG_RUNTIME_DIR="$TMPDIR"
unset QT_QPA_PLATFORM
if ! bash "$script"; then
  # A script that stopped before lib.sh could report.
  [ -e "$TMPDIR/cilindro-e2e.diagnosed" ] || bash "$(dirname "$0")/diagnose.sh" ""
  exit 1
fi
xprop -root _CILINDRO_E2E | grep "\"$token\"" >/dev/null ||
  { echo "FAIL: the X server $DISPLAY is not the one this run started" >&2; exit 1; }
