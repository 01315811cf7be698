# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the program's window and focus events, as a screen reader gets
them, one a line to OUT: "window:activate Form3", "focus Form3: AVANTI". READY is
written once the listeners are registered.
Usage: window_events.py READY OUT"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

APP_NAME = "Cilindro in assonometria"
ready, out = sys.argv[1], open(sys.argv[2], "w", buffering=1, encoding="utf-8")


def ours(source):
    try:
        app = source.get_application()
        return app is not None and app.get_name() == APP_NAME
    except GLib.Error:
        return False


def window_of(node):
    try:
        while node.get_parent() is not None and node.get_parent().get_role() != Atspi.Role.APPLICATION:
            node = node.get_parent()
        return node.get_name()
    except GLib.Error:
        return "?"


def on_event(event):
    if not ours(event.source):
        return
    try:
        name = event.source.get_name()
    except GLib.Error:
        name = "?"
    if event.type.startswith("window:"):
        out.write(f"{event.type} {name}\n")
    elif event.detail1:  # a state gained, not lost
        out.write(f"focus {window_of(event.source)}: {name}\n")


listener = Atspi.EventListener.new(on_event)
for kind in ("window:activate", "window:deactivate", "object:state-changed:focused"):
    listener.register(kind)


def say_ready():
    open(ready, "w").close()
    return GLib.SOURCE_REMOVE


GLib.idle_add(say_ready)
Atspi.event_main()
