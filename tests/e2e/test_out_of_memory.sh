#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# When memory runs out for the windows, the program says so on one line and
# ends with status 1 (it aborted on std::bad_alloc, hung on a thread it could
# not start, or crashed painting on a buffer it did not get).
# screen: 6400x4800x24
source "$(dirname "$0")/lib.sh"

# The sanitizers reserve terabytes of address space: no limit can hold them.
if grep -q __asan_init "$APP"; then
  echo "out of memory: not run under AddressSanitizer"
  exit 0
fi
# A core would be written where it runs.
APP=$(readlink -f "$APP")
cd "$TMPDIR"
ulimit -c unlimited 2>/dev/null || true
# Eight times the scale: the title window's buffer alone is 6192 x 4544
# pixels, 107 MiB, and its drawing as much again. Measured, every limit from
# 110 to 340 MiB (Qt 6.4) and from 100 to past 370 (Qt 6.8) ended the start
# in the line: below, the libraries do not load; above, the window shows.
export QT_SCALE_FACTOR=8
limit=$((220 * 1024 * 1024))

# With no limit it shows the window: the limit is what stops it.
start_app
wait_form1
stop_app

prlimit --as=$limit "$APP" >"$TMPDIR/cilindro-e2e.log" 2>"$TMPDIR/stderr" &
APP_PID=$! APP_STATUS=""
wait_exit || true
[ "$APP_STATUS" -eq 1 ] || fail "exit status $APP_STATUS: $(cat "$TMPDIR/stderr")"
line="cilindro: not enough memory to show the windows."
[ "$(cat "$TMPDIR/stderr")" = "$line" ] || fail "the standard error is not '$line': $(cat "$TMPDIR/stderr")"
! ls "$TMPDIR"/core* >/dev/null 2>&1 || fail "dumped core"
echo "out of memory: ok"
