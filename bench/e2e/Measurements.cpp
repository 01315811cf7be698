// SPDX-License-Identifier: GPL-3.0-or-later
#include "Measurements.h"

#include "Processes.h"
#include "Program.h"
#include "Timing.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

namespace screen {

namespace {

struct Series {
    std::vector<double> program, theirs, ratio;
    void add(double p, double f)
    {
        program.push_back(p);
        theirs.push_back(f);
        ratio.push_back(p / f);
    }
};

void report(const char* what, const Series& s, const char* unit = "ms")
{
    const bench::Spread p(s.program), f(s.theirs), r(s.ratio);
    std::printf(
        "%-40s program %7.1f %7.1f %7.1f %s   floor %7.1f %7.1f %7.1f   ratio %5.2f %5.2f %5.2f"
        "   (min median max, %zu pairs)\n",
        what, p.min, p.median, p.max, unit, f.min, f.median, f.max, r.min, r.median, r.max,
        s.ratio.size());
}

// Learns what an action changes, from a quiet screen to a quiet screen; or
// times it against what was learned, and lets the screen settle.
double measure(Desk& s, Change& c, bool learning, const std::function<void()>& action)
{
    const auto before = s.settled();
    if (learning) {
        action();
        c = learn(before, s.settled());
        return 0;
    }
    const double ms = timed(s.screen(), c, action);
    s.settled();
    return ms;
}

// The plot floor, or its memory floor, drawing at the program's ratio.
pid_t startFloor(const Bench& b, const std::string& mode)
{
    return spawn({b.floorApp, mode, std::to_string(kBarValue)}, b.theirs.display());
}

// The plot floor's AVANTI lies under a click at (200, 200) of its front window.
void pressFloorAvanti(Desk& s, const Rect& front)
{
    s.click(front.x + 200, front.y + 200);
}

void settleBoth(Bench& b)
{
    b.ours.settled();
    b.theirs.settled();
}

// Stops a program and its floor, and lets both screens settle.
void stopPair(Bench& b, pid_t program, pid_t floor)
{
    stop(program);
    stop(floor);
    settleBoth(b);
}

// A part of a frame as a PPM file, to look at.
void savePart(const std::string& file, const Frame& f, int stride, Rect r)
{
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << r.w << " " << r.h << "\n255\n";
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint32_t p = f[std::size_t(y) * stride + x];
            const char rgb[3] = {char(p >> 16), char(p >> 8 & 0xff), char(p & 0xff)};
            out.write(rgb, 3);
        }
}

// The program's pixels against the floor's over the plot windows' client
// areas, but for the program's buttons over it: the floor's one button lies
// under the first of them.
struct PlotPixels {
    long differ = 0, black = 0, coloured = 0;
};

PlotPixels comparePixels(const Frame& pa, int strideA, Rect a, const Frame& pb, int strideB, Rect b)
{
    auto under = [](int x, int y, At c) {
        return x >= px(c.left) && x < px(c.left + c.width) && y >= px(c.top) &&
               y < px(c.top + c.height);
    };
    PlotPixels n;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            if (under(x, y, kForm4Riprendi) || under(x, y, kForm4Cancella) ||
                under(x, y, kForm4Esci))
                continue;
            const uint32_t p = pa[std::size_t(a.y + y) * strideA + a.x + x];
            const uint32_t f = pb[std::size_t(b.y + y) * strideB + b.x + x];
            n.differ += p != f;
            n.black += p == 0;
            n.coloured += p != 0 && p != 0xefefef; // not black, not the background
        }
    return n;
}

// Fails the benchmark unless the plot floor shows the program's figure.
void comparePlots(Bench& bench, const char* what)
{
    Desk &ours = bench.ours, &theirs = bench.theirs;
    // The server draws the pointer into its framebuffer: the same place on
    // both, in a corner.
    ours.moveTo(ours.width() - 1, ours.height() - 1);
    theirs.moveTo(theirs.width() - 1, theirs.height() - 1);
    settleBoth(bench);
    const Rect a = ours.window("Form4"), b = theirs.window("FloorPlot");
    if (a.w != b.w || a.h != b.h)
        die("the plot windows differ in size: " + std::to_string(a.w) + "x" + std::to_string(a.h) +
            " and " + std::to_string(b.w) + "x" + std::to_string(b.h));
    const Frame pa = ours.screen().frame(), pb = theirs.screen().frame();
    const PlotPixels n = comparePixels(pa, ours.width(), a, pb, theirs.width(), b);
    if (n.differ > 0 || n.black == 0 || n.coloured == 0) {
        savePart(bench.dir + "/program.ppm", pa, ours.width(), a);
        savePart(bench.dir + "/floor.ppm", pb, theirs.width(), b);
        die("the plot floor's figure is not the program's: " + std::to_string(n.differ) +
            " pixels differ, the program shows " + std::to_string(n.black) + " black and " +
            std::to_string(n.coloured) + " coloured; both in " + bench.dir);
    }
    std::printf(
        "plot floor: pixel-identical to the program's %s (%dx%d, %ld black, %ld coloured)\n", what,
        a.w, a.h, n.black, n.coloured);
}

} // namespace

void measureStart(Bench& b)
{
    Change ours, theirs;
    Series start;
    for (int r = 0; r <= b.reps; ++r) {
        pid_t p = -1, f = -1;
        const double pm =
            measure(b.ours, ours, r == 0, [&] { p = spawn({b.program}, b.ours.display()); });
        stop(p);
        const double fm = measure(b.theirs, theirs, r == 0, [&] {
            f = spawn({b.floorApp, "start"}, b.theirs.display());
        });
        stop(f);
        if (r > 0)
            start.add(pm, fm);
    }
    settleBoth(b);
    report("start -> Form1 painted", start);
}

