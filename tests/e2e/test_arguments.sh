#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program takes no command line: Qt's own options change nothing. It
# opens no listening socket and keeps its captions.
source "$(dirname "$0")/lib.sh"

start_app -platform vnc -stylesheet /nonexistent -qwindowtitle X -plugin evdevkeyboard
wait_form1
! window X >/dev/null || fail "the caption was changed"

# Sockets of the program that listen, by inode in the kernel's tables.
listening=$(awk 'NR > 1 && $4 == "0A" { print $10 }' /proc/net/tcp /proc/net/tcp6 2>/dev/null)
for fd in /proc/"$APP_PID"/fd/*; do
  inode=$(readlink "$fd" 2>/dev/null | sed -n 's/^socket:\[\([0-9]*\)\]$/\1/p')
  [ -n "$inode" ] || continue
  ! grep -qx "$inode" <<<"$listening" || fail "a listening socket is open (inode $inode)"
done
! grep -q "stylesheet" "$TMPDIR/cilindro-e2e.log" || fail "a style sheet was looked for"

click_twips "$F1" 4440 7320 2895 855           # AVANTI: the program works as ever
wait_calibration
click_twips "$F2" 360 4080 1695 615            # ESCI
wait_exit || fail "exit status $?"
echo "arguments: ok"
