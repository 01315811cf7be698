// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The measurements, each of the program against a floor on a screen of its
// own; each prints its lines.

#include "Desk.h"

#include <string>
#include <sys/types.h>

namespace screen {

struct Bench {
    std::string program, floorApp, dir;
    ScreenSize screen;
    int reps;
    Desk &ours, &theirs;
};

// Start to the title window painted.
void measureStart(Bench& b);
// The first AVANTI: the plot window shown and maximized for the first time.
void measureFirst(Bench& b);
// AVANTI with the plot window open: RIPRENDI, then AVANTI.
void measureAgain(Bench& b);
// The peak memory: ten figures against one window with one image.
void measureMemory(Bench& b);
// One calibration step: Right to the new figure.
void measureCalibration(Bench& b);

} // namespace screen
