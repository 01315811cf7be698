#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Without a usable display the program says what is missing on one line and
# ends with status 1: no abort, no core.
# test_no_display.sh PROGRAM [QTPATHS]
set -uo pipefail
app="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The Wayland plugin is only recommended: without it Qt never reaches a
# Wayland display, and the message says so.
wayland_plugin=""
plugins=$("${2:-qtpaths6}" -query QT_INSTALL_PLUGINS) || fail "qtpaths: no plugin directory"
[ ! -e "$plugins/platforms/libqwayland-generic.so" ] || wayland_plugin=yes

check() {
  local name=$1 expect=$2; shift 2
  (cd "$out" && ulimit -c unlimited 2>/dev/null; timeout 20 env "$@" "$app" -platform offscreen \
     >"$out/stdout" 2>"$out/stderr")
  local rc=$?
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc: $(cat "$out/stderr")"
  [ "$(wc -l <"$out/stderr")" -eq 1 ] || fail "$name: stderr is not one line: $(cat "$out/stderr")"
  grep -q "$expect" "$out/stderr" || fail "$name: '$(cat "$out/stderr")' does not say '$expect'"
  [ ! -s "$out/stdout" ] || fail "$name: wrote to stdout"
  ! ls "$out"/core* >/dev/null 2>&1 || fail "$name: dumped core"
  echo "$name: $(cat "$out/stderr")"
}

# A display number with no server behind it.
free=""
for n in $(seq 1990 2090); do
  [ -e "/tmp/.X11-unix/X$n" ] || { free=":$n"; break; }
done

# The "-platform offscreen" above must change nothing: it is not passed on.
check "no display" "DISPLAY and WAYLAND_DISPLAY are unset" \
  -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
# (A Wayland session's XDG_SESSION_TYPE would have Qt try Wayland first.)
check "unreachable display" "cannot open the X display \"$free\"\.$" \
  -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE DISPLAY="$free"
# Wayland: Qt tries it first when WAYLAND_DISPLAY is set, then X.
if [ -n "$wayland_plugin" ]; then
  check "unreachable Wayland display" \
    "cannot open the Wayland display \"nowhere\", nor an X display (DISPLAY is unset)\.$" \
    -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=nowhere XDG_RUNTIME_DIR="$out"
  check "Wayland alone" "cannot open the Wayland display \"nowhere\"\.$" \
    -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=nowhere XDG_RUNTIME_DIR="$out"
  # libwayland says this on the standard error itself: still one line.
  check "Wayland without a runtime directory" \
    "cannot open the Wayland display \"wayland-0\" (XDG_RUNTIME_DIR is unset)\.$" \
    -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=wayland
else
  check "unreachable Wayland display, no Wayland plugin" \
    "cannot open an X display (DISPLAY is unset); the window-system plugin \"wayland\" is not installed\.$" \
    -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=nowhere XDG_RUNTIME_DIR="$out"
  check "Wayland alone, no Wayland plugin" \
    "the window-system plugin \"wayland\" is not installed\.$" \
    -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=nowhere XDG_RUNTIME_DIR="$out"
fi
check "missing plugin" "window-system plugin \"nosuch\" is not installed" \
  QT_QPA_PLATFORM=nosuch DISPLAY="$free"
echo "no display: ok"