void measureFirst(Bench& b)
{
    Change ours, theirs;
    Series first;
    for (int r = 0; r <= b.reps; ++r) {
        const pid_t p = programToParameters(b.ours, b.program);
        const Rect form3 = b.ours.window("Form3");
        const double pm =
            measure(b.ours, ours, r == 0, [&] { press(b.ours, form3, kForm3Avanti); });
        const pid_t f = startFloor(b, "plot");
        const Rect front = b.theirs.waitWindow("FloorFront");
        const double fm =
            measure(b.theirs, theirs, r == 0, [&] { pressFloorAvanti(b.theirs, front); });
        if (r == 0)
            comparePlots(b, "figure");
        else
            first.add(pm, fm);
        stopPair(b, p, f);
    }
    report("first AVANTI -> figure on screen", first);
}

void measureAgain(Bench& b)
{
    // Learned on one run, timed on a second that repeats it exactly.
    std::vector<Change> ours(std::size_t(b.reps)), theirs(std::size_t(b.reps));
    Series again;
    for (int pass = 0; pass < 2; ++pass) {
        const pid_t p = programToPlot(b.ours, b.program);
        const pid_t f = startFloor(b, "plot");
        const Rect front = b.theirs.waitWindow("FloorFront");
        b.theirs.settled();
        pressFloorAvanti(b.theirs, front);
        b.theirs.waitSettled("FloorPlot");
        for (std::size_t r = 0; r < ours.size(); ++r) {
            press(b.ours, b.ours.window("Form4"), kForm4Riprendi);
            press(b.theirs, b.theirs.window("FloorPlot"), kForm4Riprendi);
            const Rect form3 = b.ours.window("Form3");
            const double pm =
                measure(b.ours, ours[r], pass == 0, [&] { press(b.ours, form3, kForm3Avanti); });
            const double fm =
                measure(b.theirs, theirs[r], pass == 0, [&] { pressFloorAvanti(b.theirs, front); });
            if (pass == 1)
                again.add(pm, fm);
        }
        // The pointer moves for this: after the last learned figure only.
        if (pass == 0)
            comparePlots(b, "figures drawn over each other");
        stopPair(b, p, f);
    }
    report("AVANTI (Form4 open) -> figure on screen", again);
}

void measureMemory(Bench& b)
{
    // Where it goes: resident, private and shared (the X server's copies of
    // the windows' pixels are shared memory), as the windows come.
    std::string stages;
    auto reached = [&](pid_t pid, const char* where) {
        char text[96];
        std::snprintf(text, sizeof text, "  %s %.1f (%.1f + %.1f)", where,
                      statusKiB(pid, "VmRSS") / 1024.0, statusKiB(pid, "RssAnon") / 1024.0,
                      statusKiB(pid, "RssShmem") / 1024.0);
        stages += text;
    };
    const pid_t p = programToPlot(b.ours, b.program, reached);
    reached(p, "figure 1");
    for (int figures = 1; figures < 10; ++figures) {
        press(b.ours, b.ours.window("Form4"), kForm4Riprendi);
        b.ours.waitSettled("Form3");
        press(b.ours, b.ours.window("Form3"), kForm3Avanti);
        b.ours.settled();
    }
    reached(p, "figure 10");
    const long programPeak = statusKiB(p, "VmHWM");
    const pid_t f = startFloor(b, "memory");
    b.theirs.waitSettled("FloorMemory");
    const long floorPeak = statusKiB(f, "VmHWM");
    stopPair(b, p, f);
    if (programPeak <= 0 || floorPeak <= 0)
        die("no peak memory read");
    std::printf("%-40s program %7.1f MB   floor (one window, one image) %7.1f MB   ratio %5.2f\n",
                "peak memory (VmHWM) after ten figures", programPeak / 1024.0, floorPeak / 1024.0,
                double(programPeak) / double(floorPeak));
    std::printf("  the program resident, MB (private + shared):%s\n", stages.c_str());
}

// Against two floors: the dots alone, and the dots with the scroll bar and
// the text field that show the new value, as the program's do.
void measureCalibration(Bench& b)
{
    Desk same(b.dir + "/floor-controls", b.screen);
    // The bar runs from 1 to 30: a key past its end changes nothing.
    const std::size_t n = std::size_t(std::min(b.reps, 29));
    std::vector<Change> ours(n), theirs(n), alike(n);
    Series step, stepSame;
    for (int pass = 0; pass < 2; ++pass) {
        const pid_t p = spawn({b.program}, b.ours.display());
        press(b.ours, b.ours.waitWindow("Form1"), kForm1Avanti);
        b.ours.waitWindow("Form2");
        const pid_t f = spawn({b.floorApp, "calib"}, b.theirs.display());
        b.theirs.waitWindow("FloorCalib");
        const pid_t g = spawn({b.floorApp, "calib", "controls"}, same.display());
        same.waitWindow("FloorCalib");
        for (std::size_t r = 0; r < n; ++r) {
            const bool learning = pass == 0;
            const double pm = measure(b.ours, ours[r], learning, [&] { b.ours.key(XK_Right); });
            const double fm =
                measure(b.theirs, theirs[r], learning, [&] { b.theirs.key(XK_Right); });
            const double gm = measure(same, alike[r], learning, [&] { same.key(XK_Right); });
            if (!learning) {
                step.add(pm, fm);
                stepSame.add(pm, gm);
            }
        }
        stop(g);
        stopPair(b, p, f);
        same.settled();
    }
    report("calibration step -> new pixels", step);
    report("  the floor with scroll bar and field", stepSame);
}

} // namespace screen
