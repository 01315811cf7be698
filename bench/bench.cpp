// Drawing times of the plot and the calibration on a 1920 x 1080 kept image,
// against a floor that writes the same dots straight into the pixel buffer.
#include "Calibration.h"
#include "Palette.h"
#include "Plot.h"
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
        for (const Px& d : dots) {
            if (!d.wide) {
                if (d.x >= 0 && d.x < w && d.y >= 0 && d.y < h)
                    reinterpret_cast<QRgb*>(image.scanLine(d.y))[d.x] = d.colour;
                continue;
            }
            for (const QPoint& o : disc) {
                const int x = d.x + o.x(), y = d.y + o.y();
                if (x >= 0 && x < w && y >= 0 && y < h)
                    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = d.colour;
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
    RecordingCanvas rec(kSize);
    {
        Plot p;
        std::int16_t colour = 0;
        p.activate(rec, 0.5625, kStart, colour, ellipse);
    }
    const Floor plotFloor(rec);
    std::vector<double> single, floorTimes;
    for (int r = 0; r < kRuns; ++r) {
        forms::Surface s(kSize);
        Plot p;
        std::int16_t colour = 0;
        single.push_back(micros([&] { p.activate(s, 0.5625, kStart, colour, ellipse); }));
        QImage image(kSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        floorTimes.push_back(micros([&] { plotFloor.write(image); }));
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
    std::printf("dots per activation: %zu\n", plotFloor.dots.size());
    report("plot: one activation (frame and ellipse)", median(single), plotFloorUs);
    report("plot: 1st of 100 overlaid activations", median(firsts), plotFloorUs);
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
