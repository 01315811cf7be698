#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window flow, driven with real clicks at the controls' places.
source "$(dirname "$0")/lib.sh"

start_app
wait_form1
window Form2 >/dev/null && fail "Form2 open at start"
[ "$(client_size "$F1")" = "778x571" ] || fail "Form1 client size $(client_size "$F1")"
is_maximized "$F1" && fail "Form1 maximized"
# At home on the desktop: the window class is the desktop id, and the window
# carries the program's icon.
xprop -id "$F1" WM_CLASS | grep '"cilindro", "io.github.cilindro.cilindro"' >/dev/null ||
  fail "window class: $(xprop -id "$F1" WM_CLASS)"
xprop -id "$F1" _NET_WM_ICON | grep 'Icon (128 x 128)' >/dev/null || fail "Form1 has no icon"
# The title document: dark text across each line of text it lays out
# (base lines in twips below the document area's top, at 690, 930).
line_painted() { [ "$(region_dark_count "$F1" 690 $((930 + $1 - 150)) 10335 180)" -gt 20 ]; }
for base in 576 842 1706 2370 3190 3943 4142 4341; do
  wait_until "text near base line $base" line_painted "$base"
done

click_twips "$F1" 4440 7320 2895 855          # AVANTI
wait_calibration
is_maximized "$F2" || fail "Form2 not maximized"

click_twips "$F2" 3120 2880 1575 615          # OK - continua, bar not moved
box=$(wait_window "Cilindro in assonometria")
[ "$(client_size "$box")" != "1x1" ] || fail "no message box"
xdotool key Return
wait_gone "Cilindro in assonometria"
wait_active Form2
window Form3 >/dev/null && fail "Form3 shown before calibration"

# The right arrow of the scroll bar, then OK.
before=$(shot "$F2" | md5sum)
xdotool mousemove --window "$F2" $(( $(px $((480 + 5895))) - 6 )) "$(px $((1080 + 127)))" click 1
wait_until "the calibration step" image_differs "$F2" "$before"
click_twips "$F2" 3120 2880 1575 615
f3=$(wait_window Form3)
wait_active Form3
wait_until "Form3 maximized" is_maximized "$f3"

click_twips "$f3" $((5160 + 120)) $((1440 + 360)) 1095 495   # Ellisse
click_twips "$f3" 9000 4560 1935 735                         # AVANTI
f4=$(wait_window Form4)
wait_active Form4
wait_until "the figure in colour 1" colour_at_least "$f4" '#000080' 100
is_maximized "$f4" || fail "Form4 not maximized"

click_twips "$f4" 960 720 1695 615            # RIPRENDI
wait_active Form3

# Bringing a window behind to the front fires its activation: the plot
# draws the figure again, in the next colour.
xdotool windowactivate "$f4"
wait_active Form4
wait_until "a second figure in colour 2" colour_at_least "$f4" '#008000' 100

click_twips "$f4" 960 1800 1695 615           # ESCI
wait_exit || fail "exit status $?"
echo "flow: ok"

# Closing a window through its title bar ends the program too.
start_app
wait_form1
click_twips "$F1" 4440 7320 2895 855
wait_calibration
xdotool key alt+F4
wait_exit || fail "exit status after closing: $?"
echo "close: ok"
