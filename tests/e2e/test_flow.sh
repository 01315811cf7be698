#!/usr/bin/env bash
# The window flow, driven with real clicks at the controls' places.
source "$(dirname "$0")/lib.sh"

start_app
f1=$(wait_window Form1)
sleep 0.5
window Form2 >/dev/null && fail "Form2 open at start"
[ "$(client_size "$f1")" = "778x571" ] || fail "Form1 client size $(client_size "$f1")"
is_maximized "$f1" && fail "Form1 maximized"
# The title document: dark text across each line of text it lays out
# (base lines in twips below the document area's top, at 690, 930).
for base in 576 842 1706 2370 3190 3943 4142 4341; do
  n=$(region_dark_count "$f1" 690 $((930 + base - 150)) 10335 180)
  [ "$n" -gt 20 ] || fail "no text near base line $base ($n dark pixels)"
done

click_twips "$f1" 4440 7320 2895 855          # AVANTI
f2=$(wait_window Form2)
wait_active Form2
sleep 0.5
is_maximized "$f2" || fail "Form2 not maximized"

click_twips "$f2" 3120 2880 1575 615          # OK - continua, bar not moved
box=$(wait_window "Cilindro in assonometria")
[ "$(client_size "$box")" != "1x1" ] || fail "no message box"
xdotool key Return
sleep 0.5
window Form3 >/dev/null && fail "Form3 shown before calibration"

# The right arrow of the scroll bar, then OK.
xdotool mousemove --window "$f2" $(( (480 + 5895) / 15 - 6 )) $(( (1080 + 127) / 15 )) click 1
sleep 0.3
click_twips "$f2" 3120 2880 1575 615
f3=$(wait_window Form3)
wait_active Form3
sleep 0.5
is_maximized "$f3" || fail "Form3 not maximized"

click_twips "$f3" $((5160 + 120)) $((1440 + 360)) 1095 495   # Ellisse
click_twips "$f3" 9000 4560 1935 735                         # AVANTI
f4=$(wait_window Form4)
wait_active Form4
sleep 0.8
is_maximized "$f4" || fail "Form4 not maximized"
[ "$(colour_count "$f4" '#000080')" -gt 100 ] || fail "no figure in colour 1"

click_twips "$f4" 960 720 1695 615            # RIPRENDI
wait_active Form3

# Bringing a window behind to the front fires its activation: the plot
# draws the figure again, in the next colour.
xdotool windowactivate "$f4"
wait_active Form4
sleep 0.8
[ "$(colour_count "$f4" '#008000')" -gt 100 ] || fail "no second figure in colour 2"

click_twips "$f4" 960 1800 1695 615           # ESCI
wait_exit || fail "exit status $?"
echo "flow: ok"

# Closing a window through its title bar ends the program too.
start_app
f1=$(wait_window Form1)
click_twips "$f1" 4440 7320 2895 855
f2=$(wait_window Form2)
wait_active Form2
xdotool key alt+F4
wait_exit || fail "exit status after closing: $?"
echo "close: ok"
