#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A scale factor that Qt cannot show windows at (it crashed, or showed
# nothing and never ended) is left out with one line on the standard error,
# and the program starts as without it.
# screen: 1280x1024x24
source "$(dirname "$0")/lib.sh"

# A core would be written where it runs.
APP=$(readlink -f "$APP")
cd "$TMPDIR"
ulimit -c unlimited 2>/dev/null || true
range="a scale factor must be a number from 0.1 to 10."

# expect DPI VARIABLE=VALUE...: the one line, then the title window at the
# resolution it has without the factor (DPI "-": a factor is kept).
expect() {
  local line=$1 dpi=$2; shift 2
  env "$@" "$APP" >"$TMPDIR/cilindro-e2e.log" 2>"$TMPDIR/stderr" &
  APP_PID=$! APP_STATUS=""
  wait_form1
  [ "$dpi" = - ] || [ "$DPI" -eq "$dpi" ] || fail "$*: Form1 laid out at $DPI dpi, not $dpi"
  [ "$(cat "$TMPDIR/stderr")" = "$line" ] || fail "$*: the standard error is not '$line': $(cat "$TMPDIR/stderr")"
  stop_app
  ! ls "$TMPDIR"/core* >/dev/null 2>&1 || fail "$*: dumped core"
}

for bad in -1 0 nan inf 1e9 0.0001 1e-300 abc; do
  expect "cilindro: ignoring QT_SCALE_FACTOR=\"$bad\": $range" 96 QT_SCALE_FACTOR="$bad"
done
for bad in 1e9 inf; do
  expect "cilindro: ignoring \"$bad\" in QT_SCREEN_SCALE_FACTORS=\"$bad\": $range" 96 \
    QT_SCREEN_SCALE_FACTORS="$bad"
done
expect "cilindro: ignoring \"inf\" in QT_SCREEN_SCALE_FACTORS=\"1;inf\": $range" 96 \
  QT_SCREEN_SCALE_FACTORS="1;inf"
# Each usable alone, together 20 times: the screen's is left out.
expect "cilindro: ignoring \"5\" in QT_SCREEN_SCALE_FACTORS=\"5\": a scale factor, times QT_SCALE_FACTOR=4, must be a number from 0.1 to 10." - \
  QT_SCALE_FACTOR=4 QT_SCREEN_SCALE_FACTORS=5
echo "scale factors: ok"
