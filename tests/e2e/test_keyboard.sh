#!/usr/bin/env bash
# From the title window to a drawn figure and back, with keys only.
source "$(dirname "$0")/lib.sh"

key() { xdotool key --delay 60 "$@"; sleep 0.25; }

start_app
wait_window Form1 >/dev/null
wait_active Form1
sleep 0.4
key Return                          # AVANTI has the focus
wait_active Form2
sleep 0.5
key Right                           # the bar has the focus
key Tab Tab                         # Text1, then OK - continua
key space
wait_active Form3
sleep 0.4
# Text1 has the focus: Text2, Text3, AVANTI, ESCI, Text6, Text7, the help
# document, then the figure choice.
key Tab Tab Tab Tab Tab Tab Tab Tab
key space                           # Ellisse
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
key Return                          # AVANTI
f4=$(wait_window Form4)
wait_active Form4
sleep 0.8
[ "$(colour_count "$f4" '#000080')" -gt 100 ] || fail "no figure drawn"
key Tab Tab                         # from ESCI to RIPRENDI
key Return
wait_active Form3
# The window keeps its focus where it was, on AVANTI: ESCI, Text6, Text7,
# the help document, then the figure choice.
key Tab Tab Tab Tab Tab
key Down                            # Iperbole, with the arrow key
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
key Return
wait_active Form4
sleep 0.8
[ "$(colour_count "$f4" '#008000')" -gt 50 ] || fail "no second figure"
key Tab                             # from RIPRENDI, where the focus stayed, round to ESCI
key Return
wait_exit || fail "exit status $?"
echo "keyboard: ok"
