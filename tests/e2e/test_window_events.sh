#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader is told at each change of window: the new window
# activated and the one left deactivated, nothing more (never the one left
# activated again); and on leaving a message box, no window activated again,
# only the focus back where it was.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${CILINDRO_EVENTS_BUS:-}" ]; then
  export CILINDRO_EVENTS_BUS=1
  exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v '^dbus-daemon' >&2)
fi
source "$here/lib.sh"

EVENTS="$TMPDIR/window-events"
LISTENER=""
finish() {
  [ -z "$LISTENER" ] || kill "$LISTENER" 2>/dev/null || true
  if [ "$1" -ne 0 ]; then
    echo "--- the events told:" >&2
    cat "$EVENTS" >&2 || true
  fi
}
at_exit finish
/usr/bin/python3 "$here/window_events.py" "$TMPDIR/listening" "$EVENTS" &
LISTENER=$!
wait_until "the listener on the accessibility bus" test -e "$TMPDIR/listening"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
key() { xdotool key --delay 30 "$@"; }

# The events since the last mark.
mark() { MARK=$(wc -l <"$EVENTS"); }
since() { tail -n +$((MARK + 1)) "$EVENTS"; }
windows_since() { since | grep '^window:' || true; }
focused() { since | awk -v end=": $1" '/^focus / && substr($0, length($0) - length(end) + 1) == end { found = 1 } END { exit !found }'; }
# A step's window events, checked as the next step begins: a late one
# comes before the next keys' events, or is caught by the last step.
STEP="" WANT=""
begin() { check_step; mark; STEP=$1 WANT=$2; }
check_step() {
  [ -n "$STEP" ] || return 0
  # Qt tells the new window's activation before the old one's deactivation,
  # as the window system does; a reader takes either order.
  local got; got=$(windows_since | sort)
  [ "$got" = "$(printf '%s' "$WANT" | sort)" ] || fail "$STEP: told
${got:-(nothing)}
where only
${WANT:-(nothing)}"
  # A reader takes a focus for one in the window it was last told active:
  # the new window's focus comes after its activation, and none of another
  # window's after it.
  local new=${WANT##*window:activate }
  [ "$new" != "$WANT" ] || return 0
  local stray; stray=$(since | awk -v w="$new" '
    $0 == "window:activate " w { active = 1; next }
    index($0, "focus " w ": ") == 1 { if (!active) print; seen = 1; next }
    /^focus / && seen { print }')
  [ -z "$stray" ] || fail "$STEP: a focus out of turn:
$stray"
}

begin "Form1 shown" "window:activate Form1"
start_app
wait_form1
wait_until "AVANTI focused" focused AVANTI

begin "Form1 to Form2" "window:deactivate Form1
window:activate Form2"
key Return
wait_calibration
wait_until "the bar focused" focused "Rapporto tra altezza e larghezza dello schermo"

begin "Form2 to Form3" "window:deactivate Form2
window:activate Form3"
key Right
key Tab Tab space                   # the ratio's field, OK - continua
wait_active Form3
wait_until "q's field focused" focused "Parametro q, asse x"

begin "within Form3" ""
key Tab Tab Tab                     # m, p, AVANTI
wait_until "AVANTI focused" focused "AVANTI (attendere)"

begin "Form3 to the message" "window:deactivate Form3
window:activate Cilindro in assonometria"
key Return                          # no figure chosen
wait_until "OK focused in the message" focused OK

begin "the message left" "window:deactivate Cilindro in assonometria"
key Return
wait_until "AVANTI focused after the message" focused "AVANTI (attendere)"

begin "within Form3 after the message" ""
key Tab Tab Tab Tab Tab space       # Ellisse
wait_until "Ellisse focused" focused Ellisse
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
wait_until "AVANTI focused again" focused "AVANTI (attendere)"

begin "Form3 to Form4" "window:deactivate Form3
window:activate Form4"
key Return
wait_active Form4
wait_until "ESCI focused" focused ESCI

begin "Form4 back to Form3" "window:deactivate Form4
window:activate Form3"
key Tab Tab Return                  # RIPRENDI, from ESCI
wait_active Form3
wait_until "AVANTI focused in Form3" focused "AVANTI (attendere)"

begin "Form3 to Form4 again" "window:deactivate Form3
window:activate Form4"
key Return                          # AVANTI kept the focus
wait_active Form4
wait_until "RIPRENDI focused" focused RIPRENDI

begin "Form4 cleared, back to Form3" "window:deactivate Form4
window:activate Form3"
key shift+Tab
wait_until "Cancella e riprendi focused" focused "Cancella e riprendi"
key Return
wait_active Form3
wait_until "AVANTI focused in Form3 again" focused "AVANTI (attendere)"

begin "within Form3 at the end" ""
key shift+Tab
wait_until "p's field focused" focused "Parametro p, asse z"
check_step

stop_app
echo "window events: ok"
