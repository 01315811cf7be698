#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# At twice the scale on a 1920 x 1080 screen the title and parameter windows'
# designs are taller than the screen: they are laid out smaller, whole, and
# everything in them can be reached.
# screen: 1920x1080x24
source "$(dirname "$0")/lib.sh"

export QT_SCALE_FACTOR=2
on_screen() {
  local x y w h
  read -r x y w h < <(frame_geometry "$1")
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1920 ] && [ $((y + h)) -le 1080 ] ||
    fail "$2 with its frame at ${x},${y} ${w}x${h} is not inside the screen"
}

start_app
wait_form1
on_screen "$F1" Form1
# The design is whole: the window's height in twips at the width's resolution.
h=$(client_size "$F1" | cut -dx -f2)
[ $(( (h * 1440 + DPI / 2) / DPI )) -ge 8400 ] || fail "Form1 is cut: ${h} px high at ${DPI} dpi"
click_twips "$F1" 4440 7320 2895 855          # AVANTI, all of it on the screen
wait_calibration
DPI=192                                       # Form2 fits: laid out as designed
xdotool key Right
click_twips "$F2" 3120 2880 1575 615          # OK - continua
f3=$(wait_window Form3)
wait_active Form3
wait_until "Form3 maximized" is_maximized "$f3"
# Its design, 595 logical pixels high at 96 dpi, is laid out to fit the 540
# of the screen less the title bar's allowance: AVANTI, near its foot, is
# where that layout puts it, and answers (no figure chosen yet).
DPI=$(( 192 * (540 - 32) / 595 ))
click_twips "$f3" 9000 4560 1935 735          # AVANTI
wait_window "Cilindro in assonometria" >/dev/null
xdotool key Return
wait_gone "Cilindro in assonometria"
stop_app
echo "large scale: ok"
