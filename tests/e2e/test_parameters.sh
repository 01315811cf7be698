#!/usr/bin/env bash
# A refused field in the real program: the message box, no plot, a red field.
source "$(dirname "$0")/lib.sh"

to_parameters
f3=$(window Form3)
click_twips "$f3" $((5160 + 120)) $((1440 + 360)) 1095 495   # Ellisse
click_twips "$f3" 10320 3000 735 495                         # Text3
xdotool key ctrl+a
xdotool type abc
click_twips "$f3" 9000 4560 1935 735                         # AVANTI
box=$(wait_window "Cilindro in assonometria")
[ "$(client_size "$box")" != "1x1" ] || fail "no message box"
sleep 0.3
window Form4 >/dev/null && fail "Form4 shown"
xdotool key Return
wait_active Form3
sleep 0.4
[ "$(region_colour_count "$f3" 10320 3000 735 495 '#FF0000')" -gt 200 ] || fail "Text3 not red"
[ "$(region_colour_count "$f3" 10320 1320 735 495 '#FF0000')" -eq 0 ] || fail "Text1 red"
window Form4 >/dev/null && fail "Form4 shown"
click_twips "$f3" 6120 4560 1935 735                         # ESCI
wait_exit || fail "exit status $?"
echo "parameters: ok"
