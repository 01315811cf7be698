// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program as the benchmark drives it: where its controls lie, and the way
// through its windows to the ones that are measured.

#include "Desk.h"

#include <functional>
#include <string>
#include <sys/types.h>

namespace screen {

// The program's controls, in twips from the client area's corner, at 96 dpi.
struct At {
    int left, top, width, height;
};

int px(int twips);

// A click on the middle of a control of the window w.
void press(Desk& s, const Rect& w, At c);
// The button held down there until the screen has stopped changing, as a
// person's click of some 100 ms leaves it: a timed release follows.
void hold(Desk& s, const Rect& w, At c);

inline constexpr At kForm1Avanti{4440, 7320, 2895, 855}, kForm2Ok{3120, 2880, 1575, 615},
    kForm3Ellisse{5160 + 120, 1440 + 360, 1095, 495}, kForm3Avanti{9000, 4560, 1935, 735},
    kForm4Riprendi{960, 720, 1695, 615}, kForm4Cancella{3000, 720, 1695, 615},
    kForm4Esci{960, 1800, 1695, 615};

// The calibration bar's value after the one step the benchmark takes from
// where the program starts it: the ratio the program's figures are drawn at.
inline constexpr int kBarValue = 2;

// Hears of the windows on the way: the program's process and where it is.
using Reached = std::function<void(pid_t, const char*)>;

// The program up to its parameter window, calibrated one step, Ellisse
// chosen.
pid_t programToParameters(Desk& s, const std::string& program, const Reached& reached = {});

// The program with its plot window showing one figure.
pid_t programToPlot(Desk& s, const std::string& program, const Reached& reached = {});

} // namespace screen
