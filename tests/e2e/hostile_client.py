# SPDX-License-Identifier: GPL-3.0-or-later
"""Extreme and malformed AT-SPI calls on every text, and every action while a
message box is open, each sent straight on the accessibility bus. Every call
must come back (answered or refused) within a second, the program must still
answer afterwards, and the flow must then go on as usual.
Usage: hostile_client.py PROGRAM"""
import os
import subprocess
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

import screen_reader as sr  # noqa: E402

Role = Atspi.Role
INT_MAX, INT_MIN = 2**31 - 1, -2**31
ROOT = "/org/a11y/atspi/accessible/root"
# The watchdog: a call left unanswered this long times out, and fails.
ANSWER_MS = 1000
BIG = "7" * 10**6


class Bus:
    """The program as seen on the accessibility bus, without libatspi's cache
    or its checks of the arguments."""

    def __init__(self, pid):
        session = Gio.bus_get_sync(Gio.BusType.SESSION)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                    None, GLib.VariantType("(s)"), 0, 5000).unpack()[0]
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self.name = None
        names = self.raw("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "ListNames", None)[0]
        for name in names:
            if name.startswith(":") and self.raw(
                    "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                    "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)))[0] == pid:
                # The program's own connection is the one that serves its tree.
                try:
                    self.call(ROOT, "Accessible", "GetChildCount", name=name)
                    self.name = name
                except GLib.Error:
                    continue
        sr.check(self.name is not None, "the program's connection to the accessibility bus")

    def raw(self, name, path, interface, member, args):
        return self.bus.call_sync(name, path, interface, member, args, None, 0, 5000).unpack()

    def call(self, path, interface, member, *args, signature="", name=None):
        """The reply's values, or GLib.Error for a refusal; no reply in time
        fails."""
        what = f"{interface}.{member}{args if len(repr(args)) < 80 else '(...)'} on {path}"
        try:
            reply = self.bus.call_sync(
                name or self.name, path,
                interface if "." in interface else "org.a11y.atspi." + interface, member,
                GLib.Variant(f"({signature})", args) if signature else None,
                None, Gio.DBusCallFlags.NONE, ANSWER_MS, None)
        except GLib.Error as e:
            if e.matches(Gio.io_error_quark(), Gio.IOErrorEnum.TIMED_OUT) or \
                    Gio.DBusError.get_remote_error(e) == "org.freedesktop.DBus.Error.NoReply":
                sr.fail(f"no answer within {ANSWER_MS} ms: {what}")
            raise
        return reply.unpack()

    def refused(self, path, interface, member, *args, signature=""):
        """The D-Bus error name of a refusal, or None if the call was carried
        out."""
        try:
            self.call(path, interface, member, *args, signature=signature)
            return None
        except GLib.Error as e:
            return Gio.DBusError.get_remote_error(e) or e.message

    def alive(self):
        """Answered by the program's own thread, not by its bus library."""
        try:
            name = self.prop(ROOT, "Accessible", "Name")
        except GLib.Error as e:
            sr.fail(f"the program no longer answers: {e.message}")
        sr.check(name == sr.APP_NAME, f"the program answers as {name!r}")

    def prop(self, path, interface, name):
        return self.call(path, "org.freedesktop.DBus.Properties", "Get", "org.a11y.atspi." + interface,
                         name, signature="ss")[0]

    def walk(self, path=ROOT):
        yield path
        for _, child in self.call(path, "Accessible", "GetChildren")[0]:
            yield from self.walk(child)

    def role(self, path):
        return self.call(path, "Accessible", "GetRole")[0]

    def interfaces(self, path):
        return [i.removeprefix("org.a11y.atspi.")
                for i in self.call(path, "Accessible", "GetInterfaces")[0]]

    def text(self, path):
        return self.call(path, "Text", "GetText", 0, -1, signature="ii")[0]


