# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program as a screen reader sees it: its AT-SPI tree, walked and
used through the accessibility bus alone (buttons pressed by their actions).
Usage: screen_reader.py PROGRAM"""
import os
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

Role = Atspi.Role

APP_NAME = "Cilindro in assonometria"
warnings.filterwarnings("ignore", category=DeprecationWarning)  # Atspi's get_text_at_offset()


def fail(what):
    print("FAIL: " + what, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            found = probe()
        except gi.repository.GLib.Error:
            found = None
        if found:
            return found
        time.sleep(0.05)
    fail("timed out waiting: " + what)


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def walk(node):
    yield node
    for child in children(node):
        if child is not None:
            yield from walk(child)


def fresh(node):
    node.clear_cache()
    return node


def application():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app is not None and app.get_name() == APP_NAME:
            return app
    return None


def window(app, title):
    for w in children(fresh(app)):
        if w is not None and w.get_name() == title:
            return w
    return None


def showing(node):
    return fresh(node).get_state_set().contains(Atspi.StateType.SHOWING)


def shown(app, title):
    def probe():
        w = window(app, title)
        return w if w is not None and showing(w) else None
    return wait_for(title + " shown", probe)


# Roles are compared as roles: their names differ from release to release
# ("push button" in at-spi2-core 2.46, "button" in 2.56), and only show in
# the reports.
def find(win, role, name):
    for node in walk(win):
        if node.get_role() == role and node.get_name() == name:
            return node
    fail(f"no {role.value_nick} named {name!r} in {win.get_name()}; it has: " +
         "; ".join(f"{n.get_role_name()} {n.get_name()!r}" for n in walk(win)))


# Each interface is asked through its own class: at-spi2-core 2.56's objects
# have a get_text() of their own that takes the call meant for the text.
def has(node, interface):
    return interface in node.get_interfaces()


def press(win, role, name):
    node = find(win, role, name)
    check(has(node, "Action"), f"{name!r} has no action")
    if not Atspi.Action.do_action(node, 0):
        fail(f"pressing {name!r} did nothing")


def check(condition, what):
    if not condition:
        fail(what)


def description(win):
    return fresh(win).get_description()


def text_of(node):
    check(has(node, "Text"), f"{node.get_name()!r} has no text interface")
    return Atspi.Text.get_text(node, 0, -1)


def set_text(node, text):
    check(has(node, "EditableText"), f"{node.get_name()!r} is not editable text")
    return Atspi.EditableText.set_text_contents(node, text)


def extents(node, coords):
    check(has(node, "Component"), f"{node.get_name()!r} has no place on the screen")
    return Atspi.Component.get_extents(node, coords)


def ratio(node):
    """The calibration bar's ratio: it counts steps of 0,02 from 0,51."""
    return round(0.51 + 0.02 * Atspi.Value.get_current_value(fresh(node)), 6)


BOUNDARIES = [getattr(Atspi.TextBoundaryType, b) for b in (
    "CHAR", "WORD_START", "WORD_END", "SENTENCE_START", "SENTENCE_END", "LINE_START", "LINE_END")]


def ask_everything(node):
    """Every boundary question a reader may ask of a text, at every offset:
    each must come back (a question left unanswered times out) and hold the
    offset it was asked for."""
    t = Atspi.Text
    s = text_of(node)
    for offset in range(len(s) + 1):
        for boundary in BOUNDARIES:
            what = f"{boundary.value_nick} at {offset} of {s!r} in {node.get_name()!r}"
            try:
                at = t.get_text_at_offset(node, offset, boundary)
                t.get_text_before_offset(node, offset, boundary)
                t.get_text_after_offset(node, offset, boundary)
            except gi.repository.GLib.Error as e:
                fail(f"no answer for {what}: {e.message}")
            check(at.content == s[at.start_offset:at.end_offset], f"{what}: {at.content!r}")
            check(at.start_offset <= offset <= max(at.end_offset, at.start_offset),
                  f"{what}: {at.start_offset}...{at.end_offset}")
            if boundary == Atspi.TextBoundaryType.CHAR:
                check(at.content == s[offset:offset + 1], f"{what}: {at.content!r}")
            if boundary in (Atspi.TextBoundaryType.LINE_START, Atspi.TextBoundaryType.LINE_END):
                check(at.content == s, f"{what}: {at.content!r}")


