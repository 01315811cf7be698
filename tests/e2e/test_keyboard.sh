#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# From the title window to a drawn figure and back, with keys only.
source "$(dirname "$0")/lib.sh"

key() { xdotool key --delay 30 "$@"; }

start_app
wait_form1
key Return                          # AVANTI has the focus
wait_calibration
before=$(shot "$F2" | md5sum)
key Right                           # the bar has the focus
wait_until "the calibration step" image_differs "$F2" "$before"
key Tab Tab                         # Text1, then OK - continua
key space
wait_active Form3
# Text1 has the focus: Text2, Text3, AVANTI, ESCI, Text6, Text7, the help
# document, then the figure choice.
key Tab Tab Tab Tab Tab Tab Tab Tab
key space                           # Ellisse
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
key Return                          # AVANTI
f4=$(wait_window Form4)
wait_active Form4
wait_until "a figure" colour_at_least "$f4" '#000080' 100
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
wait_until "a second figure" colour_at_least "$f4" '#008000' 50
key Tab                             # from RIPRENDI, where the focus stayed, round to ESCI
key Return
wait_exit || fail "exit status $?"
echo "keyboard: ok"
