// SPDX-License-Identifier: GPL-3.0-or-later
#include "Measurements.h"

#include "Processes.h"
#include "Program.h"
#include "Timing.h"

#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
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

// What a row says of its floor and its goal.
struct Row {
    const char* what;
    // How the floor's pixels were checked against the program's.
    std::string same;
    // The pixels each side's learned change watches, summed over the
    // learned runs.
    std::size_t programPixels = 0, floorPixels = 0;
    // The median ratio's goal, if the row has one.
    double goal = 0;
};

// Whether the floor is slower than the program at its best: how many of the
// program's runs beat the floor's best one. A floor as fast as the program
// loses its best to some by chance (to one or more in half the rows): with
// n pairs, the chance that k or more of the program's runs beat all of the
// floor's is C(n, k) / C(2n, k). The floor is slower only where that chance
// is 1 % or less.
std::string floorVerdict(const Series& s)
{
    const double best = *std::min_element(s.theirs.begin(), s.theirs.end());
    const auto k = std::size_t(
        std::count_if(s.program.begin(), s.program.end(), [&](double p) { return p < best; }));
    const std::size_t n = s.program.size();
    double chance = 1;
    for (std::size_t i = 0; i < k; ++i)
        chance *= double(n - i) / double(2 * n - i);
    char text[160];
    if (k == 0)
        std::snprintf(text, sizeof text, "floor min <= program min");
    else
        std::snprintf(text, sizeof text,
                      "%s: its best beaten by %zu of the program's %zu runs (%.2g by chance%s)",
                      chance <= 0.01 ? "FLOOR SLOWER THAN PROGRAM" : "floor not slower", k, n,
                      chance, chance <= 0.01 ? "" : ", slower at 0.01 or less");
    return text;
}

void report(const Row& row, const Series& s, const char* unit = "ms")
{
    const bench::Spread p(s.program), f(s.theirs), r(s.ratio);
    std::printf(
        "%-40s program %7.1f %7.1f %7.1f %s   floor %7.1f %7.1f %7.1f   ratio %5.2f %5.2f %5.2f"
        "   (min median max, %zu pairs)\n",
        row.what, p.min, p.median, p.max, unit, f.min, f.median, f.max, r.min, r.median, r.max,
        s.ratio.size());
    std::printf("  %s; %s", row.same.c_str(), floorVerdict(s).c_str());
    if (row.programPixels)
        std::printf("; watched px: program %zu, floor %zu", row.programPixels, row.floorPixels);
    if (row.goal > 0)
        std::printf("; goal <= %.1fx: %s", row.goal, r.median <= row.goal ? "met" : "NOT MET");
    std::printf("\n");
}

// The screen once it has stopped changing for good: a settled screen, then
// one that stays so for a longer quiet time, until the two agree. On a big
// screen a window can sit unchanged for longer than the usual quiet time
// before its content comes, so the longer time grows with the screen. The
// last such screen of each desk is kept: before an action, a screen that
// still shows it needs no second wait (after one, it may not have begun).
Frame finalScreen(Desk& s, bool beforeAction = false)
{
    static std::map<const Desk*, Frame> last;
    Frame& kept = last[&s];
    if (beforeAction && !kept.empty() && s.screen().shows(kept))
        return kept;
    const double screens = double(s.width()) * s.height() / (1920.0 * 1080.0);
    const int longQuiet = int(std::clamp(500.0 * screens, 500.0, 2000.0));
    Frame f = s.settled();
    for (int i = 0; i < 20; ++i) {
        Frame later = s.screen().settled(longQuiet);
        if (later == f)
            return kept = f;
        f = std::move(later);
    }
    die("the screen never stopped changing");
}

// Learns what an action changes, from a screen that has stopped changing to
// the next one, once `arrived` says that what the action brings is there;
// `after` keeps that screen. Or times the action against what was learned,
// and lets the screen settle.
double measure(Desk& s, Change& c, bool learning, const std::function<void()>& action,
               const std::function<void()>& arrived = {}, Frame* after = nullptr)
{
    if (learning) {
        const Frame before = finalScreen(s, true);
        action();
        if (arrived)
            arrived();
        Frame now = finalScreen(s);
        c = learn(before, now);
        if (c.pixels.empty())
            die("an action changed nothing on the screen");
        if (after)
            *after = std::move(now);
        return 0;
    }
    s.settled();
    const double ms = timed(s.screen(), c, action);
    s.settled();
    return ms;
}

