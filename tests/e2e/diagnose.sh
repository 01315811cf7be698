#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a failed run leaves for its reader, while the program's windows are
# still up: the windows on the X server and which one is active, whether the
# program still runs, and what it has written so far.
# Usage: diagnose.sh PID [STATUS], STATUS once the program's parent has
# collected it (the parent alone can). Everything goes to the standard error.
# No -e: a report prints what it can.
set -uo pipefail
pid=${1:-} status=${2:-}
log="$TMPDIR/cilindro-e2e.log"
# Any failed run reports once: the script's shell skips its own report when a
# driver has already made one while the program still ran.
: >"$TMPDIR/cilindro-e2e.diagnosed"

# A wedged server must not stop the report.
x() { timeout 5 "$@" 2>/dev/null; }

windows() {
  if [ -z "${DISPLAY:-}" ]; then
    echo "no X display"
    return
  fi
  if ! x xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null; then
    echo "the X display $DISPLAY does not answer"
    return
  fi
  [ -z "${WAYLAND_DISPLAY:-}" ] || echo "(windows on the Wayland display $WAYLAND_DISPLAY are not listed)"
  local shown ids id name owner geometry active
  shown=" $(x xdotool search --onlyvisible --name . | tr '\n' ' ') "
  ids=$(x xdotool search --name .)
  echo "windows with a name on $DISPLAY:"
  [ -n "$ids" ] || echo "  none"
  for id in $ids; do
    name=$(x xdotool getwindowname "$id")
    owner=$(x xdotool getwindowpid "$id") || owner="-"
    if [[ $shown == *" $id "* ]]; then
      geometry=$(x xdotool getwindowgeometry "$id" | awk '/Geometry/ { print $2 }')
      printf '  0x%08x  shown %-9s pid %-7s %s\n' "$id" "$geometry" "$owner" "'$name'"
    else
      printf '  0x%08x  hidden          pid %-7s %s\n' "$id" "$owner" "'$name'"
    fi
  done
  if active=$(x xdotool getactivewindow); then
    name=$(x xdotool getwindowname "$active") && name="'$name'" || name="(gone)"
    printf 'active: 0x%08x %s\n' "$active" "$name"
  else
    echo "active: none"
  fi
}

program() {
  if [ -z "$pid" ]; then
    echo "the program: no process known to this run"
  elif [ -n "$status" ]; then
    if [ "$status" -gt 128 ]; then
      echo "the program (pid $pid) ended by signal $((status - 128)) ($(kill -l "$((status - 128))"))"
    else
      echo "the program (pid $pid) ended with status $status"
    fi
  elif [ -d "/proc/$pid" ]; then
    echo "the program (pid $pid) still runs: $(sed -n 's/^State:\t//p' "/proc/$pid/status")"
    # Where each thread waits tells a hang from a busy loop.
    local task
    for task in /proc/"$pid"/task/*; do
      printf '  thread %-16s %-14s in %s\n' "$(cat "$task/comm" 2>/dev/null)" \
        "$(sed -n 's/^State:\t//p' "$task/status" 2>/dev/null)" "$(cat "$task/wchan" 2>/dev/null)"
    done
  else
    echo "the program (pid $pid) has ended; its status was collected before"
  fi
}

output() {
  echo "--- the program's output so far ($log):"
  if [ ! -e "$log" ]; then
    echo "(no such file: the program was not started)"
  elif [ ! -s "$log" ]; then
    echo "(empty)"
  else
    local lines
    lines=$(wc -l <"$log")
    [ "$lines" -le 200 ] || echo "(the first $((lines - 200)) of $lines lines left out)"
    tail -n 200 "$log"
  fi
}

{
  echo "--- at the failure, $(date +%T.%3N):"
  windows
  program
  output
  echo "---"
} >&2
