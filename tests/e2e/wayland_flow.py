# SPDX-License-Identifier: GPL-3.0-or-later
"""The whole flow on a Wayland compositor that takes no input: the program
used through its AT-SPI actions, the screen read with the compositor's
screenshooter. Usage: wayland_flow.py PROGRAM"""
import glob
import os
import subprocess
import sys

import screen_reader as sr
from screen_reader import Role, check, fail, find, press, shown, wait_for

WIDTH = int(os.environ.get("CILINDRO_OUTPUT_WIDTH", "1024"))


def screenshot_count(colour):
    """Pixels of this colour (#rrggbb) on the compositor's output now."""
    here = os.environ["TMPDIR"]
    for old in glob.glob(os.path.join(here, "wayland-screenshot-*.png")):
        os.remove(old)
    subprocess.run(["weston-screenshooter"], cwd=here, check=True, timeout=20,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shots = glob.glob(os.path.join(here, "wayland-screenshot-*.png"))
    check(len(shots) == 1, "a screenshot of the output")
    histogram = subprocess.run(["convert", shots[0], "-format", "%c", "histogram:info:-"],
                               check=True, capture_output=True, text=True).stdout
    return sum(int(line.split(":")[0]) for line in histogram.splitlines()
               if colour.upper() in line.upper())


def maximized(win):
    # As wide as the output, but for the frame Qt draws round it there.
    box = sr.extents(sr.fresh(win), sr.Atspi.CoordType.WINDOW)
    return box.width >= WIDTH - 10


def run():
    app = wait_for("the program on the accessibility bus", sr.application)
    f1 = shown(app, "Form1")
    check(not maximized(f1), "Form1 opens in its normal size")
    press(f1, Role.PUSH_BUTTON, "AVANTI")
    f2 = shown(app, "Form2")
    wait_for("Form2 maximized", lambda: maximized(f2))
    wait_for("the calibration figure drawn", lambda: screenshot_count("#800000") > 1000)
    bar = find(f2, Role.SCROLL_BAR, "Rapporto tra altezza e larghezza dello schermo")
    check(sr.Atspi.Value.set_current_value(bar, 2), "one step to the right")
    wait_for("the ratio 0,55", lambda: sr.ratio(bar) == 0.55)
    press(f2, Role.PUSH_BUTTON, "OK - continua")
    f3 = shown(app, "Form3")
    wait_for("Form3 maximized", lambda: maximized(f3))
    press(f3, Role.RADIO_BUTTON, "Ellisse")
    press(f3, Role.PUSH_BUTTON, "AVANTI (attendere)")
    f4 = shown(app, "Form4")
    wait_for("Form4 maximized", lambda: maximized(f4))
    wait_for("the ellipse drawn in dark blue", lambda: screenshot_count("#000080") > 1000)
    press(f4, Role.PUSH_BUTTON, "ESCI")


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="wayland")
    env.pop("DISPLAY", None)
    log = open(os.path.join(os.environ["TMPDIR"], "cilindro-e2e.log"), "w")
    program = subprocess.Popen([sys.argv[1]], env=env, stdout=log, stderr=log)
    try:
        sr.Atspi.set_timeout(5000, 20000)
        run()
        try:
            status = program.wait(timeout=20)
        except subprocess.TimeoutExpired:
            fail("the program did not end after ESCI")
        check(status == 0, f"exit status {status}")
    except BaseException:
        sr.diagnose(program)
        raise
    finally:
        if program.poll() is None:
            program.terminate()
            program.wait(timeout=10)
    print("wayland: ok")


if __name__ == "__main__":
    main()