// Waits for a window to have its final size: that of a maximized window
// seen before on the same screen.
void waitSized(Desk& s, const std::string& title, const Rect& like)
{
    for (int i = 0; i < 1000; ++i) {
        const Rect r = s.window(title);
        if (r.w == like.w && r.h == like.h)
            return;
        bench::pause(10);
    }
    die("the window " + title + " never had its final size");
}

// The plot floor, or its memory floor, drawing at the program's ratio, with
// the files and figures that follow.
pid_t startFloor(const Bench& b, const std::string& mode, const std::vector<std::string>& more)
{
    std::vector<std::string> args{b.floorApp, mode, std::to_string(kBarValue)};
    args.insert(args.end(), more.begin(), more.end());
    return spawn(args, b.theirs.display());
}

// The pointer out of a window's client area, on its title bar, share
// quarters across: the server draws it into the framebuffer. Returns its
// column in the client area.
int pointerAside(Desk& s, const Rect& w, int share = 2)
{
    const int x = w.w * share / 4;
    s.moveTo(w.x + x, std::max(0, w.y - 20));
    return x;
}

// A window's client area cut from a frame.
Frame cut(const Frame& f, int stride, const Rect& w)
{
    Frame part;
    for (int y = w.y; y < w.y + w.h; ++y)
        part.insert(part.end(), f.begin() + std::ptrdiff_t(y) * stride + w.x,
                    f.begin() + std::ptrdiff_t(y) * stride + w.x + w.w);
    return part;
}

// A window's client area on the final screen, the pointer aside. The
// pointer is drawn from its place down and right, and on a large screen it
// is taller than the title bar: the area is taken with the pointer at two
// places, and where the two differ, each pixel comes from the take whose
// pointer was the farther. A difference far from both pointers is a screen
// that changed.
Frame clientArea(Desk& s, const Rect& w)
{
    constexpr int kReach = 64; // past the largest pointer a server draws
    Frame shots[2];
    int pointerX[2];
    for (int i = 0; i < 2; ++i) {
        pointerX[i] = pointerAside(s, w, 1 + 2 * i);
        shots[i] = cut(finalScreen(s), s.width(), w);
    }
    for (int y = 0; y < w.h; ++y)
        for (int x = 0; x < w.w; ++x) {
            const std::size_t i = std::size_t(y) * w.w + x;
            if (shots[0][i] == shots[1][i])
                continue;
            const int d0 = std::abs(x - pointerX[0]), d1 = std::abs(x - pointerX[1]);
            if (y >= kReach || std::min(d0, d1) >= kReach)
                die("the screen changed while the pointer moved aside");
            if (d0 < d1)
                shots[0][i] = shots[1][i];
        }
    pointerAside(s, w);
    return shots[0];
}

// The plot floor's AVANTI lies where the program's parameter window has it.
void pressFloorAvanti(Desk& s, const Rect& front)
{
    press(s, front, kForm3Avanti);
}

