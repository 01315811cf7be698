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
  for _ in $(seq 100); do [ "$(active_name)" = "$1" ] && return 0; sleep 0.1; done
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
