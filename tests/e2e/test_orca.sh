#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a learner hears: Debian's Orca reads the program through the whole
# flow by keys, with an Italian voice: speech-dispatcher and espeak-ng, whose
# sound goes to ALSA's null device. The checks read what speech-dispatcher
# finally hands to espeak-ng, after its own symbols have turned punctuation
# into words; Orca's debug log is kept beside it for diagnosis.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# A session bus of this run's own, whose accessibility bus Orca and the
# program share.
if [ -z "${CILINDRO_ORCA_BUS:-}" ]; then
  export CILINDRO_ORCA_BUS=1
  exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v '^dbus-daemon' >&2)
fi
source "$here/lib.sh"

[ -x /usr/bin/orca ] || fail "Orca is not installed (bash scripts/deps.sh test)"

# CILINDRO_ORCA_LOG keeps Orca's debug log where it says; CILINDRO_SPEECH_LOG
# gets a copy of the log of speech-dispatcher's espeak-ng module at the end.
ORCA_LOG="${CILINDRO_ORCA_LOG:-$TMPDIR/orca-debug.log}"
SPEECHD="$TMPDIR/speechd"
LOG="$SPEECHD/log/espeak-ng.log"
APP_PID="" ORCA_PID="" SPEECHD_PID=""
MISSED=()

# Each utterance that reached espeak-ng, on a line of its own.
spoken() { awk -f "$here/spoken.awk"; }

