#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a display of 8-bit colour Qt cannot paint the windows (they came out
# dark, and a control crashed painting): the program says so on one line and
# ends with status 1, as without a display.
# screen: 1280x1024x8
source "$(dirname "$0")/lib.sh"

# A core would be written where it runs.
APP=$(readlink -f "$APP")
cd "$TMPDIR"
ulimit -c unlimited 2>/dev/null || true
"$APP" >"$TMPDIR/cilindro-e2e.log" 2>"$TMPDIR/stderr" &
APP_PID=$! APP_STATUS=""
wait_exit || true
[ "$APP_STATUS" -eq 1 ] || fail "exit status $APP_STATUS: $(cat "$TMPDIR/stderr")"
line="cilindro: cannot show the windows: the display has 8-bit colour; 16 or more are needed."
[ "$(cat "$TMPDIR/stderr")" = "$line" ] || fail "the standard error is not '$line': $(cat "$TMPDIR/stderr")"
[ ! -s "$TMPDIR/cilindro-e2e.log" ] || fail "wrote to the standard output"
! ls "$TMPDIR"/core* >/dev/null 2>&1 || fail "dumped core"
echo "colour depth: ok"
