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

APP_NAME = "Cilindro in assonometria"
warnings.filterwarnings("ignore", category=DeprecationWarning)  # Atspi's *_iface()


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


def find(win, role, name):
    for node in walk(win):
        if node.get_role_name() == role and node.get_name() == name:
            return node
    fail(f"no {role} named {name!r} in {win.get_name()}; it has: " +
         "; ".join(f"{n.get_role_name()} {n.get_name()!r}" for n in walk(win)))


def press(win, role, name):
    node = find(win, role, name)
    if not node.get_action_iface().do_action(0):
        fail(f"pressing {name!r} did nothing")


def check(condition, what):
    if not condition:
        fail(what)


def description(win):
    return fresh(win).get_description()


def text_of(node):
    t = node.get_text_iface()
    check(t is not None, f"{node.get_name()!r} has no text interface")
    return t.get_text(0, -1)


def ratio(node):
    return round(fresh(node).get_value_iface().get_current_value(), 6)


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    log = open(os.path.join(os.environ.get("TMPDIR", "/tmp"), "cilindro-e2e.log"), "w")
    program = subprocess.Popen([sys.argv[1]], env=env, stdout=log, stderr=log)
    try:
        run()
    finally:
        program.terminate()
        program.wait(timeout=10)


def run():
    app = wait_for("the program on the accessibility bus", application)
    f1 = wait_for("Form1", lambda: window(app, "Form1"))
    check(f1.get_role_name() == "frame", f"Form1 is a {f1.get_role_name()!r}")
    check("Titolo" in description(f1), "Form1 says what it is for")
    title = find(f1, "text", "Cilindro in assonometria")
    states = title.get_state_set()
    check(states.contains(Atspi.StateType.READ_ONLY), "the title document is read-only")
    words = text_of(title)
    check(words.startswith("CILINDRO IN ASSONOMETRIA:\n"), "the title document's first line")
    check("sistema: x uguale q coseno alfa; y uguale m seno alfa." in words,
          "the title's formulas in words")
    # Line by line, as a reader asks Qt's bridge for it.
    second = words.index("\n") + 1
    line = title.get_text_iface().get_text_at_offset(second, Atspi.TextBoundaryType.LINE_START)
    check(line.content.strip() == "(segue il capitolo: LE CONICHE IN ASSONOMETRIA)",
          f"second line read: {line.content!r}")
    press(f1, "push button", "AVANTI")

    f2 = shown(app, "Form2")
    check("Calibrazione" in description(f2), "Form2 says what it is for")
    bar = find(f2, "scroll bar", "Rapporto tra altezza e larghezza dello schermo")
    check("circonferenza" in bar.get_description(), "the bar says what to do")
    wait_for("the ratio 0,51 at first", lambda: ratio(bar) == 0.51)
    value = bar.get_value_iface()
    check(round(value.get_minimum_increment(), 6) == 0.02, "the bar's step is 0,02")
    check(round(value.get_maximum_value(), 6) == 1.11, "the bar's last ratio is 1,11")
    # One step to the right, as the keyboard does it: the ratio is the value.
    check(value.set_current_value(0.55), "setting the ratio")
    wait_for("the ratio 0,55 after one step", lambda: ratio(bar) == 0.55)
    field = find(f2, "text", "Rapporto attuale")
    wait_for("the field showing 0,55", lambda: text_of(fresh(field)).replace(",", ".") == "0.55")
    press(f2, "push button", "OK - continua")

    f3 = shown(app, "Form3")
    check("Parametri" in description(f3), "Form3 says what it is for")
    for name in ("Parametro q, asse x", "Parametro m, asse y", "Parametro p, asse z",
                 "Angolo alfa, longitudine dell'osservatore",
                 "Angolo beta, latitudine dell'osservatore"):
        node = find(f3, "text", name)
        check("numero" in node.get_description(), f"{name!r} says what it accepts")
        check(node.get_state_set().contains(Atspi.StateType.EDITABLE), f"{name!r} is editable")
    check(text_of(find(f3, "text", "Parametro q, asse x")) == "30", "q's field holds 30")
    help_text = find(f3, "text", "Guida")
    check(help_text.get_state_set().contains(Atspi.StateType.FOCUSABLE), "the help is a tab stop")
    check("VALORI DELLE COSTANTI 30-15-10" in text_of(help_text), "the help's text")

    def figure(option, first):
        press(f3, "radio button", option)
        press(f3, "push button", "AVANTI (attendere)")
        f4 = shown(app, "Form4")
        wait_for(f"the plot described after the {option} figure",
                 lambda: ("Disegnata una figura" if first else "Disegnate 2 figure")
                 in description(f4))
        return f4

    f4 = figure("Ellisse", True)
    check("cilindro ellittico in blu scuro" in description(f4), "the first figure's colour")
    press(f4, "push button", "RIPRENDI")
    wait_for("Form3 active again", lambda: fresh(f3).get_state_set().contains(Atspi.StateType.ACTIVE))
    f4 = figure("Iperbole", False)
    both = description(f4)
    check("cilindro ellittico in blu scuro" in both and "cilindro iperbolico in verde" in both,
          f"both figures described: {both!r}")
    press(f4, "push button", "Cancella e riprendi")
    wait_for("the cleared plot described as empty", lambda: "Il disegno è vuoto" in description(f4))
    check("cilindro" not in description(f4).split("vuoto")[-1], "nothing left of the erased figures")
    print("screen reader: ok")


if __name__ == "__main__":
    main()
