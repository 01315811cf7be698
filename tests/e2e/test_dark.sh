#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a dark GTK desktop the windows keep their light look: dark text on the
# white document and fields, the plot's rims and colours on a light ground.
source "$(dirname "$0")/lib.sh"

export QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark

# Share of pixels in a rectangle (twips) that are white, in percent.
white_share() {
  local total=$(( $(px "$4") * $(px "$5") ))
  echo $(( $(region_colour_count "$1" "$2" "$3" "$4" "$5" '#FFFFFF') * 100 / total ))
}
document_painted() { [ "$(region_dark_count "$F1" 690 930 10335 5535)" -ge 2000 ]; }

start_app
wait_form1
wait_until "the title document" document_painted
[ "$(white_share "$F1" 690 930 10335 5535)" -ge 80 ] || fail "title document not on white"
stop_app

to_parameters
for field in "10320 1320 735 495" "10320 2160 735 495" "10320 3000 735 495"; do
  # shellcheck disable=SC2086
  [ "$(white_share "$F3" $field)" -ge 50 ] || fail "field $field not white"
  # shellcheck disable=SC2086
  [ "$(region_dark_count "$F3" $field)" -ge 15 ] || fail "field $field: its digits do not show"
done
click_twips "$F3" $((5160 + 120)) $((1440 + 360)) 1095 495   # Ellisse
click_twips "$F3" 9000 4560 1935 735                         # AVANTI
f4=$(wait_window Form4)
wait_active Form4
wait_until "the figure in colour 1" colour_at_least "$f4" '#000080' 100
[ "$(colour_count "$f4" '#EFEFEF')" -gt 100000 ] || fail "the plot's ground is not light"
click_twips "$f4" 960 1800 1695 615            # ESCI
wait_exit || fail "exit status $?"
echo "dark desktop: ok"
