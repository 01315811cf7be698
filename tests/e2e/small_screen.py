# SPDX-License-Identifier: GPL-3.0-or-later
"""Every window of the real program, with the frame its window manager put
round it, and every control in it lie inside the screen's free area.
Usage: small_screen.py PROGRAM"""
import re
import subprocess
import time

import screen_reader as sr
from screen_reader import Atspi, check, children, fail, fresh, walk, wait_for

TITLES = ("Form1", "Form2", "Form3", "Form4")


def x(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def work_area():
    """The free area as the window manager tells it: x, y, width, height."""
    found = re.search(r"= (\d+), (\d+), (\d+), (\d+)", x("xprop", "-root", "_NET_WORKAREA"))
    check(found is not None, "the window manager tells no work area")
    return tuple(int(v) for v in found.groups())


def x_window(title):
    for wid in x("xdotool", "search", "--onlyvisible", "--name", f"^{title}$").split():
        return wid
    fail(f"no X window {title}")


def client_and_frame(title):
    """The client area as the X server has it (xwininfo's absolute corner,
    not xdotool's, which counts the frame's offset twice under a reparenting
    window manager), and the frame round it from _NET_FRAME_EXTENTS."""
    wid = x_window(title)
    info = x("xwininfo", "-id", wid)
    field = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))  # noqa: E731
    cx, cy = field("Absolute upper-left X"), field("Absolute upper-left Y")
    cw, ch = field("Width"), field("Height")
    extents = re.search(r"= (\d+), (\d+), (\d+), (\d+)",
                        x("xprop", "-id", wid, "_NET_FRAME_EXTENTS"))
    check(extents is not None, f"{title} has no frame extents")
    left, right, top, bottom = (int(v) for v in extents.groups())
    return (cx, cy, cw, ch), (cx - left, cy - top, cw + left + right, ch + top + bottom)


def within(inner, outer):
    ix, iy, iw, ih = inner
    ox, oy, ow, oh = outer
    return ox <= ix and ix + iw <= ox + ow and oy <= iy and iy + ih <= oy + oh


def show(r):
    return f"{r[0]},{r[1]} {r[2]}x{r[3]}"


def check_window(win, title):
    area = work_area()
    client, frame = client_and_frame(title)
    check(within(frame, area), f"{title}'s frame at {show(frame)} is not inside the free area "
          f"{show(area)}")
    # The controls' places come from the program, in screen coordinates:
    # the window's own must be where the X server has it.
    e = sr.extents(fresh(win), Atspi.CoordType.SCREEN)
    check((e.x, e.y, e.width, e.height) == client,
          f"{title} tells {e.x},{e.y} {e.width}x{e.height}, the X server {show(client)}")
    controls = 0
    for node in walk(win):
        if (node is win or not node.get_state_set().contains(Atspi.StateType.SHOWING) or
                not sr.has(node, "Component")):
            continue
        e = sr.extents(node, Atspi.CoordType.SCREEN)
        if e.width <= 0 or e.height <= 0:
            continue
        box = (e.x, e.y, e.width, e.height)
        check(within(box, client) and within(box, area),
              f"{title}'s {node.get_role_name()} {node.get_name()!r} at {show(box)} is not "
              f"inside the window at {show(client)} and the free area {show(area)}")
        controls += 1
    check(controls >= 2, f"{title} shows only {controls} controls")


def press(win, name):
    for node in walk(win):
        if node.get_name() == name and sr.has(node, "Action"):
            check(Atspi.Action.do_action(node, 0), f"pressing {name!r} did nothing")
            return
    fail(f"nothing named {name!r} to press in {win.get_name()}")


def settled(app, title):
    """Shown, and laid out for good: its activation has run (the active
    window), and its size holds still for a moment."""
    win = sr.shown(app, title)
    wait_for(f"{title} active", lambda: fresh(win).get_state_set().contains(
        Atspi.StateType.ACTIVE))

    def still():
        before = client_and_frame(title)
        time.sleep(0.2)
        return client_and_frame(title) == before
    wait_for(f"{title} to keep its place", still)
    return win


def run():
    Atspi.set_timeout(5000, 20000)
    app = wait_for("the program on the accessibility bus", sr.application)
    f1 = settled(app, "Form1")
    check_window(f1, "Form1")
    press(f1, "AVANTI")
    f2 = settled(app, "Form2")
    check_window(f2, "Form2")
    bar = sr.find(f2, sr.Role.SCROLL_BAR, "Rapporto tra altezza e larghezza dello schermo")
    check(Atspi.Value.set_current_value(bar, 2), "setting the ratio")
    wait_for("the ratio 0,55", lambda: sr.ratio(bar) == 0.55)
    press(f2, "OK - continua")
    f3 = settled(app, "Form3")
    check_window(f3, "Form3")
    press(f3, "Ellisse")
    press(f3, "AVANTI (attendere)")
    f4 = settled(app, "Form4")
    wait_for("the figure described", lambda: "In tutto una figura" in sr.description(f4))
    check_window(f4, "Form4")
    check(not any(w is not None and w.get_role() in (sr.Role.ALERT, sr.Role.DIALOG)
                  for w in children(fresh(app))), "no message box on the way")
    print("small screen: ok")


if __name__ == "__main__":
    sr.run = run
    sr.main()