// AVANTI of the window w, measured as `measure` does, from its release: the
// button is held down before, since a person's click lasts some 100 ms and
// what the press paints is on the screen before the release, so the user
// does not wait for it. The plot floor's lies at the same place.
double measureAvanti(Desk& s, Change& c, bool learning, const Rect& w,
                     const std::function<void()>& arrived, Frame* after)
{
    hold(s, w, kForm3Avanti);
    return measure(
        s, c, learning, [&] { s.release(); }, arrived, after);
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

// A window of the program as it shows it, the pointer aside, kept in a file
// for a floor to show: the parameter window for the plot floor's first
// window (from the same screen, the floor's figure then changes the same
// pixels as the program's does), the others for their pictures.
std::string keepWindow(Bench& b, const char* title, Frame& kept)
{
    const Rect w = b.ours.window(title);
    kept = clientArea(b.ours, w);
    const std::string file = b.dir + "/" + title + ".ppm";
    savePart(file, kept, w.w, Rect{0, 0, w.w, w.h});
    return file;
}

std::string keepFront(Bench& b, Frame& kept)
{
    return keepWindow(b, "Form3", kept);
}

// The box round the plot window's buttons as the program shows them, in a
// file for the floor's pictures of them.
std::string keepButtons(Bench& b)
{
    const Rect w = b.ours.window("Form4");
    const Frame shown = clientArea(b.ours, w);
    const At first = kForm4Riprendi, right = kForm4Cancella, low = kForm4Esci;
    const Rect box{px(first.left), px(first.top), px(right.left + right.width) - px(first.left),
                   px(low.top + low.height) - px(first.top)};
    const std::string file = b.dir + "/buttons.ppm";
    savePart(file, shown, w.w, box);
    return file;
}

// What a row says once checkFront has passed.
constexpr const char* kFrontSame =
    "floor's first window pixel-identical to the program's parameter window; ";

// Whether a pixel of the plot window lies under one of its buttons.
bool underButtons(int x, int y)
{
    auto under = [&](At c) {
        return x >= px(c.left) && x < px(c.left + c.width) && y >= px(c.top) &&
               y < px(c.top + c.height);
    };
    return under(kForm4Riprendi) || under(kForm4Cancella) || under(kForm4Esci);
}

// Fails the benchmark unless the floor's window of that title shows what
// was kept (but under the plot window's buttons, if asked), and leaves its
// pointer aside.
void checkShown(Desk& s, const char* title, const Frame& kept, bool butButtons = false)
{
    const Rect w = s.window(title);
    const Frame shown = clientArea(s, w);
    if (shown.size() != kept.size())
        die(std::string("the floor's window ") + title + " is not the size of the program's");
    long differ = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        differ += shown[i] != kept[i] && !(butButtons && underButtons(int(i % std::size_t(w.w)),
                                                                      int(i / std::size_t(w.w))));
    if (differ > 0)
        die(std::string("the floor's window ") + title +
            " is not the program's: " + std::to_string(differ) + " pixels differ");
}

void checkFront(Bench& b, const Frame& kept)
{
    checkShown(b.theirs, "FloorFront", kept);
}

// The program's pixels against the floor's over the plot windows' client
// areas.
struct PlotPixels {
    long differ = 0, black = 0, coloured = 0;
};

PlotPixels comparePixels(const Frame& pa, int strideA, Rect a, const Frame& pb, int strideB, Rect b)
{
    PlotPixels n;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const uint32_t p = pa[std::size_t(a.y + y) * strideA + a.x + x];
            const uint32_t f = pb[std::size_t(b.y + y) * strideB + b.x + x];
            n.differ += p != f;
            n.black += p == 0;
            n.coloured += p != 0 && p != 0xefefef; // not black, not the background
        }
    return n;
}

// Fails the benchmark unless the plot floor's frame shows the program's
// figure.
PlotPixels comparePlotFrames(Bench& bench, const Frame& pa, const Frame& pb, const char* what)
{
    Desk &ours = bench.ours, &theirs = bench.theirs;
    const Rect a = ours.window("Form4"), b = theirs.window("FloorPlot");
    if (a.w != b.w || a.h != b.h)
        die("the plot windows differ in size: " + std::to_string(a.w) + "x" + std::to_string(a.h) +
            " and " + std::to_string(b.w) + "x" + std::to_string(b.h));
    const PlotPixels n = comparePixels(pa, ours.width(), a, pb, theirs.width(), b);
    if (n.differ > 0 || n.black == 0 || n.coloured == 0) {
        savePart(bench.dir + "/program.ppm", pa, ours.width(), a);
        savePart(bench.dir + "/floor.ppm", pb, theirs.width(), b);
        die(std::string(what) +
            ": the plot floor's figure is not the program's: " + std::to_string(n.differ) +
            " pixels differ, the program shows " + std::to_string(n.black) + " black and " +
            std::to_string(n.coloured) + " coloured; both in " + bench.dir);
    }
    return n;
}

// The same on the screens as they are, the pointers out of the way.
void comparePlots(Bench& bench, const char* what)
{
    Desk &ours = bench.ours, &theirs = bench.theirs;
    // The server draws the pointer into its framebuffer: the same place on
    // both, in a corner.
    ours.moveTo(ours.width() - 1, ours.height() - 1);
    theirs.moveTo(theirs.width() - 1, theirs.height() - 1);
    settleBoth(bench);
    const Rect a = ours.window("Form4");
    const PlotPixels n =
        comparePlotFrames(bench, ours.screen().frame(), theirs.screen().frame(), what);
    std::printf(
        "plot floor: pixel-identical to the program's %s (%dx%d, %ld black, %ld coloured)\n", what,
        a.w, a.h, n.black, n.coloured);
}

} // namespace

