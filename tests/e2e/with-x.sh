#!/usr/bin/env bash
# Runs one end-to-end script against the real program on a private X server
# with a window manager: with-x.sh SCRIPT PROGRAM
set -euo pipefail
script="$1"
export APP="$2"
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
export DISPLAY="$display"
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
export XDG_RUNTIME_DIR="$(mktemp -d)"
unset QT_QPA_PLATFORM
bash "$script"
