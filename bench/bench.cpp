// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing times of the plot and the calibration on a 1920 x 1080 kept image,
// each against a floor: the same pixels worked out in the tightest code we
// can write (PlotFloor.h, CalibrationFloor.h), checked identical to the
// program's image after each row's timing. The images are made before the
// timing, but where the row is a first figure, which makes its image on both
// sides. One row draws from memory, as the screen does after a pause, and
// one paints what a figure changed into a window's buffer. Then how much of
// the window each drawing asks to repaint for the pixels it changed.
#include "Calibration.h"
#include "CalibrationFloor.h"
#include "IndexedRow.h"
#include "Plot.h"
#include "PlotFloor.h"
#include "Surface.h"
#include "Timing.h"

#include <QGuiApplication>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace {

using bench::Spread;
const QSize kSize(1920, 1080);
constexpr int kRuns = 200;

double micros(const std::function<void()>& work)
{
    const auto t0 = bench::Clock::now();
    work();
    return bench::usSince(t0);
}

void printHeader()
{
    std::printf("%-46s %25s  %25s\n", "", "program, us", "floor, us");
    std::printf("%-46s %7s %8s %8s  %7s %8s %8s   %5s\n", "", "min", "median", "max", "min",
                "median", "max", "ratio");
}

// Whether every floor drew the program's pixels and was timed.
bool allSame = true;

// The ratio is of the medians. A floor is a floor only if it draws the
// program's pixels and is at most as slow as the program at its best: a
// ratio below 1 is then no win but a floor that does more, and it says so.
void report(const char* what, const Spread& program, const Spread& floor, bool same)
{
    std::printf(
        "%-46s %7.1f %8.1f %8.1f  %7.1f %8.1f %8.1f   %5.2f   %s, %s\n", what, program.min,
        program.median, program.max, floor.min, floor.median, floor.max,
        program.median / floor.median, same ? "floor pixel-identical" : "FLOOR'S PIXELS DIFFER",
        floor.min <= program.min ? "floor min <= program min" : "FLOOR SLOWER THAN PROGRAM");
    allSame = allSame && same;
}

// A byte a pixel, as the program keeps its drawing: the background at 0.
QImage blank()
{
    QImage image(kSize, QImage::Format_Indexed8);
    image.setColorTable(floors::colourTable(qRgb(255, 255, 255)));
    image.fill(0);
    return image;
}

