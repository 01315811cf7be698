#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The arrow key moves the real scroll bar: a new figure and a new text.
source "$(dirname "$0")/lib.sh"

start_app
wait_form1
click_twips "$F1" 4440 7320 2895 855             # AVANTI
wait_calibration
text1() { shot "$F2" | convert - -crop "$(crop_twips 360 2880 735 375)" +repage png:- | md5sum; }
before=$(shot "$F2" | md5sum)
text_before=$(text1)
xdotool key Right
wait_until "the drawing to change" image_differs "$F2" "$before"
text_changed() { [ "$(text1)" != "$text_before" ]; }
wait_until "Text1 to change" text_changed
click_twips "$F2" 3120 2880 1575 615             # OK - continua
wait_window Form3 >/dev/null
wait_active Form3
click_twips "$(window Form3)" 6120 4560 1935 735 # ESCI
wait_exit || fail "exit status $?"
echo "calibration: ok"
