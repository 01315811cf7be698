#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a learner hears: Debian's Orca reads the program through the whole
# flow by keys. Orca has no speech server here; its debug log keeps every
# sentence it would speak, and the checks read them from there.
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

# CILINDRO_ORCA_LOG keeps Orca's debug log where it says.
LOG="${CILINDRO_ORCA_LOG:-$TMPDIR/orca-debug.log}"
APP_PID="" ORCA_PID=""
MISSED=()

# Each utterance on a line of its own. Orca logs "PREFIX SPEECH OUTPUT: 'text'"
# and the voice, a longer text going on in lines as far in as the prefix.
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
# What was said since the last mark.
mark() { MARK=$(stat -c %s "$LOG"); DEADLINE=""; }
said() { tail -c +$((MARK + 1)) "$LOG" | utterances; }
heard() { said | grep -F -- "$1" >/dev/null; }
heard_re() { said | grep -E -- "$1" >/dev/null; }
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
  if [ ${#MISSED[@]} -gt 0 ]; then
    printf 'FAIL: Orca did not say: %s\n' "${MISSED[@]}" >&2
  fi
  if [ "$rc" -ne 0 ]; then
    echo "--- the last of what Orca said:" >&2
    utterances <"$LOG" | tail -n 60 >&2 || true
    echo "--- Orca's output:" >&2
    tail -n 20 "$TMPDIR/orca.out" >&2 || true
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

# A first start: no settings but these, speech on with no server to speak.
export HOME="$TMPDIR/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
prefs="$TMPDIR/orca-prefs"
mkdir -p "$HOME" "$prefs"
cat >"$prefs/user-settings.conf" <<'EOF'
{"general": {"enableSpeech": true, "speechServerFactory": "", "speechServerInfo": null,
             "enableBraille": false, "enableBrailleMonitor": false},
 "profiles": {"default": {"profile": ["Default", "default"]}},
 "pronunciations": {}, "keybindings": {}}
EOF
: >"$LOG"
/usr/bin/python3 "$here/orca_run.py" "$TMPDIR/orca-ready" --user-prefs "$prefs" --debug-file "$LOG" >"$TMPDIR/orca.out" 2>&1 &
ORCA_PID=$!
# Under load Orca can be slow to start: the program starts once Orca listens
# to the accessibility bus, so its first window is not missed.
TIMEOUT=60 wait_until "Orca to listen to the accessibility bus" test -e "$TMPDIR/orca-ready"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
key() { xdotool key --delay 30 "$@"; }
# Orca 48 keeps the descriptions it read for 2 s: an object met again sooner
# is described as it was, whatever it says now. Where a description changed
# while the focus was elsewhere, the walk takes a learner's pause before it
# comes back, once Orca has read where the focus is.
pace() { sleep 2.5; }

# 1. The title window, AVANTI focused; its document read by Say All.
mark
start_app
wait_form1
expect "what the title window is for" heard "Titolo, il cilindro in assonometria e le equazioni delle sue figure base"
expect "the AVANTI button" heard_re "^AVANTI( |\\.|$)"
mark
key Tab
expect "Tab to the title document" heard "Cilindro in assonometria"
mark
key KP_Add                          # Say All
expect "Say All reading the title's first line" heard "CILINDRO IN ASSONOMETRIA:"
expect "Say All reading on to the second line" heard "(segue il capitolo: LE CONICHE IN ASSONOMETRIA)"
key shift+Tab                       # back to AVANTI

# 2. The calibration: the window, the bar, its ratio, the red instruction.
mark
key Return
wait_calibration
expect "Form2's description (Calibrazione)" heard "Calibrazione"
expect "the bar's name" heard "Rapporto tra altezza e larghezza dello schermo"
# Orca writes a value itself, with a point, when it gets no text for it, and
# Qt 6.4's bridge sends none.
expect "the ratio 0,51" heard_re "(^| )0[,.]51([^0-9]|$)"
expect "the red instruction" heard "Per calibrare l' impostazione corretta della risoluzione dello SCHERMO"
mark
key Right
expect "the ratio 0,55 after Right" heard_re "(^| )0[,.]55([^0-9]|$)"
mark
key Tab                             # the field that shows the ratio
expect "the ratio's field named" heard "Rapporto attuale"
expect "the field's whole ratio 0,55 after its name" heard_after "Rapporto attuale" '^0,55([^0-9].*)?$'

# 3. The parameters: each field's name, then its whole value.
mark
key Tab space                       # OK - continua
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
key ctrl+Right
for try in 1 2 3; do
  key Home
  mark
  key ctrl+Right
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
mark
key Tab Tab Tab Return              # Text2, Text3, AVANTI
expect "the message on q" heard "Parametro q non è un numero"
mark
key Return                          # OK
expect "the focus back on AVANTI" heard "AVANTI (attendere)"
# Only the focus: the window the learner never left is not presented again.
if heard "Form3" || heard "Parametri della figura"; then
  echo "MISSED: only the focus told after the message" >&2
  MISSED+=("only the focus told after the message")
fi
pace
mark
key shift+Tab shift+Tab shift+Tab
expect "q's field again" heard "Parametro q, asse x"
expect "q's field telling its value was refused" heard "rifiutato"
key ctrl+a
xdotool type --delay 30 30
wait_until "q's field to hold 30 again" field_is 30 2

# 6. The help read line by line, an ellipse, a hyperbola, then a clearing.
mark
key Tab Tab Tab Tab Tab Tab Tab     # to the help document
expect "the help's first line" heard "I valori PROSPETTICI ASSONOMETRICI sono quelli che danno movimento alla figura"
mark
key Down
expect "the help's second line on Down" heard "Essi sono: 45-45. Possono essere variati per migliorare la prospettiva."
mark
key Tab space                       # Ellisse
expect "the option group named" heard "Scelta della Figura pannello"
if heard_re '^Scelta della Figura\.?$'; then
  echo "MISSED: the option group named once" >&2
  MISSED+=("the option group named once")
fi
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
key Return                          # AVANTI
f4=$(wait_window Form4)
wait_active Form4
wait_until "a figure" colour_at_least "$f4" '#000080' 100
expect "Form4 describing one figure" heard "Disegnata una figura"
expect "the ellipse's colour" heard "cilindro ellittico in blu scuro"
mark
key Tab Tab Return                  # RIPRENDI, from ESCI
wait_active Form3
wait_until "Orca to read Form3" heard "Parametri della figura"
pace
key Tab Tab Tab Tab Tab Down        # Iperbole
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
mark
key Return
wait_active Form4
wait_until "a second figure" colour_at_least "$f4" '#008000' 50
expect "Form4 describing two figures" heard "Disegnate 2 figure"
expect "the hyperbola's colour" heard "cilindro iperbolico in verde"
mark
key shift+Tab Return                # Cancella e riprendi, from RIPRENDI
wait_active Form3
wait_until "Orca to read Form3" heard "Parametri della figura"
pace
mark
key Return                          # AVANTI kept the focus
wait_active Form4
expect "one figure again after clearing" heard "Disegnata una figura"
if heard "Disegnate"; then
  echo "MISSED: the cleared figures are still described" >&2
  MISSED+=("the cleared figures gone from the description")
fi

# 7. ESCI ends the program.
mark
key shift+Tab                       # ESCI, from Cancella e riprendi
wait_until "Orca on ESCI" heard_re "^ESCI( |\\.|$)"
key Return
wait_exit || fail "exit status $?"

[ ${#MISSED[@]} -eq 0 ] || exit 1
echo "orca: ok"