// Two images' pixels by their values, whatever their formats: the
// program's image need not be RGB32.
bool samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    const QImage ra = a.convertToFormat(QImage::Format_RGB32),
                 rb = b.convertToFormat(QImage::Format_RGB32);
    for (int y = 0, w = ra.width(); y < ra.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(ra.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(rb.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if ((p[x] ^ q[x]) & 0xffffff)
                return false;
    }
    return true;
}

bool same(const char* what, const QImage& floor, const forms::Surface& program)
{
    if (samePixels(floor, program.image()))
        return true;
    std::printf("%s: the floor does not draw the program's image\n", what);
    return false;
}

// --- plot -------------------------------------------------------------------

constexpr double kPlotIncr = 0.5625;

struct PlotRun {
    forms::Surface surface{kSize};
    Plot plot;
    std::int16_t colour = 0;
    // As the runtime runs it: the handler, then what it changed taken to
    // be repainted.
    void activate()
    {
        handler();
        surface.takeDrawn();
    }
    void handler()
    {
        plot.activate(surface, kPlotIncr, floor_plot::kStart, colour, Figure::Ellipse);
    }
    // The window blank again, its image kept, the colours from the start.
    void restart()
    {
        surface.Cls();
        surface.takeDrawn();
        colour = 0;
    }
};

void floorActivate(QImage& image, const floor_plot::Tables& tables, int colourIndex)
{
    floor_plot::activate(image, tables, kPlotIncr, floor_plot::kStart, colourIndex);
}

// A first figure on a blank window, then a second over it in the next colour.
bool checkPlotFloor(const floor_plot::Tables& tables)
{
    PlotRun run;
    QImage image = blank();
    for (int colourIndex = 1; colourIndex <= 2; ++colourIndex) {
        run.activate();
        floorActivate(image, tables, colourIndex);
        if (!same("plot", image, run.surface))
            return false;
    }
    return true;
}

// The window's first figure: the program's surface makes its image then, so
// the floor makes its own too, angle tables and axes' shapes included.
void benchFirstPlot()
{
    constexpr int kFirsts = 60;
    std::vector<double> program, floorTimes;
    bool alike = true;
    for (int r = 0; r < kFirsts; ++r) {
        PlotRun run;
        QImage image;
        auto programFirst = [&] { program.push_back(micros([&] { run.activate(); })); };
        auto floorFirst = [&] {
            floorTimes.push_back(micros([&] {
                const floor_plot::Tables tables = floor_plot::tables();
                image = blank();
                floorActivate(image, tables, 1);
            }));
        };
        // Each side first in turn: the second finds the first's pages mapped.
        if (r % 2) {
            floorFirst();
            programFirst();
        } else {
            programFirst();
            floorFirst();
        }
        if (r == kFirsts - 1)
            alike = same("plot, first", image, run.surface);
    }
    report("plot: 1st activation, makes its image", Spread(program), Spread(floorTimes), alike);
}

// The pixels a region's rectangles cover.
long long regionArea(const QRegion& region)
{
    long long area = 0;
    for (const QRect& r : region)
        area += qint64(r.width()) * r.height();
    return area;
}

// Writes more memory than the caches hold, as whatever a user ran while
// the window waited does: what a drawing reads then comes from memory.
void emptyCaches()
{
    static std::vector<char> other(std::size_t(128) << 20);
    for (std::size_t i = 0; i < other.size(); i += 64)
        ++other[i];
}

// Figures over figures on one image made beforehand, each side in the
// program's colours: the timed part is the drawing alone. With cold, the
// caches are emptied before each drawing, as on the screen after a pause.
void benchOverlaid(const floor_plot::Tables& tables, int nth, int samples, const char* what,
                   bool cold = false)
{
    PlotRun run;
    QImage image = blank();
    std::vector<double> program, floorTimes;
    for (int r = 0; r < samples; ++r) {
        run.restart();
        for (int k = 1; k < nth; ++k)
            run.activate();
        if (cold)
            emptyCaches();
        program.push_back(micros([&] { run.activate(); }));
        image.fill(0); // the background
        for (int k = 1; k < nth; ++k)
            floorActivate(image, tables, k);
        if (cold)
            emptyCaches();
        floorTimes.push_back(micros([&] { floorActivate(image, tables, nth); }));
    }
    report(what, Spread(program), Spread(floorTimes), same(what, image, run.surface));
}

// The window's paint of what a second figure changed, into a buffer of 32
// bits as Qt's on X11: the program turns its bytes into pixels straight in
// the buffer, as its window does. The floor keeps its own drawing a byte a
// pixel, which is less to read than 32 bits, and looks its rows up in one
// call each.
void benchRepaint(const floor_plot::Tables& tables)
{
    PlotRun run;
    run.activate();
    run.handler();
    const QRegion region = run.surface.takeDrawn();
    QImage bytes = blank();
    for (int colourIndex = 1; colourIndex <= 2; ++colourIndex)
        floorActivate(bytes, tables, colourIndex);
    // The plot's indices reach 8: the first sixteen colours are its table.
    const QList<QRgb> colours = bytes.colorTable();
    const std::span<const QRgb> table(colours.constData(), 16);
    QImage ours(kSize, QImage::Format_RGB32), theirs(kSize, QImage::Format_RGB32);
    ours.fill(0);
    theirs.fill(0);
    const QImage& drawing = run.surface.image();
    std::vector<double> program, floorTimes;
    for (int r = 0; r < kRuns; ++r) {
        program.push_back(micros([&] {
            for (const QRect& rect : region)
                run.surface.convertRowsInPlace(ours, rect.left(), rect.right() + 1, rect.top(),
                                               rect.bottom() + 1);
        }));
        floorTimes.push_back(micros([&] {
            for (const QRect& rect : region)
                for (int y = rect.top(); y <= rect.bottom(); ++y)
                    forms::indexedRow(bytes.constScanLine(y) + rect.left(),
                                      reinterpret_cast<QRgb*>(theirs.scanLine(y)) + rect.left(),
                                      rect.width(), table);
        }));
    }
    // Where the region reaches, both buffers hold the figure.
    bool alike = drawing.size() == bytes.size();
    for (const QRect& rect : region)
        alike = alike && ours.copy(rect) == theirs.copy(rect);
    const std::string what =
        "plot: paint of its " + std::to_string(regionArea(region) / 1000) + "k px changed";
    report(what.c_str(), Spread(program), Spread(floorTimes), alike);
}

void benchPlot(const floor_plot::Tables& tables)
{
    benchFirstPlot();
    benchOverlaid(tables, 2, kRuns, "plot: 2nd activation, over the 1st");
    benchOverlaid(tables, 100, 20, "plot: 100th of 100 overlaid activations");
    benchOverlaid(tables, 2, 40, "plot: 2nd activation, from memory", true);
    benchRepaint(tables);
}

// --- calibration --------------------------------------------------------------

// The bar's ratio at a step, from its first value on.
double stepRatio(int step)
{
    return floors::barRatio(step % 30);
}

struct CalibrationRun {
    forms::Surface surface{kSize};
    Calibration calibration;
    // As the runtime runs it: the handler, then what it changed taken to
    // be repainted.
    void step(int step)
    {
        handler(step);
        surface.takeDrawn();
    }
    void handler(int step) { calibration.COORDINATE(surface, stepRatio(step)); }
};

// Every value of the bar in turn, each figure over the last, as a user
// scrolling to the right sees them.
bool checkCalibrationFloor(const floor_calibration::Circle& circle)
{
    CalibrationRun run;
    QImage image = blank();
    for (int step = 0; step < 30; ++step) {
        run.handler(step);
        floor_calibration::step(image, circle, stepRatio(step));
        if (!same("calibration", image, run.surface))
            return false;
    }
    return true;
}

void benchCalibration(const floor_calibration::Circle& circle)
{
    CalibrationRun run;
    QImage image = blank();
    // Warm: the image holds a step and the circle is worked out.
    run.step(0);
    floor_calibration::step(image, circle, stepRatio(0));
    std::vector<double> steps, floorTimes;
    for (int r = 1; r <= kRuns; ++r) {
        steps.push_back(micros([&] { run.step(r); }));
        floorTimes.push_back(micros([&] { floor_calibration::step(image, circle, stepRatio(r)); }));
    }
    report("calibration: one scroll step (axes, 3600 pts)", Spread(steps), Spread(floorTimes),
           same("calibration", image, run.surface));
}

// --- what is repainted ----------------------------------------------------------

// The device pixels a drawing changed, against the area of the region the
// surface hands the window to repaint for it; false if the region leaves out
// a changed pixel, which the screen would then never show.
bool reportRepainted(const char* what, forms::Surface& surface, const std::function<void()>& draw)
{
    // In RGB32 whatever the surface keeps: pixels compared by value.
    const QImage before = surface.image().convertToFormat(QImage::Format_RGB32).copy();
    surface.takeDrawn();
    draw();
    const QRegion region = surface.takeDrawn();
    const QImage after = surface.image().convertToFormat(QImage::Format_RGB32);
    long long changed = 0, missed = 0;
    for (int y = 0; y < after.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < after.width(); ++x)
            if ((a[x] ^ b[x]) & 0xffffff) {
                ++changed;
                missed += !region.contains(QPoint(x, y));
            }
    }
    const long long area = regionArea(region);
    std::printf("%-44s changed %8lld px   region %8lld px in %3d rects   ratio %7.1f\n", what,
                changed, area, region.rectCount(), changed ? double(area) / changed : 0.0);
    if (missed)
        std::printf("%s: %lld changed pixels lie outside the region\n", what, missed);
    return missed == 0;
}

bool repainted()
{
    PlotRun run;
    run.activate();
    const bool plot =
        reportRepainted("repaint: plot's second activation", run.surface, [&] { run.handler(); });

    CalibrationRun calibration;
    calibration.handler(1);
    const bool step = reportRepainted("repaint: calibration step 0.53 to 0.55", calibration.surface,
                                      [&] { calibration.handler(2); });
    return plot && step;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const floor_plot::Tables tables = floor_plot::tables();
    const floor_calibration::Circle circle = floor_calibration::circle();
    if (!checkPlotFloor(tables) || !checkCalibrationFloor(circle))
        return 1;
    std::printf("floors: pixel-identical to the program's images before the timing\n");
    printHeader();
    benchPlot(tables);
    benchCalibration(circle);
    return repainted() && allSame ? 0 : 1;
}
