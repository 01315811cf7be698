#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# In a language written right to left, Qt's own texts are translated but the
# windows keep their design: Right raises the ratio, and OK goes on.
source "$(dirname "$0")/lib.sh"

program=$APP
for locale in ar_EG.UTF-8 he_IL.UTF-8; do
  # The locale for the program only: this shell may not have it.
  APP="$TMPDIR/cilindro-$locale"
  printf '#!/bin/sh\nLANG=%s LC_ALL=%s exec "%s"\n' "$locale" "$locale" "$program" >"$APP"
  chmod +x "$APP"
  to_parameters
  click_twips "$F3" 6120 4560 1935 735           # ESCI
  wait_exit || fail "$locale: exit status $?"
done
echo "right to left: ok"