# The same from Orca's debug log: what Orca meant to say, for diagnosis.
# Orca logs "PREFIX SPEECH OUTPUT: 'text'" and the voice, a longer text going
# on in lines as far in as the prefix.
utterances() {
  awk '
    function out() { if (on) { if (!sub(/'\'' ?\{.*$/, "", s)) sub(/'\''$/, "", s); print s }; on = 0 }
    at = index($0, "SPEECH OUTPUT: '\''") {
      out()
      margin = ""
      for (i = 1; i < at; i++) margin = margin " "
      s = substr($0, at + 16); on = 1
      next
    }
    on && margin != "" && substr($0, 1, length(margin)) == margin {
      s = s " " substr($0, length(margin) + 1); next
    }
    { out() }
    END { out() }'
}
# What was spoken since the last mark; orca_said what Orca meant to say.
mark() { MARK=$(stat -c %s "$LOG"); ORCA_MARK=$(stat -c %s "$ORCA_LOG"); DEADLINE=""; }
said() { tail -c +$((MARK + 1)) "$LOG" | spoken; }
orca_said() { tail -c +$((ORCA_MARK + 1)) "$ORCA_LOG" | utterances; }
heard() { said | grep -F -- "$1" >/dev/null; }
heard_re() { said | grep -E -- "$1" >/dev/null; }
orca_logged() { tail -c +$((ORCA_MARK + 1)) "$ORCA_LOG" | grep -F -- "$1" >/dev/null; }
# An utterance matching the extended regex, said after one containing ANCHOR.
heard_after() {
  said | awk -v anchor="$1" -v re="$2" 'index($0, anchor) { seen = 1; next } seen && $0 ~ re { found = 1 } END { exit !found }'
}

# A sentence the learner must hear; a miss is kept and the walk goes on, so
# that one run tells every sentence that is missing. The sentences after one
# mark share one wait: Orca speaks them together.
expect() {
  local what=$1; shift
  local now; now=$(date +%s)
  DEADLINE=${DEADLINE:-$((now + ${SPEECH_TIMEOUT:-10}))}
  if ! (TIMEOUT=$((DEADLINE > now ? DEADLINE - now : 1)) wait_until "$what" "$@") 2>/dev/null; then
    echo "MISSED: $what" >&2
    MISSED+=("$what")
  fi
}

# The program answers a screen reader: its Text1 in Form3 holds TEXT with the
# caret at OFFSET. A frozen program leaves the query to the timeout.
field_is() {
  timeout 10 /usr/bin/python3 - "$here" "$1" "$2" <<'EOF'
import sys
sys.path.insert(0, sys.argv[1])
import screen_reader as sr
node = sr.find(sr.window(sr.application(), "Form3"), sr.Role.TEXT, "Parametro q, asse x")
held = (sr.text_of(node), sr.Atspi.Text.get_caret_offset(node))
sys.exit(0 if held == (sys.argv[2], int(sys.argv[3])) else 1)
EOF
}

stop() {
  local pid=$1
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  kill "$pid" 2>/dev/null || true
  (TIMEOUT=5 wait_until "process $pid to end" not kill -0 "$pid") 2>/dev/null ||
    kill -KILL "$pid" 2>/dev/null || true
}
finish() {
  local rc=$1
  stop "$APP_PID"
  stop "$ORCA_PID"
  stop "$SPEECHD_PID"
  [ -z "${CILINDRO_SPEECH_LOG:-}" ] || cp "$LOG" "$CILINDRO_SPEECH_LOG" || true
  if [ ${#MISSED[@]} -gt 0 ]; then
    printf 'FAIL: not heard: %s\n' "${MISSED[@]}" >&2
  fi
  if [ "$rc" -ne 0 ]; then
    echo "--- the last of what was spoken:" >&2
    spoken <"$LOG" | tail -n 60 >&2 || true
    echo "--- the last of what Orca meant to say:" >&2
    utterances <"$ORCA_LOG" | tail -n 40 >&2 || true
    echo "--- Orca's output:" >&2
    tail -n 20 "$TMPDIR/orca.out" >&2 || true
    echo "--- speech-dispatcher's output:" >&2
    tail -n 20 "$SPEECHD/out" >&2 || true
  fi
}
at_exit finish

# Italian, as the learner has it: the locale is built here when the machine
# lacks it, else Orca's role names stay English (its own messages follow
# LANGUAGE in any locale).
unset LC_ALL LC_MESSAGES LC_NUMERIC
if ! locale -a 2>/dev/null | grep -ix 'it_IT.utf-\?8' >/dev/null; then
  mkdir -p "$TMPDIR/locale"
  if localedef -i it_IT -f UTF-8 "$TMPDIR/locale/it_IT.UTF-8" >/dev/null 2>&1; then
    export LOCPATH="$TMPDIR/locale"
  else
    echo "note: no it_IT.UTF-8 locale; Orca's role names will be English" >&2
  fi
fi
export LANG=it_IT.UTF-8 LANGUAGE=it

# A first start: no settings but these.
export HOME="$TMPDIR/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$TMPDIR/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$SPEECHD/modules" "$SPEECHD/log"
chmod 700 "$XDG_RUNTIME_DIR"

# A speech-dispatcher of this run's own, on a socket of its own, so that
# neither a user's server nor another test's is used (a client left alone
# would start one itself): Debian's symbols, espeak-ng in Italian, and ALSA's
# null device in place of a sound card.
[ -x /usr/bin/speech-dispatcher ] || fail "speech-dispatcher is not installed (bash scripts/deps.sh test)"
modules=/usr/lib/speech-dispatcher-modules
[ -x "$modules/sd_espeak-ng" ] || fail "speech-dispatcher's espeak-ng module is missing (bash scripts/deps.sh test)"
sed -n '/^SymbolsPreproc/p' /etc/speech-dispatcher/speechd.conf >"$SPEECHD/speechd.conf"
cat >>"$SPEECHD/speechd.conf" <<EOF
LogLevel 4
LogDir "$SPEECHD/log"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "it"
EOF
{ cat /etc/speech-dispatcher/modules/espeak-ng.conf; echo "Debug 1"; } >"$SPEECHD/modules/espeak-ng.conf"
export SPEECHD_ADDRESS="unix_socket:$SPEECHD/socket"
/usr/bin/speech-dispatcher --run-single --timeout 0 --communication-method unix_socket \
  --socket-path "$SPEECHD/socket" --config-dir "$SPEECHD" --module-dir "$modules" \
  --pid-file "$SPEECHD/pid" --log-dir "$SPEECHD/log" >"$SPEECHD/out" 2>&1 &
SPEECHD_PID=$!
TIMEOUT=30 wait_until "speech-dispatcher to listen" test -S "$SPEECHD/socket"
TIMEOUT=30 wait_until "speech-dispatcher's espeak-ng module to start" test -s "$LOG"

prefs="$TMPDIR/orca-prefs"
mkdir -p "$prefs"
cat >"$prefs/user-settings.conf" <<'EOF'
{"general": {"enableSpeech": true, "speechServerFactory": "speechdispatcherfactory",
             "speechServerInfo": null, "enableBraille": false, "enableBrailleMonitor": false},
 "profiles": {"default": {"profile": ["Default", "default"]}},
 "pronunciations": {}, "keybindings": {}}
EOF
: >"$ORCA_LOG"
/usr/bin/python3 "$here/orca_run.py" "$TMPDIR/orca-ready" --user-prefs "$prefs" --debug-file "$ORCA_LOG" >"$TMPDIR/orca.out" 2>&1 &
ORCA_PID=$!
# Under load Orca can be slow to start: the program starts once Orca listens
# to the accessibility bus, so its first window is not missed.
TIMEOUT=60 wait_until "Orca to listen to the accessibility bus" test -e "$TMPDIR/orca-ready"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
key() { xdotool key --delay 30 "$@"; }
# KEY once for each control it passes, each time once Orca has read the one
# it reached (a regex of what it says), as a learner moves on: a run of keys
# sent together leaves Orca under load behind them, echoing each key over the
# last focus, and the focus the run ends on is not read at all. The last
# mark is the last key's.
walk() {
  local k=$1 name; shift
  for name in "$@"; do
    mark
    key "$k"
    wait_until "Orca on $name after $k" heard_re "$name"
  done
}
# Orca 48 keeps the descriptions it read for 2 s: an object met again sooner
# is described as it was, whatever it says now. Where a description changed
# while the focus was elsewhere, the walk takes a learner's pause before it
# comes back, once Orca has read where the focus is.
pace() { sleep 2.5; }
# Return as a hand presses it, held a tenth of a second: the buttons act as
# it comes up, by when Orca 48 has taken the key, not after the window it
# opens (xdotool lets it go at once).
enter() { xdotool keydown Return sleep 0.1 keyup Return; }
# MODIFIER held down over each KEY as a hand holds it. Orca takes a caret's
# move for a word's when the last key it saw had Ctrl on; xdotool's ctrl+Right
# lets Ctrl go 30 ms after Right, and a move that comes later is read as one
# by character.
chord() {
  local mod=$1; shift
  xdotool keydown "$mod"
  for k in "$@"; do xdotool key "$k"; sleep 0.3; done
  xdotool keyup "$mod"
}

# 1. The title window, AVANTI focused; its document read by Say All.
mark
start_app
wait_form1
expect "what the title window is for" heard_re 'Titolo,? il cilindro in assonometria e le equazioni delle sue figure base'
expect "the AVANTI button" heard_re "^AVANTI( |\\.|$)"
mark
key Tab
expect "Tab to the title document" heard "Cilindro in assonometria"
mark
key KP_Add                          # Say All
expect "Say All reading the title's first line" heard_re 'CILINDRO IN ASSONOMETRIA( due punti)?:'
expect "Say All reading on to the second line" heard_re 'segue il capitolo( due punti)?: LE CONICHE IN ASSONOMETRIA'

# The title read by character and word, the heading's look, and formula 1
# spelt as it is written, with its reading in words.
# Orca leaves the caret where Say All stopped, and does so after the key that
# stopped it has moved the caret: Say All is stopped first, by Control alone.
key Control_L
(TIMEOUT=5 wait_until "Orca to stop Say All" orca_logged "from say-all") 2>/dev/null || sleep 1
chord ctrl Home                     # back to the start
(TIMEOUT=10 wait_until "Orca to read the first line again" heard_re 'CILINDRO IN ASSONOMETRIA( due punti)?:') 2>/dev/null || true
mark
key Right
expect "Right reading the title's second character" heard_re '^I\.?$'
mark
chord ctrl Right Right              # to the end of CILINDRO, then of IN
expect "ctrl+Right reading the title's first word" heard_re '^CILINDRO\.?$'
expect "ctrl+Right reading the title's second word" heard_re '^IN\.?$'
mark
key Insert+f                        # Orca+F, the look of the text
expect "the heading's size" heard_re '(^| )18( |\.|$)'
mark
key Down Down
expect "formula 1 as written" heard "OX cos"
expect "formula 1 in words" heard "sistema di tre equazioni, O X coseno alfa 1 uguale x"
mark
chord ctrl Right Right              # to the ends of "OX" and "cos"
expect "the function's name" heard_re '^cos\.?$'
mark
chord ctrl Left
key Right
expect "its second letter" heard_re '^o\.?$'
mark
key Right Right Right               # s, the blank, alfa
expect "alfa" heard_re '^(α|alfa)\.?$'
mark
key Right
expect "alfa's index 1" heard_re '^(₁|1 sottoscritto|pedice 1|pedice uno|1)\.?$'
key ctrl+Home
mark
key shift+Tab                       # back to AVANTI
wait_until "Orca on AVANTI" heard_re "^AVANTI( |\\.|$)"

# 2. The calibration: the window, the bar, its ratio, the red instruction.
# The ratio is heard with its decimal comma and with the figure's shape at
# every step, and its range stays from 0,51 to 1,11: 0 to 100 per cento.
mark
enter
wait_calibration
# Orca 48 can take the Return after the window it opened, and its
# interruption for the key then cuts the window's sentence short before
# speech-dispatcher has it: Orca must have said it at least.
told() { heard_re "$1" || orca_said | grep -E -- "$1" >/dev/null; }
expect "Form2's description telling what it is for" told "Calibrazione.*unità sono uguali"
expect "the bar's name" heard "Rapporto tra altezza e larghezza dello schermo"
expect "the ratio 0,51 and a stretched figure" heard_re "(^| )0,51, figura allungata, più alta che larga di circa [0-9]+ per cento"
expect "the red instruction" heard "Per calibrare l' impostazione corretta della risoluzione dello SCHERMO"
# OK before any move: the message, and what to do first.
# Orca 48 can lag behind the keys: it would take the key that opens the box
# after the box, and its echo would cut the message short. The key is pressed
# once Orca has read where the focus is, as a learner would press it.
walk Tab "Rapporto attuale" "^OK trattino.*continua"
mark
key space                           # OK - continua
expect "the message before any move" heard "Impostare la risoluzione SCHERMO"
expect "what to do first" heard "Prima muovere la barra di scorrimento"
mark
enter                               # its OK
wait_until "Orca back on OK - continua" heard_re "OK .*continua"
pace
walk shift+Tab "Rapporto attuale" "Rapporto tra altezza e larghezza dello schermo"
# Right, a step at a time, up to the round figure.
round_at=""
for step in $(seq 1 30); do
  mark
  key Right
  TIMEOUT=10 wait_until "the ratio after Right number $step" heard_re "(^| )[01],[0-9]+, figura "
  if heard_re "(^| )[01],[0-9]+, figura rotonda"; then
    round_at=$(said | grep -oE "[01],[0-9]+, figura rotonda" | head -n 1)
    break
  fi
  [ "$step" -gt 1 ] || expect "the ratio 0,55 after Right" heard_re "(^| )0,55, figura allungata"
done
[ -n "$round_at" ] || { echo "MISSED: the round figure told at one step" >&2; MISSED+=("the round figure told"); }
mark
key End
expect "the last ratio 1,11 and a flattened figure" heard_re "(^| )1,11, figura schiacciata, più larga che alta di circa [0-9]+ per cento, spostare la barra a sinistra"
mark
key Home
expect "the first ratio 0,53 and a stretched figure" heard_re "(^| )0,53, figura allungata, più alta che larga di circa [0-9]+ per cento, spostare la barra a destra"
mark
key KP_Enter                        # where am I
expect "where-am-I telling the bar's true share, 3 per cento" heard_re "0,53, figura allungata.* 3 per ?cento"
mark
key Right
expect "the ratio 0,55 after Right" heard_re "(^| )0,55, figura allungata"
if said | grep -E "[0-9] \.[0-9]" >/dev/null; then
  echo "MISSED: a ratio heard with a point" >&2
  MISSED+=("no ratio with a point")
fi
mark
key Tab                             # the field that shows the ratio
expect "the ratio's field named" heard "Rapporto attuale"
expect "the field's whole ratio 0,55 after its name" heard_after "Rapporto attuale" '^0,55([^0-9].*)?$'

# 3. The parameters: each field's name, then its whole value.
walk Tab "^OK trattino.*continua"
mark
key space                           # OK - continua
wait_active Form3
expect "q's field named" heard "Parametro q, asse x"
expect "q's whole value 30 after its name" heard_after "Parametro q, asse x" '^30([^0-9].*)?$'
mark
key Tab
expect "m's field named" heard "Parametro m, asse y"
expect "m's whole value 15 after its name" heard_after "Parametro m, asse y" '^15([^0-9].*)?$'
# Once: no selection made by the focus, read before the field, nor its end
# told on the way out.
if heard "selezionato"; then
  echo "MISSED: Tab into a field heard without a selection" >&2
  MISSED+=("Tab into a field heard without a selection")
fi
mark
key shift+Tab
expect "back in q's field" heard "Parametro q, asse x"

# 4. Words to the right in q's field: from its end, where the caret does not
# move, then from its start, where Orca asks for the word at the text's end.
# The program must go on answering.
# End first takes away the selection that the focus brought; Orca tells that
# late, and would take the moves after it for a change of selection.
# Under load Orca can take the caret's move before it has seen the keys, and
# read it as a move by one character (the empty end, not the word): the keys
# are pressed again, a few times at most.
mark
key End
(TIMEOUT=10 wait_until "Orca to tell the selection gone" heard_re .) 2>/dev/null || true
chord ctrl Right
for try in 1 2 3; do
  mark
  key Home
  (TIMEOUT=5 wait_until "Orca to take the caret's move home" orca_logged "object:text-caret-moved") 2>/dev/null || true
  mark
  chord ctrl Right
  if (TIMEOUT=10 wait_until "Orca to read the word 30" heard_re '^30\.?$') 2>/dev/null; then
    break
  fi
  [ "$try" -lt 3 ] || fail "Orca did not read the word that ctrl+Right reached, in 3 tries"
  echo "Orca read ctrl+Right as a move by character (try $try); once more" >&2
done
TIMEOUT=30 wait_until "the program to answer after ctrl+Right reached the end of q's field (Orca asked for the word at the end of the text)" \
  field_is 30 2

# 5. A refused value: the message, then the field tells it was refused.
key ctrl+a
xdotool type --delay 30 abc
wait_until "q's field to hold abc" field_is abc 3
walk Tab "Parametro m, asse y" "Parametro p, asse z" "^AVANTI .*attendere"
mark
enter
expect "the message on q" heard "Parametro q non è un numero"
mark
enter                               # OK
expect "the focus back on AVANTI" heard_re 'AVANTI [a-z ]*\(?attendere'
# Only the focus: the window the learner never left is not presented again
# (Orca 48 names it, as the focus's context, but no more).
if heard "Form3 cornice" || heard "Parametri della figura"; then
  echo "MISSED: only the focus told after the message" >&2
  MISSED+=("only the focus told after the message")
fi
pace
walk shift+Tab "Parametro p, asse z" "Parametro m, asse y"
mark
key shift+Tab
expect "q's field again" heard "Parametro q, asse x"
expect "q's field telling its value was refused" heard "rifiutato"
key ctrl+a
xdotool type --delay 30 30
wait_until "q's field to hold 30 again" field_is 30 2

# 6. The help read line by line, an ellipse, a hyperbola, then a clearing.
walk Tab "Parametro m, asse y" "Parametro p, asse z" "^AVANTI .*attendere" "^ESCI" "Angolo alfa" \
  "Angolo beta"
mark
key Tab                             # the help document
expect "the help's first line" heard "I valori PROSPETTICI ASSONOMETRICI sono quelli che danno movimento alla figura"
mark
key Down
expect "the help's second line on Down" heard_re 'Essi sono( due punti)?: 45[a-z ]*-?45\. Possono essere variati per migliorare la prospettiva\.'
mark
key Down
chord ctrl Right Right Right        # to the end of "VALORI"
expect "the word in red" heard_re '^VALORI\.?$'
mark
key Insert+f
expect "the help's red told by Orca+F" heard "rosso"
mark
group=$MARK                         # the check on the group reads from here
key Tab                             # the choice
wait_until "Orca on Ellisse" heard "Ellisse"
expect "the option group named" heard "Scelta della Figura pannello"
key space                           # Ellisse
# As with the boxes: the window's sentence is cut short by the echo of a key
# that Orca 48 takes late, unless Orca has caught up first.
walk shift+Tab "Guida" "Angolo beta" "Angolo alfa" "^ESCI" "^AVANTI .*attendere"
MARK=$group
# By now all that the option group made Orca say is said: the group named
# once, as the options' context. Orca 48 names a group of radio buttons
# again from the panel round them, which Orca 43 does not.
if [ "$(orca --version | sed 's/^[^0-9]*\([0-9]*\).*/\1/')" -lt 45 ] &&
   heard_re '^Scelta della Figura\.?$'; then
  echo "MISSED: the option group named once" >&2
  MISSED+=("the option group named once")
fi
mark
enter                               # AVANTI
f4=$(wait_window Form4)
wait_active Form4
wait_until "a figure" colour_at_least "$f4" '#000080' 100
expect "Form4 telling the new figure first" heard "Nuova figura, cilindro ellittico in blu scuro"
expect "the figure wholly inside" heard "tutto dentro la finestra"
expect "the count after it" heard "In tutto una figura"
walk Tab "^Cancella e riprendi" "^RIPRENDI( |\\.|$)"
mark
enter
wait_active Form3
wait_until "Orca to read Form3" heard "Parametri della figura"
pace
walk Tab "^ESCI" "Angolo alfa" "Angolo beta" "Guida" "Ellisse"
walk Down "Iperbole"
walk shift+Tab "Guida" "Angolo beta" "Angolo alfa" "^ESCI" "^AVANTI .*attendere"
mark
enter
wait_active Form4
wait_until "a second figure" colour_at_least "$f4" '#008000' 50
expect "Form4 telling the hyperbola first" heard "Nuova figura, cilindro iperbolico in verde"
expect "the hyperbola partly outside" heard "in parte fuori dalla finestra, a sinistra e in basso"
expect "the count of two" heard "In tutto 2 figure"
if heard "cilindro ellittico"; then
  echo "MISSED: the older figure is told on arrival" >&2
  MISSED+=("only the new figure and the count on arrival")
fi
pace
# The drawing read again from its own object, by flat review: its top line
# is the drawing, and Orca+KP_5 reads the object with its description.
mark
key KP_Subtract                     # flat review
key Insert+KP_Home                  # to its first line
expect "flat review on the drawing" heard "Disegno del cilindro in assonometria"
mark
key Insert+KP_Begin                 # the object under review
expect "the drawing telling the new figure again" heard "Nuova figura, cilindro iperbolico in verde"
expect "then the older figure" heard "Figura 1, cilindro ellittico in blu scuro"
key KP_Subtract                     # flat review off
if colour_at_least "$f4" '#008080' 1; then
  echo "MISSED: reading the drawing again drew a figure" >&2
  MISSED+=("the drawing read again without a new figure")
fi
mark
key shift+Tab                       # Cancella e riprendi, from RIPRENDI
wait_until "Orca on Cancella e riprendi" heard_re "^Cancella e riprendi( |\\.|$)"
mark
enter
wait_active Form3
wait_until "Orca to read Form3" heard "Parametri della figura"
pace
mark
enter                               # AVANTI kept the focus
wait_active Form4
expect "one figure again after clearing" heard "In tutto una figura"
if heard "In tutto 2 figure"; then
  echo "MISSED: the cleared figures are still described" >&2
  MISSED+=("the cleared figures gone from the description")
fi

# 7. The parabola tells the fields it changes; then q = m = 500 puts the
# ellipse wholly outside the window.
mark
key Tab                             # RIPRENDI, from Cancella e riprendi
wait_until "Orca on RIPRENDI" heard_re "^RIPRENDI( |\\.|$)"
mark
enter
wait_active Form3
wait_until "Orca to read Form3" heard "Parametri della figura"
pace
walk Tab "^ESCI" "Angolo alfa" "Angolo beta" "Guida" "Iperbole"
mark
key Down                            # Parabola
expect "Parabola telling q's field renamed" heard "Il campo di q ora è il parametro della parabola"
expect "and m's hidden" heard "il campo di m è nascosto"
pace                                # Iperbole was read just now, as it was
mark
key Up                              # Iperbole
expect "Iperbole telling the fields back" heard "Il campo di q è di nuovo il parametro q, asse x"
expect "and m's shown" heard "il campo di m è di nuovo visibile"
mark
key Up                              # Ellisse
wait_until "Orca on Ellisse" heard "Ellisse"
walk shift+Tab "Guida" "Angolo beta" "Angolo alfa" "^ESCI" "^AVANTI .*attendere" \
  "Parametro p, asse z" "Parametro m, asse y" "Parametro q, asse x"
key ctrl+a
xdotool type --delay 30 500
wait_until "q's field to hold 500" field_is 500 3
walk Tab "Parametro m, asse y"
key ctrl+a
xdotool type --delay 30 500
walk Tab "Parametro p, asse z" "^AVANTI .*attendere"
mark
enter                               # AVANTI
wait_active Form4
expect "the ellipse wholly outside" heard "tutto fuori dalla finestra"
expect "nothing of it seen" heard "non se ne vede nulla"

# 8. ESCI ends the program.
mark
key Tab                             # ESCI, from RIPRENDI
wait_until "Orca on ESCI" heard_re "^ESCI( |\\.|$)"
enter
wait_exit || fail "exit status $?"

[ ${#MISSED[@]} -eq 0 ] || exit 1
echo "orca: ok"