def inside(inner, outer):
    return (outer.x <= inner.x and inner.x + inner.width <= outer.x + outer.width and
            outer.y <= inner.y and inner.y + inner.height <= outer.y + outer.height)


def check_character_boxes(node, win):
    """Each character of a document has a box of its own inside the document
    area, on the screen and in the window alike."""
    t = Atspi.Text
    s = text_of(node)
    area = extents(node, Atspi.CoordType.SCREEN)
    frame = extents(fresh(win), Atspi.CoordType.SCREEN)
    seen = set()
    for i, c in enumerate(s):
        if c == "\n":
            continue
        box = t.get_character_extents(node, i, Atspi.CoordType.SCREEN)
        check(box.width > 0 and box.height > 0 and inside(box, area),
              f"character {i} {c!r} of {node.get_name()!r} at {box.x},{box.y} "
              f"{box.width}x{box.height}, outside the area at {area.x},{area.y} "
              f"{area.width}x{area.height}")
        local = t.get_character_extents(node, i, Atspi.CoordType.WINDOW)
        check(local.x == box.x - frame.x and local.y == box.y - frame.y,
              f"character {i} in the window's coordinates")
        seen.add((box.x, box.y, box.width, box.height))
    check(len(seen) > 0.9 * len(s.replace("\n", "")), "the characters' boxes are distinct")
    first = s.index("\n")
    line = t.get_range_extents(node, 0, first, Atspi.CoordType.SCREEN)
    start = t.get_character_extents(node, 0, Atspi.CoordType.SCREEN)
    check(line.x == start.x and line.width > 10 * start.width and inside(line, area),
          "the first line's range")


def check_looks(node, what, run, expected):
    """The text attributes of the run that holds WHAT, as Qt's bridge hands
    them on: the run itself, where RUN is given, and the EXPECTED values."""
    s = text_of(node)
    at = s.index(what)
    attributes, start, end = Atspi.Text.get_attribute_run(node, at, False)
    check(start <= at < end, f"the run of {what!r} holds it: {start}...{end}")
    if run is not None:
        check(s[start:end] == run, f"the run of {what!r}: {s[start:end]!r}")
    for name, value in expected.items():
        check(attributes.get(name) == value,
              f"{name} of {what!r} is {value!r}: its attributes are {attributes!r}")
    weight = attributes.get("weight")
    check(weight is None or weight.isdigit(), f"the weight of {what!r} as a number: {weight!r}")


def diagnose(program):
    """The report of a failure, made before the program is ended."""
    status = program.poll()
    if status is not None and status < 0:
        status = 128 - status  # a signal, as the shell tells it
    here = os.path.dirname(os.path.abspath(__file__))
    subprocess.run(["bash", os.path.join(here, "diagnose.sh"), str(program.pid),
                    "" if status is None else str(status)], timeout=120)


def drive(walk):
    """Starts the program named on the command line, walks it and ends it."""
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    log = open(os.path.join(os.environ.get("TMPDIR", "/tmp"), "cilindro-e2e.log"), "w")
    program = subprocess.Popen([sys.argv[1]], env=env, stdout=log, stderr=log)
    try:
        walk()
    except BaseException:
        diagnose(program)
        raise
    finally:
        program.terminate()
        program.wait(timeout=10)


def main():
    drive(run)


