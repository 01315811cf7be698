# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for driving the real program from outside. Nothing here sleeps for
# a fixed time: every step waits for the condition it needs, with a timeout.
# A grep fed by a pipe reads to the end (no -q): with pipefail, one that
# stops at its first match can kill the writer with SIGPIPE, and the check
# fails although it matched.
# A failure of any kind ends in diagnose.sh's report, made while the
# program's windows are still up.
set -eEuo pipefail

E2E_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
APP_PID="" APP_STATUS="" E2E_STOPPED="" E2E_AT_EXIT=()
E2E_SHELL=$BASHPID

fail() { E2E_STOPPED=""; echo "FAIL: $*" >&2; exit 1; }

# A command that stops the script under set -e says nothing itself: note it
# and where it was called from. Subshells inherit the trap (-E) for the
# functions' sake, but their failures are their callers' to judge.
note_stop() {
  local rc=$1 i where=""
  [ "$BASHPID" = "$E2E_SHELL" ] || return 0
  for ((i = 1; i < ${#FUNCNAME[@]}; i++)); do
    where+="${where:+ < }${FUNCNAME[i]} (${BASH_SOURCE[i]##*/}:${BASH_LINENO[i - 1]})"
  done
  E2E_STOPPED="FAIL: '$BASH_COMMAND' returned $rc, in $where"
}
trap 'note_stop $?' ERR

# The function runs at the script's end, given its exit status, after the
# report of a failure.
at_exit() { E2E_AT_EXIT+=("$1"); }

# The program's exit status goes into the report: only this shell, its
# parent, can collect it.
diagnose() {
  if [ -n "$APP_PID" ] && [ -z "$APP_STATUS" ] && ! kill -0 "$APP_PID" 2>/dev/null; then
    APP_STATUS=0
    wait "$APP_PID" 2>/dev/null || APP_STATUS=$?
  fi
  bash "$E2E_HERE/diagnose.sh" "$APP_PID" "$APP_STATUS" || true
}

on_exit() {
  local rc=$? hook
  if [ "$rc" -ne 0 ]; then
    [ -z "$E2E_STOPPED" ] || echo "$E2E_STOPPED" >&2
    [ -e "$TMPDIR/cilindro-e2e.diagnosed" ] || diagnose
  fi
  for hook in "${E2E_AT_EXIT[@]}"; do
    "$hook" "$rc" || true
  done
  exit "$rc"
}
trap on_exit EXIT

# Runs the command until it succeeds, at most TIMEOUT seconds (20).
wait_until() {
  local what=$1; shift
  local deadline=$(( $(date +%s%N) + ${TIMEOUT:-20} * 1000000000 ))
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s%N)" -lt "$deadline" ] || fail "timed out waiting: $what"
    sleep 0.02
  done
}

# Window id of the visible window with exactly this title.
window() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    echo "$id"; return 0
  done
  return 1
}

wait_window() { wait_until "window '$1' to appear" window "$1"; window "$1"; }
wait_gone() { ! window "$1" >/dev/null || wait_until "window '$1' to go" not window "$1"; }
not() { ! "$@"; }

active_name() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
is_active() { [ "$(active_name)" = "$1" ]; }
wait_active() { wait_until "'$1' to be the active window (active: '$(active_name)')" is_active "$1"; }

client_size() { xdotool getwindowgeometry "$1" | awk '/Geometry/ {print $2}'; }
# The window with the frame round it, as "X Y WIDTH HEIGHT": xwininfo's
# corner, not xdotool's, which counts the frame's offset twice under a
# reparenting window manager.
frame_geometry() {
  local extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ,)
  xwininfo -id "$1" | awk -v e="${extents:-0 0 0 0}" '
    BEGIN { split(e, f, " ") }
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width/ { w = $NF } /^ *Height/ { h = $NF }
    END { print x - f[1], y - f[3], w + f[1] + f[2], h + f[3] + f[4] }'
}
is_maximized() { xprop -id "$1" _NET_WM_STATE | grep _NET_WM_STATE_MAXIMIZED_VERT >/dev/null; }

