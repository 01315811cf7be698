// SPDX-License-Identifier: GPL-3.0-or-later
// What the user waits for, measured on the screen: the time from a click or a
// key to the last pixel of its result in the X server's framebuffer, for the
// program and for a floor program (floor_app) doing the least that Qt can do
// for the same, side by side on two private X servers with openbox. Each
// ratio is taken over a neighbouring pair of samples, program then floor.
//
//   screen_bench PROGRAM FLOOR_APP [REPETITIONS [MEASUREMENT]]
//
// MEASUREMENT is start, first, again, memory or calibration; all without
// it. The screens are 1920x1080 unless CILINDRO_BENCH_SCREEN says otherwise
// (e.g. 7680x4320x24). The plot floor's figures must be the program's, pixel
// for pixel, or the benchmark fails.
//
// The servers and processes are in Desk and Processes, the framebuffer and
// the wait for the last pixel in Framebuffer, the way through the program's
// windows in Program, and the measurements in Measurements.
#include "Desk.h"
#include "Measurements.h"
#include "Processes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

int main(int argc, char** argv)
{
    using namespace screen;
    if (argc < 3)
        die("usage: screen_bench PROGRAM FLOOR_APP [REPETITIONS [MEASUREMENT]]");
    const std::string only = argc > 4 ? argv[4] : "";
    const std::pair<const char*, void (*)(Bench&)> measurements[] = {
        {"start", measureStart},
        {"first", measureFirst},
        {"again", measureAgain},
        {"memory", measureMemory},
        {"calibration", measureCalibration},
    };
    if (!only.empty() && std::none_of(std::begin(measurements), std::end(measurements),
                                      [&](const auto& m) { return only == m.first; }))
        die("no measurement " + only + ": start, first, again, memory or calibration");
    char dirTemplate[] = "/tmp/screen-bench-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    const ScreenSize screen = screenFromEnvironment();
    Desk ours(dir + "/program", screen), theirs(dir + "/floor", screen);
    Bench b{argv[1], argv[2], dir, screen, argc > 3 ? std::max(2, std::atoi(argv[3])) : 20,
            ours,    theirs};
    std::printf("screens %s and %s, %s, %d repetitions\n", ours.display().c_str(),
                theirs.display().c_str(), screen.text().c_str(), b.reps);
    std::fflush(stdout);
    for (const auto& [name, run] : measurements)
        if (only.empty() || only == name) {
            run(b);
            std::fflush(stdout);
        }
    const std::string cleanup = "rm -rf '" + dir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