def run():
    Atspi.set_timeout(5000, 20000)  # a question never answered fails in 5 s
    app = wait_for("the program on the accessibility bus", application)
    f1 = wait_for("Form1", lambda: window(app, "Form1"))
    check(f1.get_role() == Role.FRAME, f"Form1 is a {f1.get_role_name()!r}")
    # The first window's purpose is told where the focus is when it opens.
    avanti = find(f1, Role.PUSH_BUTTON, "AVANTI")
    wait_for("AVANTI focused at the start",
             lambda: fresh(avanti).get_state_set().contains(Atspi.StateType.FOCUSED))
    check("Titolo, il cilindro in assonometria" in avanti.get_description(),
          "AVANTI says what Form1 is for")
    title = find(f1, Role.TEXT, "Cilindro in assonometria")
    states = title.get_state_set()
    check(states.contains(Atspi.StateType.READ_ONLY), "the title document is read-only")
    words = text_of(title)
    check(words.startswith("CILINDRO IN ASSONOMETRIA:\n"), "the title document's first line")
    check("{ OX cos α₁ = x = OA cos β, OX cos α₂ = y = OA sen β" in words,
          f"the title's first formula as written: {words!r}")
    # In a formula, the formula in words is the description.
    check(Atspi.Text.set_caret_offset(title, words.index("α₁")), "the caret into formula 1")
    wait_for("formula 1 read in words",
             lambda: "O X coseno alfa 1 uguale x" in fresh(title).get_description())
    check(Atspi.Text.set_caret_offset(title, 0), "the caret back to the start")
    wait_for("no description outside a formula", lambda: fresh(title).get_description() == "")
    check_looks(title, "CILINDRO", "CILINDRO IN ASSONOMETRIA:\n",
                {"size": "18", "family-name": "Courier New", "fg-color": "0,0,0"})
    check_looks(title, "segue", None, {"size": "9", "style": "normal"})
    check_looks(title, "OX", "OX", {"size": "12", "family-name": "Times New Roman",
                                     "style": "italic"})
    # Line by line, as a reader asks Qt's bridge for it.
    second = words.index("\n") + 1
    line = Atspi.Text.get_text_at_offset(title, second, Atspi.TextBoundaryType.LINE_START)
    check(line.content.strip() == "(segue il capitolo: LE CONICHE IN ASSONOMETRIA)",
          f"second line read: {line.content!r}")
    check(states.contains(Atspi.StateType.FOCUSABLE), "the title document is a tab stop")
    check_character_boxes(title, f1)
    press(f1, Role.PUSH_BUTTON, "AVANTI")

    f2 = shown(app, "Form2")
    check("Calibrazione" in description(f2), "Form2 says what it is for")
    bar = find(f2, Role.SCROLL_BAR, "Rapporto tra altezza e larghezza dello schermo")
    check("circonferenza" in bar.get_description(), "the bar says what to do")
    wait_for("the ratio 0,51 at first", lambda: ratio(bar) == 0.51)
    check(Atspi.Value.get_minimum_increment(bar) == 1, "the bar goes by single steps")
    check(Atspi.Value.get_minimum_value(bar) == 0, "the bar's range starts at 0,51")
    check(round(Atspi.Value.get_maximum_value(bar), 6) == 30, "the bar's last ratio is 1,11")
    # One step to the right, as the keyboard does it: two steps from 0,51.
    check(Atspi.Value.set_current_value(bar, 2), "setting the ratio")
    wait_for("the ratio 0,55 after one step", lambda: ratio(bar) == 0.55)
    field = find(f2, Role.TEXT, "Rapporto attuale")
    wait_for("the field showing 0,55", lambda: text_of(fresh(field)).replace(",", ".") == "0.55")
    press(f2, Role.PUSH_BUTTON, "OK - continua")

    f3 = shown(app, "Form3")
    check("Parametri" in description(f3), "Form3 says what it is for")
    for name in ("Parametro q, asse x", "Parametro m, asse y", "Parametro p, asse z",
                 "Angolo alfa, longitudine dell'osservatore",
                 "Angolo beta, latitudine dell'osservatore"):
        node = find(f3, Role.TEXT, name)
        check("numero" in node.get_description(), f"{name!r} says what it accepts")
        states = node.get_state_set()
        check(states.contains(Atspi.StateType.EDITABLE), f"{name!r} is editable")
        check(not states.contains(Atspi.StateType.MULTI_LINE), f"{name!r} claims many lines")
        # A reader speaks the label in place of the field's name.
        labels = [r for r in node.get_relation_set()
                  if r.get_relation_type() == Atspi.RelationType.LABELLED_BY]
        targets = [(t.get_role(), t.get_name()) for r in labels
                   for t in (r.get_target(i) for i in range(r.get_n_targets()))]
        check(targets == [(Role.LABEL, name)], f"{name!r} labelled by {targets}")
    check(text_of(find(f3, Role.TEXT, "Parametro q, asse x")) == "30", "q's field holds 30")
    fields = [find(f3, Role.TEXT, name) for name in (
        "Parametro q, asse x", "Parametro m, asse y", "Parametro p, asse z",
        "Angolo alfa, longitudine dell'osservatore", "Angolo beta, latitudine dell'osservatore")]
    for node in fields:
        ask_everything(node)
    ask_everything(field)
    # A refused value is told while the field is red, and no longer after.
    q = fields[0]
    check(set_text(q, "abc"), "typing into q's field")
    press(f3, Role.PUSH_BUTTON, "AVANTI (attendere)")

    def message():
        for w in children(fresh(app)):
            if w is not None and w.get_role() in (Role.ALERT, Role.DIALOG) and showing(w):
                return w
        return None
    box = wait_for("the message box", message)
    check(any(n.get_name() == "Parametro q non è un numero" for n in walk(box)),
          "the message names q")
    check(fresh(box).get_state_set().contains(Atspi.StateType.MODAL), "the message box is modal")
    def focused():
        return [(n.get_role(), n.get_name()) for n in walk(box)
                if fresh(n).get_state_set().contains(Atspi.StateType.FOCUSED)]
    # The box is shown a moment before its button takes the focus; then OK
    # alone is focused, not the row of buttons as well.
    wait_for("the focus on OK alone in the message box",
             lambda: focused() == [(Role.PUSH_BUTTON, "OK")])
    press(box, Role.PUSH_BUTTON, "OK")
    wait_for("the message closed", lambda: message() is None)
    check("rifiutato" in fresh(q).get_description(), "the refused value is told")
    check(set_text(q, "30"), "typing 30 again")
    # The field stays red, but the refusal was of the text that was there.
    wait_for("the refusal no longer told of the new text",
             lambda: "rifiutato" not in fresh(q).get_description())
    check("numero" in q.get_description(), "q's field still says what it accepts")
    help_text = find(f3, Role.TEXT, "Guida")
    check(help_text.get_state_set().contains(Atspi.StateType.FOCUSABLE), "the help is a tab stop")
    check("VALORI DELLE COSTANTI 30-15-10" in text_of(help_text), "the help's text")
    check_looks(help_text, "VALORI", "VALORI DELLE COSTANTI",
                {"fg-color": "255,0,0", "size": "12", "family-name": "Courier New"})
    check_looks(help_text, "Partire", None, {"fg-color": "0,0,0"})

    def figure(option, first):
        press(f3, Role.RADIO_BUTTON, option)
        press(f3, Role.PUSH_BUTTON, "AVANTI (attendere)")
        f4 = shown(app, "Form4")
        wait_for(f"the plot described after the {option} figure",
                 lambda: ("In tutto una figura" if first else "In tutto 2 figure")
                 in description(f4))
        return f4

    f4 = figure("Ellisse", True)
    check(description(f4).startswith("Nuova figura, cilindro ellittico in blu scuro"),
          "the first figure's colour")
    # The drawing is an image of its own over the window, off the tab order.
    drawing = find(f4, Role.IMAGE, "Disegno del cilindro in assonometria")
    check(not drawing.get_state_set().contains(Atspi.StateType.FOCUSABLE),
          "the drawing is no tab stop")
    check(drawing.get_state_set().contains(Atspi.StateType.SHOWING), "the drawing is showing")
    box = Atspi.Component.get_extents(drawing, Atspi.CoordType.WINDOW)
    frame = Atspi.Component.get_extents(f4, Atspi.CoordType.WINDOW)
    check(box.width == frame.width and box.height == frame.height,
          f"the drawing covers the window: {box.width}x{box.height} of {frame.width}x{frame.height}")
    press(f4, Role.PUSH_BUTTON, "RIPRENDI")
    wait_for("Form3 active again", lambda: fresh(f3).get_state_set().contains(Atspi.StateType.ACTIVE))
    wait_for("q's field no longer told as refused",
             lambda: "rifiutato" not in fresh(q).get_description())
    f4 = figure("Iperbole", False)
    arrival = description(f4)
    check(arrival.startswith("Nuova figura, cilindro iperbolico in verde")
          and "ellittico" not in arrival, f"the new figure first, alone: {arrival!r}")
    both = fresh(drawing).get_description()
    check(both.startswith("Nuova figura, cilindro iperbolico in verde")
          and "Figura 1, cilindro ellittico in blu scuro" in both,
          f"the drawing tells both figures, newest first: {both!r}")
    press(f4, Role.PUSH_BUTTON, "Cancella e riprendi")
    wait_for("the cleared plot described as empty", lambda: "Il disegno è vuoto" in description(f4))
    check("cilindro" not in description(f4).split("vuoto")[-1], "nothing left of the erased figures")
    check(fresh(drawing).get_description().startswith("Il disegno è vuoto"),
          f"nor on the drawing: {fresh(drawing).get_description()!r}")
    print("screen reader: ok")


if __name__ == "__main__":
    main()