void measureStart(Bench& b)
{
    Change ours, theirs;
    Series start;
    Row row{"start -> Form1 painted",
            "floor pixel-identical to the program's learned window (an image of it)"};
    // Out of the windows' way, where the server draws it on both screens.
    for (Desk* s : {&b.ours, &b.theirs})
        s->moveTo(s->width() - 1, s->height() - 1);
    Frame kept;
    std::string file;
    for (int r = 0; r <= b.reps; ++r) {
        pid_t p = -1, f = -1;
        Frame pa, pb;
        const double pm = measure(
            b.ours, ours, r == 0, [&] { p = spawn({b.program}, b.ours.display()); },
            [&] { b.ours.waitWindow("Form1"); }, &pa);
        if (r == 0) {
            const Rect w = b.ours.window("Form1");
            kept = cut(pa, b.ours.width(), w);
            file = b.dir + "/Form1.ppm";
            savePart(file, pa, b.ours.width(), w);
        }
        stop(p);
        const double fm = measure(
            b.theirs, theirs, r == 0,
            [&] {
                f = spawn({b.floorApp, "start", file}, b.theirs.display());
            },
            [&] { b.theirs.waitWindow("FloorStart"); }, &pb);
        if (r == 0 && cut(pb, b.theirs.width(), b.theirs.window("FloorStart")) != kept)
            die("the start floor's window is not the program's title window");
        stop(f);
        if (r > 0)
            start.add(pm, fm);
    }
    settleBoth(b);
    row.programPixels = ours.pixels.size();
    row.floorPixels = theirs.pixels.size();
    report(row, start);
}

void measureFirst(Bench& b)
{
    Change ours, theirs;
    Series first;
    Row row{"first AVANTI -> figure on screen", ""};
    Frame front;
    std::string frontFile, buttonsFile;
    for (int r = 0; r <= b.reps; ++r) {
        const pid_t p = programToParameters(b.ours, b.program);
        const Rect form3 = b.ours.window("Form3");
        if (r == 0)
            frontFile = keepFront(b, front);
        else
            pointerAside(b.ours, form3);
        Frame pa, pb;
        const double pm = measureAvanti(
            b.ours, ours, r == 0, form3, [&] { waitSized(b.ours, "Form4", form3); }, &pa);
        if (r == 0) { // the floor's buttons are the program's, as it shows them
            buttonsFile = keepButtons(b);
        }
        const pid_t f = startFloor(b, "plot", {frontFile, buttonsFile});
        const Rect floorFront = b.theirs.waitWindow("FloorFront");
        waitSized(b.theirs, "FloorFront", form3);
        if (r == 0)
            checkFront(b, front);
        else
            pointerAside(b.theirs, b.theirs.window("FloorFront"));
        const double fm = measureAvanti(
            b.theirs, theirs, r == 0, floorFront,
            [&] { waitSized(b.theirs, "FloorPlot", floorFront); }, &pb);
        if (r == 0) {
            // What was learned is the figure on both, pointer and all.
            const PlotPixels n = comparePlotFrames(b, pa, pb, "the learned first figure");
            row.same = std::string(kFrontSame) +
                       "floor pixel-identical to the program's learned screen (" +
                       std::to_string(n.black) + " black, " + std::to_string(n.coloured) +
                       " coloured px)";
            comparePlots(b, "figure");
        } else {
            first.add(pm, fm);
        }
        stopPair(b, p, f);
    }
    row.programPixels = ours.pixels.size();
    row.floorPixels = theirs.pixels.size();
    report(row, first);
}

