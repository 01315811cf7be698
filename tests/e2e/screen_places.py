# SPDX-License-Identifier: GPL-3.0-or-later
"""Where a screen reader is told things are, against the pixels of an X
screenshot, at the scale factor in QT_SCALE_FACTOR: a field's extents round
its focus ring, its characters round their ink, the title document's first
character round its own, and a window's extents its client area.
Usage: screen_places.py PROGRAM"""
import math
import os
import subprocess

from screen_reader import (Atspi, Role, application, check, drive, extents, find, fresh, ratio,
                           press, shown, text_of, wait_for, window)

SCREEN = Atspi.CoordType.SCREEN
FACTOR = os.environ.get("QT_SCALE_FACTOR", "1")
# Above a ratio of 1 Qt knows a window's corner only to the logical pixel: a
# place told holds half a ratio more on each side, and its far edges round.
SLACK = 0 if float(FACTOR) <= 1 else math.ceil(float(FACTOR)) + 1


class Shot:
    """The root window's pixels, as X holds them."""

    def __init__(self):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], check=True,
                             capture_output=True).stdout
        fields, at = [], 0
        while len(fields) < 4:  # P6, width, height, maximum
            while ppm[at:at + 1].isspace():
                at += 1
            end = at
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[at:end])
            at = end
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[at + 1:]

    def rgb(self, x, y):
        i = 3 * (y * self.width + x)
        return self.data[i], self.data[i + 1], self.data[i + 2]

    def where(self, test, left, top, right, bottom):
        """The pixels of the rectangle, ends excluded, that pass the test."""
        return [(x, y) for y in range(max(0, top), min(self.height, bottom))
                for x in range(max(0, left), min(self.width, right)) if test(*self.rgb(x, y))]


def ring(r, g, b):
    return b > 120 and b > r + 60  # the highlight, blended or not


def ink(r, g, b):
    return r + g + b < 3 * 100


def bounds(pixels):
    xs, ys = [p[0] for p in pixels], [p[1] for p in pixels]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def box(e):
    return e.x, e.y, e.x + e.width, e.y + e.height


def show(b):
    return f"{b[0]}..{b[2]} x {b[1]}..{b[3]}"


def holds(outer, inner, slack=0):
    return (outer[0] - slack <= inner[0] and outer[1] - slack <= inner[1] and
            inner[2] <= outer[2] + slack and inner[3] <= outer[3] + slack)


def check_character(shot, node, offset, what):
    """The character's ink lies in its box, and none just left of it or
    above it (the first character of a line, or of a field)."""
    b = box(Atspi.Text.get_character_extents(node, offset, SCREEN))
    inside = shot.where(ink, *b)
    check(len(inside) >= 5, f"at {FACTOR}: {what}: no ink in its box {show(b)}")
    margin = 3
    left = shot.where(ink, b[0] - margin, b[1], b[0], b[3])
    above = shot.where(ink, b[0], b[1] - margin, b[2], b[1])
    check(not left and not above,
          f"at {FACTOR}: {what}: ink just outside its box {show(b)}, left {left[:3]} above {above[:3]}")
    return b


def check_window(node, name):
    """The window's extents cover its client area, as X has it, and little
    more, and are returned."""
    (x, y), (w, h) = client_area(name)
    told = box(extents(fresh(node), SCREEN))
    area = (x, y, x + w, y + h)
    check(holds(told, area) and holds(area, told, slack=SLACK),
          f"at {FACTOR}: {name} told at {show(told)}, its client area is at {show(area)}")
    return area


def client_area(name):
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                         capture_output=True, text=True).stdout.split()
    check(ids, f"no X window {name}")
    info = subprocess.run(["xwininfo", "-id", ids[0]], capture_output=True, text=True).stdout
    value = {line.split(":")[0].strip(): line.split(":")[1].strip()
             for line in info.splitlines() if ":" in line}
    x = (int(value["Absolute upper-left X"]), int(value["Absolute upper-left Y"]))
    size = (int(value["Width"]), int(value["Height"]))
    return x, size


def run():
    Atspi.set_timeout(5000, 20000)
    app = wait_for("the program on the accessibility bus", application)
    f1 = wait_for("Form1", lambda: window(app, "Form1"))
    title = find(f1, Role.TEXT, "Cilindro in assonometria")
    avanti = find(f1, Role.PUSH_BUTTON, "AVANTI")
    wait_for("AVANTI focused", lambda: fresh(avanti).get_state_set().contains(
        Atspi.StateType.FOCUSED))
    check_window(f1, "Form1")
    area = box(extents(title, SCREEN))
    middle = ((area[0] + area[2]) // 2, (area[1] + area[3]) // 2)

    def drawn():
        # Black until painted, as the root window is.
        s = Shot()
        return s if s.rgb(*middle) == (255, 255, 255) and s.rgb(area[0] + 2, area[1] + 2) == (
            255, 255, 255) else None
    shot = wait_for("the title document drawn", drawn)
    check(text_of(title).startswith("C"), "the title document starts with C")
    check_character(shot, title, 0, "the title document's first character")
    press(f1, Role.PUSH_BUTTON, "AVANTI")

    f2 = shown(app, "Form2")
    bar = find(f2, Role.SCROLL_BAR, "Rapporto tra altezza e larghezza dello schermo")
    # After the window's activation, which starts the calibration at 0,51.
    wait_for("the ratio 0,51 at first", lambda: ratio(bar) == 0.51)
    check(Atspi.Value.set_current_value(bar, 2), "setting the ratio 0,55")
    wait_for("the ratio set", lambda: ratio(bar) == 0.55)
    press(f2, Role.PUSH_BUTTON, "OK - continua")

    f3 = shown(app, "Form3")
    q = find(f3, Role.TEXT, "Parametro q, asse x")
    wait_for("q's field focused", lambda: fresh(q).get_state_set().contains(
        Atspi.StateType.FOCUSED))
    field = box(extents(q, SCREEN))

    def ringed():
        s = Shot()
        return s if len(s.where(ring, field[0] - 40, field[1] - 40, field[2] + 40,
                                field[3] + 40)) > 20 else None
    # Waited for round where the field is told to be, then looked for in the
    # whole client area, whose only blue it is.
    shot = wait_for("q's focus ring near its extents", ringed)
    found = bounds(shot.where(ring, *check_window(f3, "Form3")))
    check(holds(field, found) and holds(found, field, slack=SLACK),
          f"at {FACTOR}: q's field told at {show(field)}, its focus ring is at {show(found)}")
    # The ink of "30" inside the ring, the frame left out.
    text = shot.where(ink, field[0] + 4, field[1] + 4, field[2] - 4, field[3] - 4)
    check(text, f"at {FACTOR}: no ink of q's 30")
    chars = [check_character(shot, q, 0, "q's first character"),
             box(Atspi.Text.get_character_extents(q, 1, SCREEN))]
    both = (min(c[0] for c in chars), min(c[1] for c in chars),
            max(c[2] for c in chars), max(c[3] for c in chars))
    # Within a logical pixel: a field places its characters from its cursor.
    check(holds(both, bounds(text), slack=math.ceil(float(FACTOR))),
          f"at {FACTOR}: q's characters told at {show(both)}, their ink is at {show(bounds(text))}")
    print(f"screen places at {FACTOR}: q's field {show(field)}, ring {show(found)}; "
          f"its characters {show(both)}, ink {show(bounds(text))}")


def main():
    drive(run)


if __name__ == "__main__":
    main()
