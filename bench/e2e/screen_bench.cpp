// SPDX-License-Identifier: GPL-3.0-or-later
// What the user waits for, measured on the screen: the time from a click or a
// key to the last pixel of its result in the X server's framebuffer, for the
// program and for a floor program (floor_app) doing the least that Qt can do
// for the same, side by side on two private X servers with openbox. Each
// ratio is taken over a neighbouring pair of samples, program then floor.
//
//   screen_bench PROGRAM FLOOR_APP [REPETITIONS [MEASUREMENTS]]
//
// MEASUREMENTS are some of start, first, again, memory and calibration,
// with commas between them; all without it. The screens are 1920x1080 unless CILINDRO_BENCH_SCREEN says otherwise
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
#include <vector>

int main(int argc, char** argv)
{
    using namespace screen;
    if (argc < 3)
        die("usage: screen_bench PROGRAM FLOOR_APP [REPETITIONS [MEASUREMENTS]]");
    std::vector<std::string> only;
    if (argc > 4)
        for (std::string rest = argv[4]; !rest.empty();) {
            const std::size_t comma = rest.find(',');
            only.push_back(rest.substr(0, comma));
            rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
        }
    auto wanted = [&](const std::string& name) {
        return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
    };
    const std::pair<const char*, void (*)(Bench&)> measurements[] = {
        {"start", measureStart},
        {"first", measureFirst},
        {"again", measureAgain},
        {"memory", measureMemory},
        {"calibration", measureCalibration},
    };
    for (const std::string& name : only)
        if (std::none_of(std::begin(measurements), std::end(measurements),
                         [&](const auto& m) { return name == m.first; }))
            die("no measurement " + name + ": start, first, again, memory or calibration");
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
        if (wanted(name)) {
            run(b);
            std::fflush(stdout);
        }
    const std::string cleanup = "rm -rf '" + dir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