void measureAgain(Bench& b)
{
    // Learned on one run, timed on a second that repeats it exactly.
    std::vector<Change> ours(std::size_t(b.reps)), theirs(std::size_t(b.reps));
    Series again;
    Row row{"AVANTI (Form4 open) -> figure on screen", "", 0, 0, 1.1};
    std::string buttonsFile;
    for (int pass = 0; pass < 2; ++pass) {
        const pid_t p = programToPlot(b.ours, b.program);
        const Rect form4 = b.ours.window("Form4");
        // Both are brought back to the first window before each AVANTI: the
        // program's as RIPRENDI leaves it is what the floor's shows. Twice
        // before the timing: the plot window that the timed AVANTIs bring
        // back has RIPRENDI clicked, and the floor's buttons are the
        // program's as it shows them then.
        press(b.ours, form4, kForm4Riprendi);
        b.ours.waitSettled("Form3");
        press(b.ours, b.ours.window("Form3"), kForm3Avanti);
        b.ours.waitSettled("Form4");
        if (pass == 0) {
            buttonsFile = keepButtons(b);
        }
        press(b.ours, form4, kForm4Riprendi);
        b.ours.waitSettled("Form3");
        Frame kept;
        const pid_t f = startFloor(b, "plot", {keepFront(b, kept), buttonsFile});
        const Rect front = b.theirs.waitWindow("FloorFront");
        waitSized(b.theirs, "FloorFront", form4);
        finalScreen(b.theirs);
        for (int figure = 0; figure < 2; ++figure) {
            pressFloorAvanti(b.theirs, front);
            waitSized(b.theirs, "FloorPlot", form4);
            finalScreen(b.theirs);
            press(b.theirs, b.theirs.window("FloorPlot"), kForm4Riprendi);
            b.theirs.waitSettled("FloorFront");
        }
        checkFront(b, kept);
        PlotPixels least{0, -1, -1};
        for (std::size_t r = 0; r < ours.size(); ++r) {
            if (r > 0) {
                press(b.ours, b.ours.window("Form4"), kForm4Riprendi);
                press(b.theirs, b.theirs.window("FloorPlot"), kForm4Riprendi);
            }
            const Rect form3 = b.ours.window("Form3");
            pointerAside(b.ours, form3);
            pointerAside(b.theirs, b.theirs.window("FloorFront"));
            Frame pa, pb;
            const double pm = measureAvanti(
                b.ours, ours[r], pass == 0, form3, [&] { b.ours.waitWindow("Form4"); }, &pa);
            const double fm = measureAvanti(
                b.theirs, theirs[r], pass == 0, front, [&] { b.theirs.waitWindow("FloorPlot"); },
                &pb);
            if (pass == 0) {
                const PlotPixels n = comparePlotFrames(b, pa, pb, "a learned figure");
                if (least.black < 0 || n.black < least.black)
                    least = n;
                row.programPixels += ours[r].pixels.size();
                row.floorPixels += theirs[r].pixels.size();
            } else {
                again.add(pm, fm);
            }
        }
        if (pass == 0) {
            row.same = std::string(kFrontSame) + "floor pixel-identical to the program's " +
                       std::to_string(ours.size()) + " learned screens (at least " +
                       std::to_string(least.black) + " black, " + std::to_string(least.coloured) +
                       " coloured px)";
            // The pointer moves for this: after the last learned figure only.
            comparePlots(b, "figures drawn over each other");
        }
        stopPair(b, p, f);
    }
    report(row, again);
}

namespace {

struct Peaks {
    long program, floor;
    std::string stages;
};

// One run: the program's peak after ten figures, the floor's after its one.
Peaks memoryRun(Bench& b)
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
    const Frame shown = clientArea(b.ours, b.ours.window("Form4"));
    const pid_t f = startFloor(b, "memory", {"10"});
    b.theirs.waitWindow("FloorMemory");
    waitSized(b.theirs, "FloorMemory", b.ours.window("Form4"));
    finalScreen(b.theirs);
    const long floorPeak = statusKiB(f, "VmHWM");
    checkShown(b.theirs, "FloorMemory", shown, true);
    stopPair(b, p, f);
    if (programPeak <= 0 || floorPeak <= 0)
        die("no peak memory read");
    return {programPeak, floorPeak, stages};
}

} // namespace

void measureMemory(Bench& b)
{
    constexpr int kRuns = 3;
    constexpr double kGoal = 1.2;
    std::vector<double> program, floor, ratio;
    std::string stages;
    for (int r = 0; r < kRuns; ++r) {
        const Peaks peaks = memoryRun(b);
        program.push_back(peaks.program / 1024.0);
        floor.push_back(peaks.floor / 1024.0);
        ratio.push_back(double(peaks.program) / double(peaks.floor));
        stages = peaks.stages;
    }
    const bench::Spread p(program), f(floor), q(ratio);
    std::printf("%-40s program %7.1f %7.1f %7.1f MB   floor %7.1f %7.1f %7.1f   ratio %5.2f %5.2f "
                "%5.2f   (min median max, %d runs)\n",
                "peak memory (VmHWM) after ten figures", p.min, p.median, p.max, f.min, f.median,
                f.max, q.min, q.median, q.max, kRuns);
    std::printf(
        "  floor: one maximized window, one RGB32 image of its size and buttons of its own, "
        "pixel-identical to the program's plot window but under the buttons; %s; "
        "goal <= %.1fx: %s\n",
        f.min <= p.min ? "floor min <= program min" : "FLOOR LARGER THAN PROGRAM", kGoal,
        q.median <= kGoal ? "met" : "NOT MET");
    std::printf("  the program resident, MB (private + shared), last run:%s\n", stages.c_str());
}

