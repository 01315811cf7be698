# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts Debian's Orca as /usr/bin/orca does, but with its debug log written
line by line, so that a test waiting on the log sees a sentence as soon as it
is spoken, and without looking for other Orcas of this user: /usr/bin/orca
refuses to start beside one, and --replace kills every one by name, which
would break tests run side by side and a user's own reader. READY is
written once Orca runs its main loop, its listeners registered.
Usage: orca_run.py READY ORCA-OPTIONS..."""
import builtins
import sys

from gi.repository import GLib

ORCA = "/usr/bin/orca"
scope = {"__name__": "orca_run", "__file__": ORCA}
with builtins.open(ORCA, encoding="utf-8") as source:
    exec(compile(source.read(), ORCA, "exec"), scope)
scope["otherOrcas"] = lambda: []
# Left as python3, so that no pgrep for "orca" finds this one.
scope["setProcessName"] = lambda name: False
# Orca's main opens only its debug file.
scope["open"] = lambda file, mode="r": builtins.open(file, mode, buffering=1, encoding="utf-8")
ready = sys.argv[1]


def say_ready():
    with builtins.open(ready, "w", encoding="utf-8"):
        pass
    return GLib.SOURCE_REMOVE


GLib.idle_add(say_ready)
sys.argv = ["orca"] + sys.argv[2:]
sys.exit(scope["main"]())
