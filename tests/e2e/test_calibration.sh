#!/usr/bin/env bash
# The arrow key moves the real scroll bar: a new figure and a new text.
source "$(dirname "$0")/lib.sh"

start_app
f1=$(wait_window Form1)
click_twips "$f1" 4440 7320 2895 855
f2=$(wait_window Form2)
wait_active Form2
sleep 0.5
before=$(import -window "$f2" png:- | md5sum)
text_before=$(import -window "$f2" png:- | convert - -crop 49x25+24+192 +repage png:- | md5sum)
xdotool key Right
sleep 0.4
after=$(import -window "$f2" png:- | md5sum)
text_after=$(import -window "$f2" png:- | convert - -crop 49x25+24+192 +repage png:- | md5sum)
[ "$before" != "$after" ] || fail "drawing unchanged"
[ "$text_before" != "$text_after" ] || fail "Text1 unchanged"
click_twips "$f2" 3120 2880 1575 615
wait_window Form3 >/dev/null
wait_active Form3
click_twips "$(window Form3)" 6120 4560 1935 735   # ESCI
wait_exit || fail "exit status $?"
echo "calibration: ok"
