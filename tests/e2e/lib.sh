# Helpers for driving the real program from outside.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

# Window id of the visible window with exactly this title.
window() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    echo "$id"; return 0
  done
  return 1
}

wait_window() {
  for _ in $(seq 100); do window "$1" >/dev/null && { window "$1"; return 0; }; sleep 0.1; done
  fail "window '$1' did not appear"
}

wait_gone() {
  for _ in $(seq 100); do window "$1" >/dev/null || return 0; sleep 0.1; done
  fail "window '$1' did not go away"
}

active_name() { xdotool getactivewindow getwindowname 2>/dev/null || true; }

wait_active() {
  for _ in $(seq 200); do [ "$(active_name)" = "$1" ] && return 0; sleep 0.1; done
  fail "'$1' is not the active window (active: '$(active_name)')"
}

# Clicks the middle of a control given in twips from the client area's corner.
click_twips() {
  local w=$1 left=$2 top=$3 width=$4 height=$5
  xdotool mousemove --window "$w" $(( (left + width / 2) / 15 )) $(( (top + height / 2) / 15 )) click 1
  sleep 0.3
}

client_size() { xdotool getwindowgeometry "$1" | awk '/Geometry/ {print $2}'; }

is_maximized() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }

# How many pixels of the window have this colour (#rrggbb).
colour_count() {
  import -window "$1" png:- 2>/dev/null | convert - -format %c histogram:info:- |
    awk -v c="$2" 'toupper($0) ~ toupper(c) { sub(":", "", $1); n += $1 } END { print n + 0 }'
}

start_app() {
  "$APP" >"${TMPDIR:-/tmp}/cilindro-e2e.log" 2>&1 &
  APP_PID=$!
}

wait_exit() {
  for _ in $(seq 100); do
    if ! kill -0 "$APP_PID" 2>/dev/null; then
      wait "$APP_PID"; return $?
    fi
    sleep 0.1
  done
  fail "the program did not end"
}

# Same, inside a rectangle given in twips: left top width height.
region_colour_count() {
  local w=$1 left=$2 top=$3 width=$4 height=$5 c=$6
  import -window "$w" png:- 2>/dev/null |
    convert - -crop "$((width / 15))x$((height / 15))+$((left / 15))+$((top / 15))" +repage \
      -format %c histogram:info:- |
    awk -v c="$c" 'toupper($0) ~ toupper(c) { sub(":", "", $1); n += $1 } END { print n + 0 }'
}

# Up to the parameter window, calibrated.
to_parameters() {
  start_app
  local f1 f2
  f1=$(wait_window Form1)
  click_twips "$f1" 4440 7320 2895 855
  f2=$(wait_window Form2)
  wait_active Form2
  sleep 0.4
  xdotool key Right
  sleep 0.2
  click_twips "$f2" 3120 2880 1575 615
  wait_window Form3 >/dev/null
  wait_active Form3
  sleep 0.4
}

# Colour of one pixel of the window, as #RRGGBB.
pixel_at() {
  import -window "$1" png:- 2>/dev/null | convert - -crop "1x1+$2+$3" +repage -depth 8 txt:- |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1 | tr a-f A-F
}

# Dark pixels (under half grey) inside a rectangle in twips.
region_dark_count() {
  local w=$1 left=$2 top=$3 width=$4 height=$5
  import -window "$w" png:- 2>/dev/null |
    convert - -crop "$((width / 15))x$((height / 15))+$((left / 15))+$((top / 15))" +repage \
      -colorspace gray -threshold 50% -format %c histogram:info:- |
    awk '/#000000|gray\(0\)/ { sub(":", "", $1); n += $1 } END { print n + 0 }'
}
