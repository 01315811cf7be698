#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The figure lands where the model puts it for the real maximized size.
source "$(dirname "$0")/lib.sh"

to_parameters                                  # one step right: Value 2, Incr 0.55
click_twips "$F3" $((5160 + 120)) $((1440 + 360)) 1095 495   # Ellisse
click_twips "$F3" 9000 4560 1935 735                         # AVANTI
f4=$(wait_window Form4)
wait_active Form4
wait_until "the figure in colour 1" colour_at_least "$f4" '#000080' 100
read -r w h < <(client_size "$f4" | tr x ' ')
# Layer 0, angle 0: (88.7868, 55 + 21.2132) in a 200 x 110 scale.
px=$(awk -v w="$w" 'BEGIN { printf "%d", 88.7868 * w / 200 }')
py=$(awk -v h="$h" 'BEGIN { printf "%d", 76.2132 * h / 110 }')
[ "$(pixel_at "$f4" "$px" "$py")" = "#000000" ] || fail "no rim at $px,$py: $(pixel_at "$f4" "$px" "$py")"

click_twips "$f4" 960 720 1695 615             # RIPRENDI
wait_active Form3
click_twips "$F3" 9000 4560 1935 735           # AVANTI
wait_active Form4
wait_until "the figure in colour 2" colour_at_least "$f4" '#008000' 100
[ "$(pixel_at "$f4" "$px" "$py")" = "#000000" ] || fail "rim lost"
click_twips "$f4" 960 1800 1695 615            # ESCI
wait_exit || fail "exit status $?"
echo "plot: ok"
