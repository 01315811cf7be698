#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A refused field in the real program: the message box, no plot, a red field.
source "$(dirname "$0")/lib.sh"

to_parameters
click_twips "$F3" $((5160 + 120)) $((1440 + 360)) 1095 495   # Ellisse
click_twips "$F3" 10320 3000 735 495                         # Text3
xdotool key ctrl+a
xdotool type abc
click_twips "$F3" 9000 4560 1935 735                         # AVANTI
box=$(wait_window "Cilindro in assonometria")
[ "$(client_size "$box")" != "1x1" ] || fail "no message box"
window Form4 >/dev/null && fail "Form4 shown"     # the handler waits in the box
xdotool key Return
wait_gone "Cilindro in assonometria"
wait_active Form3
wait_until "Text3 to turn red" region_colour_at_least "$F3" 10320 3000 735 495 '#FF0000' 200
[ "$(region_colour_count "$F3" 10320 1320 735 495 '#FF0000')" -eq 0 ] || fail "Text1 red"
window Form4 >/dev/null && fail "Form4 shown"
click_twips "$F3" 6120 4560 1935 735                         # ESCI
wait_exit || fail "exit status $?"
echo "parameters: ok"
