// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "Processes.h"

#include <X11/keysym.h>

namespace screen {

int px(int twips)
{
    // 15 twips make a pixel at 96 dpi, and adding 720, half the divisor, rounds to the nearest:
    // 5887 twips give 392.
    return (twips * 96 + 720) / 1440;
}

void press(Desk& s, const Rect& w, At c)
{
    // The middle is found in twips and rounded once, then moved by the window's corner on the
    // screen.
    s.click(w.x + px(c.left + c.width / 2), w.y + px(c.top + c.height / 2));
}

void hold(Desk& s, const Rect& w, At c)
{
    s.hold(w.x + px(c.left + c.width / 2), w.y + px(c.top + c.height / 2));
    s.settled();
}

pid_t programToParameters(Desk& s, const std::string& program, const Reached& reached)
{
    const pid_t pid = spawn({program}, s.display());
    press(s, s.waitWindow("Form1"), kForm1Avanti);
    s.waitSettled("Form2");
    s.key(XK_Right);
    s.settled();
    // An empty callback would throw if called; this one runs after the step has settled and before
    // Form2 is left.
    if (reached)
        reached(pid, "calibration");
    press(s, s.window("Form2"), kForm2Ok);
    s.waitSettled("Form3");
    if (reached)
        reached(pid, "parameters");
    press(s, s.window("Form3"), kForm3Ellisse);
    s.settled();
    return pid;
}

pid_t programToPlot(Desk& s, const std::string& program, const Reached& reached)
{
    // Ellisse is already chosen and settled here, so AVANTI can follow at once.
    const pid_t pid = programToParameters(s, program, reached);
    press(s, s.window("Form3"), kForm3Avanti);
    s.waitSettled("Form4");
    return pid;
}

} // namespace screen