def attack_text(bus, path):
    """Every text question and edit with offsets and lengths no reader should
    send; what is outside the text changes nothing."""
    label = bus.prop(path, "Accessible", "Name")
    before = bus.text(path)
    for start, end in ((0, INT_MAX), (INT_MIN, 2), (2, 0), (-100000000, 2), (INT_MIN, INT_MAX),
                       (INT_MAX, INT_MIN), (0, -1)):
        for coords in (0, 1):
            try:
                bus.call(path, "Text", "GetRangeExtents", start, end, coords, signature="iiu")
            except GLib.Error:
                pass
    for clip in (0, 3):
        try:
            bus.call(path, "Text", "GetBoundedRanges", 0, 0, 100000, 100000, 0, clip, clip,
                     signature="iiiiuuu")
        except GLib.Error:
            pass
    for offset in (INT_MIN, -1, INT_MAX):
        for boundary in range(7):
            bus.call(path, "Text", "GetTextAtOffset", offset, boundary, signature="iu")
        bus.call(path, "Text", "GetCharacterExtents", offset, 0, signature="iu")
        bus.call(path, "Text", "GetAttributeRun", offset, True, signature="ib")
    bus.call(path, "Text", "GetText", INT_MIN, INT_MAX, signature="ii")
    for member, args, signature in (
            ("SetSelection", (0, INT_MIN, INT_MAX), "iii"),
            ("SetSelection", (0, INT_MAX, INT_MIN), "iii"),
            ("SetSelection", (INT_MAX, 0, 1), "iii"),
            ("AddSelection", (INT_MAX, INT_MIN), "ii"),
            ("RemoveSelection", (INT_MIN,), "i"),
            ("SetCaretOffset", (INT_MAX,), "i"),
            ("SetCaretOffset", (INT_MIN,), "i"),
            ("ScrollSubstringTo", (INT_MIN, INT_MAX, 0), "iiu")):
        try:
            bus.call(path, "Text", member, *args, signature=signature)
        except GLib.Error:
            pass
    bus.alive()
    sr.check(bus.text(path) == before, f"{label!r} changed by selections and the caret")
    if "EditableText" not in bus.interfaces(path):
        return
    for member, args, signature in (
            ("DeleteText", (INT_MIN, INT_MAX), "ii"),
            ("DeleteText", (INT_MAX, INT_MIN), "ii"),
            ("DeleteText", (-5, 1), "ii"),
            ("InsertText", (INT_MAX, "X", 1), "isi"),
            ("InsertText", (INT_MIN, "X", 1), "isi"),
            ("InsertText", (len(before) + 97, "X", 1), "isi"),
            ("InsertText", (0, "x", 100000000), "isi"),
            ("InsertText", (0, "x", INT_MAX), "isi"),
            ("InsertText", (0, "x", -5), "isi"),
            ("CutText", (INT_MIN, INT_MAX), "ii"),
            ("PasteText", (INT_MAX,), "i")):
        try:
            bus.call(path, "EditableText", member, *args, signature=signature)
        except GLib.Error:
            pass
        bus.alive()
        sr.check(bus.text(path) == before,
                 f"{label!r} changed by {member}{args}: {bus.text(path)[:40]!r}")
    # A text of a million characters, pasted and set: the field keeps what it
    # can hold, and every question about it is still answered at once.
    for member, args, signature in (("InsertText", (0, BIG, len(BIG)), "isi"),
                                    ("SetTextContents", (BIG,), "s")):
        try:
            bus.call(path, "EditableText", member, *args, signature=signature)
        except GLib.Error:
            pass
        held = bus.text(path)
        sr.check(len(held) < 10000, f"{label!r} holds {len(held)} characters")
        if held:
            bus.call(path, "Text", "GetRangeExtents", 0, INT_MAX, 0, signature="iiu")
            bus.call(path, "Text", "GetRangeExtents", 0, len(held), 0, signature="iiu")
            bus.call(path, "Text", "GetTextAtOffset", len(held) // 2, 1, signature="iu")
        bus.call(path, "EditableText", "SetTextContents", before, signature="s")
    bus.alive()
    sr.check(bus.text(path) == before, f"{label!r} given back its text")


SAMPLE = {"i": 0, "u": 0, "s": "", "b": False, "d": 0.0, "n": 0, "q": 0, "x": 0, "t": 0}


def attack_signatures(bus, paths):
    """Every method the objects describe, sent with arguments it does not
    take, and every method of an interface an object lacks: each is refused
    without the program stopping."""
    methods = {}
    have = {}
    for path in paths:
        xml = bus.call(path, "org.freedesktop.DBus.Introspectable", "Introspect")[0]
        have[path] = set()
        for interface in Gio.DBusNodeInfo.new_for_xml(xml).interfaces:
            if interface.name.startswith("org.a11y.atspi."):
                have[path].add(interface.name)
                for m in interface.methods:
                    methods[(interface.name, m.name)] = "".join(a.signature for a in m.in_args)
    # Paths of no object, and one that names an object by a number past 32
    # bits.
    last = paths[-1].rsplit("/", 1)
    odd = ["/org/a11y/atspi/accessible/1", "/org/a11y/atspi/accessible",
           f"{last[0]}/{int(last[1]) + 2**32}" if last[1].isdigit() else ROOT]
    for path in paths + odd:
        for interface in sorted({i for i, _ in methods}) + ["org.a11y.atspi.Nothing", ""]:
            for args, signature in (((interface, "CurrentValue"), "ss"), ((interface, "Name"), "ss"),
                                    ((interface,), "s"), ((), "")):
                member = "GetAll" if len(args) == 1 else "Get"
                try:
                    bus.call(path, "org.freedesktop.DBus.Properties", member, *args,
                             signature=signature)
                except GLib.Error:
                    pass
            if path in have and interface not in have[path] and interface:
                bus.refused(path, "org.freedesktop.DBus.Properties", "Set", interface,
                            "CurrentValue", GLib.Variant("s", "x"), signature="ssv")
        bus.alive()
    for path in paths + odd:
        for (interface, member), signature in sorted(methods.items()):
            wrong = ([""] if signature else []) + [signature + "s"]
            if interface not in have.get(path, ()) and all(c in SAMPLE for c in signature):
                wrong.append(signature)
            for sent in wrong:
                args = tuple(SAMPLE[c] for c in sent)
                error = bus.refused(path, interface, member, *args, signature=sent)
                sr.check(error is not None or path not in have,
                         f"{interface}.{member}({sent}) carried out on {path}")
        bus.alive()


def texts(bus, app, title):
    win = sr.shown(app, title)
    name = win.get_name()
    for path in bus.walk():
        if bus.role(path) == Role.FRAME and bus.prop(path, "Accessible", "Name") == name:
            found = [p for p in bus.walk(path)
                     if bus.role(p) == Role.TEXT and "Text" in bus.interfaces(p)]
            sr.check(found, f"no text in {title}")
            return found
    sr.fail(f"{title} not on the bus")


def message_boxes(app):
    return [w for w in sr.children(sr.fresh(app))
            if w is not None and w.get_role() in (Role.ALERT, Role.DIALOG) and sr.showing(w)]


def attack_while_boxed(bus, app, f3):
    """With a message box open, nothing outside it takes an action, a value
    or a text; the box itself does."""
    q = sr.find(f3, Role.TEXT, "Parametro q, asse x")
    sr.check(sr.set_text(q, "abc"), "typing into q's field")
    sr.press(f3, Role.PUSH_BUTTON, "AVANTI (attendere)")
    box = sr.wait_for("the message box", lambda: (message_boxes(app) or [None])[0])
    box_name = box.get_name()
    taken, tried = [], set()
    for path in list(bus.walk()):
        if bus.role(path) in (Role.ALERT, Role.DIALOG):
            continue
        inside_box = False
        interfaces = bus.interfaces(path)
        if "Action" not in interfaces and "EditableText" not in interfaces and "Value" not in interfaces:
            continue
        # Only the objects of the program's windows, not of the box.
        node = path
        while node != ROOT:
            parent = bus.prop(node, "Accessible", "Parent")[1]
            if parent == ROOT:
                break
            if bus.role(parent) in (Role.ALERT, Role.DIALOG):
                inside_box = True
                break
            node = parent
        if inside_box:
            continue
        label = bus.prop(path, "Accessible", "Name")
        tried.add(label)
        if "Action" in interfaces:
            count = bus.prop(path, "Action", "NActions")
            for i in range(max(count, 1)):
                if bus.refused(path, "Action", "DoAction", i, signature="i") is None:
                    taken.append(f"action {i} of {label!r}")
        if "EditableText" in interfaces:
            for member, args, signature in (("SetTextContents", ("1",), "s"),
                                            ("InsertText", (0, "1", 1), "isi"),
                                            ("DeleteText", (0, 1), "ii")):
                if bus.refused(path, "EditableText", member, *args, signature=signature) is None:
                    taken.append(f"{member} on {label!r}")
        if "Value" in interfaces:
            if bus.refused(path, "org.freedesktop.DBus.Properties", "Set", "org.a11y.atspi.Value",
                           "CurrentValue", GLib.Variant("d", 0.7), signature="ssv") is None:
                taken.append(f"a value for {label!r}")
    bus.alive()
    sr.check({"AVANTI (attendere)", "Parametro q, asse x", "Ellisse"} <= tried,
             f"the parameter window's controls tried: {sorted(tried)}")
    sr.check(not taken, "taken while a message box was open: " + "; ".join(taken))
    sr.check(len(message_boxes(app)) == 1, "one message box, no other on top of it")
    sr.check(sr.text_of(sr.fresh(q)) == "abc", "q's field as it was")
    sr.check(box.get_name() == box_name, "the same box")
    sr.press(box, Role.PUSH_BUTTON, "OK")
    sr.wait_for("the message closed", lambda: not message_boxes(app))
    sr.check(sr.set_text(q, "30"), "typing 30 again")


def run(program):
    Atspi.set_timeout(5000, 20000)
    app = sr.wait_for("the program on the accessibility bus", sr.application)
    bus = Bus(program.pid)
    f1 = sr.shown(app, "Form1")
    for path in texts(bus, app, "Form1"):
        attack_text(bus, path)
    attack_signatures(bus, list(bus.walk()))
    sr.press(f1, Role.PUSH_BUTTON, "AVANTI")
    f2 = sr.shown(app, "Form2")
    for path in texts(bus, app, "Form2"):
        attack_text(bus, path)
    bar = sr.find(f2, Role.SCROLL_BAR, "Rapporto tra altezza e larghezza dello schermo")
    sr.check(Atspi.Value.set_current_value(bar, 2), "setting the ratio")
    sr.wait_for("the ratio 0,55", lambda: sr.ratio(bar) == 0.55)
    sr.press(f2, Role.PUSH_BUTTON, "OK - continua")
    f3 = sr.shown(app, "Form3")
    for path in texts(bus, app, "Form3"):
        attack_text(bus, path)
    attack_signatures(bus, list(bus.walk()))
    attack_while_boxed(bus, app, f3)
    # The first figure, as usual.
    sr.press(f3, Role.RADIO_BUTTON, "Ellisse")
    sr.press(f3, Role.PUSH_BUTTON, "AVANTI (attendere)")
    f4 = sr.shown(app, "Form4")
    sr.wait_for("the first figure described", lambda: "In tutto una figura" in sr.description(f4))
    sr.check("cilindro ellittico in blu scuro" in sr.description(f4), "the first figure's colour")
    # Back, and a box on the parameter window while the plot's buttons are
    # on the bus too.
    sr.press(f4, Role.PUSH_BUTTON, "RIPRENDI")
    sr.wait_for("Form3 active again",
                lambda: sr.fresh(f3).get_state_set().contains(Atspi.StateType.ACTIVE))
    attack_while_boxed(bus, app, f3)
    sr.check("In tutto una figura" in sr.description(f4), "the plot untouched meanwhile")
    bus.alive()
    print("hostile client: ok")


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    log_path = os.path.join(os.environ.get("TMPDIR", "/tmp"), "cilindro-e2e.log")
    log = open(log_path, "w")
    program = subprocess.Popen([sys.argv[1]], env=env, stdout=log, stderr=log)
    try:
        run(program)
        sr.check(program.poll() is None, "the program still runs")
    except BaseException:
        sr.diagnose(program)
        raise
    finally:
        program.terminate()
        program.wait(timeout=30)
    with open(log_path, errors="replace") as f:
        report = [line for line in f if "runtime error" in line or "Sanitizer" in line]
    sr.check(not report, "a sanitizer's report: " + "".join(report[:5]))


if __name__ == "__main__":
    main()