namespace {

// The program at its calibration window, the pointer aside.
pid_t programToCalibration(Bench& b)
{
    const pid_t p = spawn({b.program}, b.ours.display());
    press(b.ours, b.ours.waitWindow("Form1"), kForm1Avanti);
    pointerAside(b.ours, b.ours.waitWindow("Form2"));
    b.ours.settled();
    return p;
}

// The pixels a change sets in a window, from its client area's corner:
// what the floor is given, and what its own changes must be.
std::vector<std::array<uint32_t, 3>> inWindow(const Change& c, const Desk& s, const Rect& w)
{
    std::vector<std::array<uint32_t, 3>> pixels;
    for (const auto& [index, value] : c.pixels) {
        const int x = int(index % uint32_t(s.width())) - w.x,
                  y = int(index / uint32_t(s.width())) - w.y;
        if (x < 0 || y < 0 || x >= w.w || y >= w.h)
            die("a calibration step changed pixels outside its window");
        pixels.push_back({uint32_t(x), uint32_t(y), value});
    }
    return pixels;
}

// The program's steps, for the floor to replay.
std::string saveSteps(Bench& b, const std::vector<Change>& steps, const Rect& w)
{
    const std::string file = b.dir + "/steps";
    std::ofstream out(file, std::ios::binary);
    for (const Change& c : steps) {
        const auto pixels = inWindow(c, b.ours, w);
        const auto n = uint32_t(pixels.size());
        out.write(reinterpret_cast<const char*>(&n), sizeof n);
        out.write(reinterpret_cast<const char*>(pixels.data()),
                  std::streamsize(pixels.size() * sizeof pixels[0]));
    }
    return file;
}

} // namespace

// Against a floor that shows the program's window, then writes the pixels
// of each of the program's steps, learned on a run before: the least that
// shows them.
void measureCalibration(Bench& b)
{
    // The bar runs from 1 to 30: a key past its end changes nothing.
    const std::size_t n = std::size_t(std::min(b.reps, 29));
    std::vector<Change> ours(n), theirs(n);
    Series step;
    Row row{"calibration step -> new pixels", ""};
    auto right = [](Desk& s) { return [&s] { s.key(XK_Right); }; };
    auto startReplay = [&](const std::string& front, const std::string& steps, const Rect& like) {
        const pid_t f = spawn({b.floorApp, "calib", front, steps}, b.theirs.display());
        b.theirs.waitWindow("FloorCalib");
        waitSized(b.theirs, "FloorCalib", like);
        pointerAside(b.theirs, b.theirs.window("FloorCalib"));
        b.theirs.settled();
        return f;
    };
    // Learned: the program's steps, then the floor's replay of them.
    pid_t p = programToCalibration(b);
    const Rect w = b.ours.window("Form2");
    Frame kept;
    const std::string front = keepWindow(b, "Form2", kept);
    for (Change& c : ours)
        measure(b.ours, c, true, right(b.ours));
    stop(p);
    const std::string steps = saveSteps(b, ours, w);
    pid_t f = startReplay(front, steps, w);
    checkShown(b.theirs, "FloorCalib", kept);
    const Rect wf = b.theirs.window("FloorCalib");
    for (std::size_t r = 0; r < n; ++r) {
        measure(b.theirs, theirs[r], true, right(b.theirs));
        if (inWindow(theirs[r], b.theirs, wf) != inWindow(ours[r], b.ours, w))
            die("the calibration floor's step " + std::to_string(r + 1) +
                " does not change the program's pixels");
        row.programPixels += ours[r].pixels.size();
        row.floorPixels += theirs[r].pixels.size();
    }
    stop(f);
    row.same = "floor pixel-identical to the program's window and its " + std::to_string(n) +
               " learned steps (it replays them)";
    // Timed.
    p = programToCalibration(b);
    f = startReplay(front, steps, w);
    for (std::size_t r = 0; r < n; ++r) {
        const double pm = measure(b.ours, ours[r], false, right(b.ours));
        const double fm = measure(b.theirs, theirs[r], false, right(b.theirs));
        step.add(pm, fm);
    }
    stopPair(b, p, f);
    report(row, step);
}

} // namespace screen
