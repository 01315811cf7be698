// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing times of the plot and the calibration on a 1920 x 1080 kept image.
// The plot's floor is the same figure worked out in the tightest code we can
// write (PlotFloor.h), pixel-identical to the program's image; the
// calibration's floor writes the same dots straight into the pixel buffer.
#include "Calibration.h"
#include "Palette.h"
#include "Plot.h"
#include "PlotFloor.h"
#include "RecordingCanvas.h"
#include "Surface.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const QSize kSize(1920, 1080);

double micros(const std::function<void()>& work)
{
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The dots of a drawing, reduced to pixels and colours, ready to be written.
struct Floor {
    struct Px {
        int x, y;
        QRgb colour;
        bool wide;
    };
    std::vector<Px> dots;
    std::vector<QPoint> disc;

    explicit Floor(const RecordingCanvas& rec)
    {
        for (int j = -2; j < 2; ++j)
            for (int i = -2; i < 2; ++i)
                if ((i + 0.5) * (i + 0.5) + (j + 0.5) * (j + 0.5) <= 4)
                    disc.emplace_back(i, j);
        for (const auto& d : rec.dots) {
            const double x = rec.pixelX(d.x), y = rec.pixelY(d.y);
            if (!(x > -4 && x < kSize.width() + 4 && y > -4 && y < kSize.height() + 4))
                continue;
            dots.push_back({int(d.width == 4 ? std::round(x) : std::floor(x)),
                            int(d.width == 4 ? std::round(y) : std::floor(y)),
                            d.colour | 0xff000000u, d.width == 4});
        }
    }

    void write(QImage& image) const
    {
        const int w = image.width(), h = image.height();
        uchar* const bits = image.bits(); // once: raw stores from here on
        const qsizetype stride = image.bytesPerLine();
        auto px = [&](int x, int y) -> QRgb& {
            return reinterpret_cast<QRgb*>(bits + y * stride)[x];
        };
        for (const Px& d : dots) {
            if (!d.wide) {
                if (d.x >= 0 && d.x < w && d.y >= 0 && d.y < h)
                    px(d.x, d.y) = d.colour;
                continue;
            }
            for (const QPoint& o : disc) {
                const int x = d.x + o.x(), y = d.y + o.y();
                if (x >= 0 && x < w && y >= 0 && y < h)
                    px(x, y) = d.colour;
            }
        }
    }
};

const PlotParameters kStart{30, 15, 10, 45, 45};
Figure ellipse()
{
    return Figure::Ellipse;
}

void report(const char* what, double us, double floorUs)
{
    std::printf("%-44s %9.1f us   floor %8.1f us   ratio %5.2f\n", what, us, floorUs, us / floorUs);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    constexpr int kRuns = 200;

    // --- plot ---------------------------------------------------------------
    const floor_plot::Tables tables = floor_plot::tables();
    {
        // The floor must draw what the program draws, pixel for pixel.
        forms::Surface s(kSize);
        Plot p;
        std::int16_t colour = 0;
        p.activate(s, 0.5625, kStart, colour, ellipse);
        QImage image(kSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        floor_plot::activate(image, tables, 0.5625, kStart, 1);
        if (image != s.image()) {
            std::printf("the floor does not draw the program's image\n");
            return 1;
        }
        std::printf("floor: pixel-identical to the program's image\n");
    }
    std::vector<double> single, floorTimes;
    for (int r = 0; r < kRuns; ++r) {
        forms::Surface s(kSize);
        Plot p;
        std::int16_t colour = 0;
        // Warm: the surface's image exists and the angle tables are made.
        p.activate(s, 0.5625, kStart, colour, ellipse);
        single.push_back(micros([&] { p.activate(s, 0.5625, kStart, colour, ellipse); }));
        QImage image(kSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        floor_plot::activate(image, tables, 0.5625, kStart, 1);
        floorTimes.push_back(
            micros([&] { floor_plot::activate(image, tables, 0.5625, kStart, 2); }));
    }
    const double plotFloorUs = median(floorTimes);
    std::vector<double> firsts, hundredths;
    for (int r = 0; r < 20; ++r) {
        forms::Surface s(kSize);
        Plot p;
        std::int16_t colour = 0;
        for (int k = 1; k <= 100; ++k) {
            const double us = micros([&] { p.activate(s, 0.5625, kStart, colour, ellipse); });
            if (k == 1)
                firsts.push_back(us);
            if (k == 100)
                hundredths.push_back(us);
        }
    }
    report("plot: one activation (frame and ellipse)", median(single), plotFloorUs);
    report("plot: 1st of 100 overlaid (makes the image)", median(firsts), plotFloorUs);
    report("plot: 100th of 100 overlaid activations", median(hundredths), plotFloorUs);

    // --- calibration ----------------------------------------------------------
    RecordingCanvas crec(kSize);
    {
        Calibration c;
        c.COORDINATE(crec, 0.5625);
    }
    const Floor calFloor(crec);
    std::vector<double> steps, calFloorTimes;
    forms::Surface s(kSize);
    Calibration c;
    for (int r = 0; r < kRuns; ++r) {
        const double incr = 0.53 + 0.02 * (r % 30);
        steps.push_back(micros([&] { c.COORDINATE(s, incr); }));
        QImage image(kSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        calFloorTimes.push_back(micros([&] { calFloor.write(image); }));
    }
    report("calibration: one scroll step (axes, 3600 pts)", median(steps), median(calFloorTimes));
    return 0;
}
