#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A window covered whole by the next gives its buffer back, and shows all it
# held again when it comes to the front.
source "$(dirname "$0")/lib.sh"

start_app
wait_form1
click_twips "$F1" 4440 7320 2895 855          # AVANTI
wait_calibration
# The scroll bar inside its focus frame, the thumb one step right.
bar() { shot "$F2" | convert - -crop "$(crop_twips 540 1140 5775 135)" +repage "$1"; }
# Settled: two shots alike in a row. Each call remembers its shot in last.
last=""
settled() {
  local now; now=$("$@")
  [ "$now" = "$last" ] || { last=$now; false; }
}
bar_sum() { bar rgb:- | md5sum; }
unmoved=$(bar_sum)
xdotool key Right
bar_moved() { [ "$(bar_sum)" != "$unmoved" ]; }
wait_until "the thumb to move" bar_moved
wait_until "the bar to settle" settled bar_sum
bar "$TMPDIR/bar.png"
click_twips "$F2" 3120 2880 1575 615          # OK - continua
F3=$(wait_window Form3)
wait_active Form3
wait_until "Form3 maximized" is_maximized "$F3"
# Its size and background as they stay once the window manager is done.
form3_look() {
  local size; size=$(client_size "$F3")
  echo "$size $(pixel_at "$F3" 20 $((${size#*x} - 20)))"
}
last=""
wait_until "Form3 to settle at its maximized size" settled form3_look
read -r size back <<<"$last"
read -r w h < <(tr x ' ' <<<"$size")
form3_painted() { colour_at_least "$F3" "$back" $((w * h / 2)); }
wait_until "Form3 to show its background $back" form3_painted
click_twips "$F3" $((5160 + 120)) $((1440 + 360)) 1095 495   # Ellisse
click_twips "$F3" 9000 4560 1935 735                         # AVANTI
f4=$(wait_window Form4)
wait_active Form4
wait_until "the figure in colour 1" colour_at_least "$f4" '#000080' 100
last=""
wait_until "the figure to settle" settled colour_count "$f4" '#000080'
first=$last
paper=$(pixel_at "$f4" 5 $((h - 5)))

# The buffers shared with the X server: the one window on top's, not those
# of the three under it, which keep no drawing (Form1's is 1.7 MB). The
# covered windows give theirs back a moment after they are covered.
shared() { awk '/^RssShmem:/ {print $2 * 1024}' "/proc/$APP_PID/status"; }
screenful=$((w * h * 4))
given_back() { [ "$(shared)" -lt $((screenful + 1024 * 1024)) ]; }
wait_until "the covered windows to give their buffers back" given_back
echo "shared with the X server: $(shared) bytes, a window $screenful"

# RIPRENDI with the focus, as the active window paints it: pressed, it
# takes the focus, and released off it, it clicks nothing.
riprendi_look() {
  shot "$f4" | convert - -crop "$(crop_twips 960 720 1695 615)" +repage rgb:- | md5sum
}
xdotool mousemove --window "$f4" "$(px 1800)" "$(px 1000)" mousedown 1 \
  mousemove --window "$f4" $((w - 20)) $((h - 20)) mouseup 1
last=""
wait_until "RIPRENDI to settle with the focus" settled riprendi_look
focused=$last
click_twips "$f4" 960 720 1695 615             # RIPRENDI
wait_active Form3
wait_until "Form3 painted whole again" form3_painted
xdotool mousemove --window "$f4" $((w - 20)) $((h - 20))
xdotool windowactivate "$f4"
wait_active Form4
# The same figure over the first, on a window painted whole again.
wait_until "the figure in colour 2" colour_at_least "$f4" '#008000' "$first"
# Back from under the parameter window, RIPRENDI looks as the active
# window paints it with the focus: it kept that look while covered.
last=""
wait_until "RIPRENDI to settle" settled riprendi_look
[ "$last" = "$focused" ] || fail "RIPRENDI is not shown as the focus paints it"
colour_at_least "$f4" "$paper" $((w * h / 2)) || fail "Form4 shows too little of its paper $paper"
# The calibration window, brought to the front by the window manager.
xdotool windowactivate "$F2"
wait_active Form2
# Alike but for a few pixels of its state. compare's count comes first:
# "12" or "1.2e+03" from ImageMagick 6, "12 (0.0034)" from 7; an error is no
# count at all.
pixels_differing() {
  awk 'NR == 1 && $1 ~ /^[0-9]+(\.[0-9]*)?([eE][-+]?[0-9]+)?$/ { printf "%d\n", $1 }'
}
form2_painted() {
  bar "$TMPDIR/again.png"
  local out differ
  out=$(compare -metric AE "$TMPDIR/bar.png" "$TMPDIR/again.png" null: 2>&1 || true)
  differ=$(pixels_differing <<<"$out")
  [ -n "$differ" ] && [ "$differ" -lt 100 ]
}
wait_until "Form2's bar painted again" form2_painted
xdotool windowactivate "$f4"
wait_active Form4
click_twips "$f4" 960 1800 1695 615            # ESCI
wait_exit || fail "exit status $?"
echo "covered: ok"