# The program places its controls in twips at the screen's resolution; the
# title window's width (11670 twips) tells that resolution. Sets DPI.
DPI=""
measure_dpi() {
  local w
  w=$(client_size "$1" | cut -dx -f1)
  DPI=$(( (w * 1440 + 5835) / 11670 ))
}
px() { echo $(( ($1 * ${DPI:?measure_dpi first} + 720) / 1440 )); }

# Clicks the middle of a control given in twips from the client area's corner.
click_twips() {
  local w=$1 left=$2 top=$3 width=$4 height=$5
  xdotool mousemove --window "$w" "$(px $((left + width / 2)))" "$(px $((top + height / 2)))" click 1
}

shot() { import -window "$1" png:- 2>/dev/null; }

# How many pixels of the window have this colour (#rrggbb).
colour_count() {
  shot "$1" | convert - -format %c histogram:info:- |
    awk -v c="$2" 'toupper($0) ~ toupper(c) { sub(":", "", $1); n += $1 } END { print n + 0 }'
}
colour_at_least() { [ "$(colour_count "$1" "$2")" -ge "$3" ]; }

# Crop geometry of a rectangle given in twips: left top width height.
crop_twips() { echo "$(px "$3")x$(px "$4")+$(px "$1")+$(px "$2")"; }

region_colour_count() {
  local w=$1 c=$6
  shot "$w" | convert - -crop "$(crop_twips "$2" "$3" "$4" "$5")" +repage \
      -format %c histogram:info:- |
    awk -v c="$c" 'toupper($0) ~ toupper(c) { sub(":", "", $1); n += $1 } END { print n + 0 }'
}
region_colour_at_least() { [ "$(region_colour_count "$1" "$2" "$3" "$4" "$5" "$6")" -ge "$7" ]; }

# Dark pixels (under half grey) inside a rectangle in twips.
region_dark_count() {
  local w=$1
  shot "$w" | convert - -crop "$(crop_twips "$2" "$3" "$4" "$5")" +repage \
      -colorspace gray -threshold 50% -format %c histogram:info:- |
    awk '/#000000|gray\(0\)/ { sub(":", "", $1); n += $1 } END { print n + 0 }'
}

# Colour of one pixel of the window, as #RRGGBB.
pixel_at() {
  shot "$1" | convert - -crop "1x1+$2+$3" +repage -depth 8 txt:- |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1 | tr a-f A-F
}

image_differs() { [ "$(shot "$1" | md5sum)" != "$2" ]; }

start_app() {
  "$APP" "$@" >"$TMPDIR/cilindro-e2e.log" 2>&1 &
  APP_PID=$! APP_STATUS=""
}

# Ends the program; its status is kept for a report.
stop_app() {
  kill "$APP_PID"
  APP_STATUS=0
  wait "$APP_PID" 2>/dev/null || APP_STATUS=$?
}

# The title window, shown and active; sets F1 and DPI.
wait_form1() {
  F1=$(wait_window Form1)
  wait_active Form1
  measure_dpi "$F1"
}

# A calibration window whose activation has drawn its figure.
wait_calibration() {
  F2=$(wait_window Form2)
  wait_active Form2
  wait_until "the calibration figure" colour_at_least "$F2" '#800000' 1000
}

exited() { ! kill -0 "$APP_PID" 2>/dev/null; }
wait_exit() {
  wait_until "the program to end" exited
  APP_STATUS=0
  wait "$APP_PID" || APP_STATUS=$?
  return "$APP_STATUS"
}

# Up to the parameter window, calibrated one step to the right.
to_parameters() {
  start_app
  wait_form1
  click_twips "$F1" 4440 7320 2895 855          # AVANTI
  wait_calibration
  local before
  before=$(shot "$F2" | md5sum)
  xdotool key Right
  wait_until "the calibration step" image_differs "$F2" "$before"
  click_twips "$F2" 3120 2880 1575 615          # OK - continua
  F3=$(wait_window Form3)
  wait_active Form3
}
