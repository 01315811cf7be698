// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The plot's activation as the tightest straight-line code we can write: the
// same numbers in the same precisions, the projection, the window test, the
// mapping to pixels and raw stores into the buffer, frame lines included
// (the slanted ones painted once and learned from the band the painter can
// reach, as the program learns them: on the image itself where it has 32
// bits a pixel, on strips of scratch where it has a byte).
// It must give the program's image pixel for pixel; the benchmark checks it.

#include "Clip.h"
#include "Floors.h"
#include "Palette.h"
#include "Plot.h"
#include "VectorState.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace floor_plot {

// The program's parameters at its start: q, m, p, alfa, beta.
inline constexpr PlotParameters kStart{30, 15, 10, 45, 45};

// A row's pixels x0 ... x1.
struct Run {
    int y, x0, x1;
};

// The slanted axes' pixels for one image size and view, as the painter
// covers them: learned once, as the program keeps the shapes of its lines.
struct Axes {
    QSize size;
    double CA = 0, CB = 0, kx = 0, ky = 0;
    std::vector<Run> runs;
};

// The floor keeps its own density, as one would write it by hand; the
// program's must be the same for the two to be compared.
static_assert(kLayers == 81 && kAngleSteps == 121,
              "the plot's density changed: the floor traces 81 layers of 121 angles");

struct Tables {
    double S[81], c[121], s[121];
    mutable Axes axes;
};

inline Tables tables()
{
    const float P1 = floors::kDegree;
    Tables t;
    for (int i = 0; i <= 80; ++i)
        t.S[i] = std::sin(double(P1 * float(i)));
    for (int j = 0; j <= 360; j += 3) {
        t.c[j / 3] = std::cos(double(P1 * float(j)));
        t.s[j / 3] = std::sin(double(P1 * float(j)));
    }
    return t;
}

// The user scale of a figure on an image and the projection into it.
struct View {
    double CA, CB, kx, ky;
    float CX, CY;

    void project(double X, double Y, double Z, double& M, double& N) const
    {
        M = -X * CA + Y * CB;
        N = (X * CA + Y * CB) - Z;
    }
    // Written so that a NaN fails too.
    bool inWindow(double M, double N) const { return std::abs(M) <= CX && std::abs(N) <= CY; }
    // A projected point in device pixels.
    double x(double M) const { return double(float(CX + M)) * kx; }
    double y(double N) const { return double(float(CY + N)) * ky; }
};

inline View view(QSize size, double Incr, const PlotParameters& p)
{
    const double P1 = floors::kDegree;
    const float SW = 200.0f, SH = float(double(SW) * Incr);
    return {.CA = std::cos(P1 * p.AA),
            .CB = std::cos(P1 * p.AB),
            .kx = size.width() / double(SW),
            .ky = size.height() / double(SH),
            .CX = SW / 2.0f + 10.0f,
            .CY = SH / 2.0f};
}

// The pixel corner nearest a device position, where even widths centre.
inline int corner(double v)
{
    return int(std::floor(v + 0.5));
}

// An image of 32 bits: painted on it in a colour that no pixel of the band
// holds, what shows in that colour is the line.
inline void learnWithMarker(QImage& image, floors::Pixels& px, QPointF a, QPointF b,
                            const std::vector<Run>& band, std::vector<Run>& runs)
{
    auto held = [&](QRgb colour) {
        for (const Run& r : band)
            if (std::find(px.row(r.y) + r.x0, px.row(r.y) + r.x1 + 1, colour) !=
                px.row(r.y) + r.x1 + 1)
                return true;
        return false;
    };
    QRgb marker = 0xff010203u;
    while (held(marker))
        ++marker;
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor::fromRgb(marker), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(a, b);
    }
    forms::clearUpperVectorState();
    const QRgb black = 0xff000000u;
    for (const Run& r : band) {
        QRgb* row = px.row(r.y);
        for (int x = r.x0; x <= r.x1; ++x)
            if (row[x] == marker) {
                const int from = x;
                while (x <= r.x1 && row[x] == marker)
                    row[x++] = black;
                runs.push_back({r.y, from, x - 1});
            }
    }
}

// An image of a byte a pixel, which the painter cannot paint: the line on a
// byte a pixel of scratch over 64 rows of the band at a time, moved by whole
// pixels, and the image written where it covered.
inline void learnOnStrips(floors::PixelsOf<uchar>& px, QPointF a, QPointF b,
                          const std::vector<Run>& band, std::vector<Run>& runs)
{
    std::vector<uchar> strip;
    const uchar black = floors::colour<uchar>(0);
    for (std::size_t first = 0; first < band.size();) {
        std::size_t last = first;
        int x0 = band[first].x0, x1 = band[first].x1;
        while (last + 1 < band.size() && band[last + 1].y - band[first].y < 64) {
            ++last;
            x0 = std::min(x0, band[last].x0);
            x1 = std::max(x1, band[last].x1);
        }
        const int y0 = band[first].y, rows = band[last].y - y0 + 1;
        const int stride = (x1 - x0 + 1 + 3) & ~3;
        strip.assign(std::size_t(stride) * rows, 0);
        {
            QImage scratch(strip.data(), x1 - x0 + 1, rows, stride, QImage::Format_Alpha8);
            QPainter painter(&scratch);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(QPen(QColor(Qt::black), 2, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(a - QPointF(x0, y0), b - QPointF(x0, y0));
        }
        for (std::size_t i = first; i <= last; ++i) {
            const Run& r = band[i];
            const uchar* covered = strip.data() + std::size_t(r.y - y0) * stride - x0;
            uchar* row = px.row(r.y);
            for (int x = r.x0; x <= r.x1; ++x)
                if (covered[x]) {
                    const int from = x;
                    while (x <= r.x1 && covered[x])
                        row[x++] = black;
                    runs.push_back({r.y, from, x - 1});
                }
        }
        first = last + 1;
    }
    forms::clearUpperVectorState();
}

// One slanted axis at width 2, painted by the painter on the image itself
// and learned from what it covered. The painter can reach only the band
// along the segment (half the pen and a margin): the marker colour is one
// that no pixel of the band holds, and the band alone is read back, so a
// first figure costs no image of its own.
template <class T> void learnSlantedAxis(QImage& image, floors::PixelsOf<T>& px, QPointF a,
                                         QPointF b, std::vector<Run>& runs)
{
    const double reach = 3.0;
    const double top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
    std::vector<Run> band;
    for (int y = std::max(0, int(std::floor(top - reach))),
             end = std::min(px.height() - 1, int(std::floor(bottom + reach)));
         y <= end; ++y) {
        const double lo = std::max(top, y - reach), hi = std::min(bottom, y + 1 + reach);
        if (lo > hi)
            continue;
        double xa = a.x(), xb = b.x();
        if (a.y() != b.y()) {
            const double slope = (b.x() - a.x()) / (b.y() - a.y());
            xa = a.x() + slope * (lo - a.y());
            xb = a.x() + slope * (hi - a.y());
        }
        const int x0 = std::max(0, int(std::floor(std::min(xa, xb) - reach))),
                  x1 = std::min(px.width() - 1, int(std::floor(std::max(xa, xb) + reach)));
        if (x0 <= x1)
            band.push_back({y, x0, x1});
    }
    if constexpr (sizeof(T) == 1)
        learnOnStrips(px, a, b, band, runs);
    else
        learnWithMarker(image, px, a, b, band, runs);
}

// The two slanted axes at width 2, painted and learned.
template <class T>
std::vector<Run> paintSlantedAxes(QImage& image, floors::PixelsOf<T>& px, const View& v)
{
    const float CX = v.CX, CY = v.CY;
    const double M = -double(CX) * v.CA + double(CY) * v.CB,
                 N = double(CX) * v.CA + double(CY) * v.CB;
    const float ends[2][2] = {{float(CX + M), float(CY + N)}, {float(CX + N), float(CY + M)}};
    std::vector<Run> runs;
    for (const auto& e : ends) {
        double ax = double(CX) * v.kx, ay = double(CY) * v.ky;
        double bx = double(e[0]) * v.kx, by = double(e[1]) * v.ky;
        // The surface's margin for a pen 2 wide.
        if (!forms::clipSegment(ax, ay, bx, by, -4.0, -4.0, px.width() + 4.0, px.height() + 4.0))
            continue;
        learnSlantedAxis(image, px, QPointF(std::round(ax), std::round(ay)),
                         QPointF(std::round(bx), std::round(by)), runs);
    }
    return runs;
}

// The three axes at width 2. The view comes as a copy: the caller's stays
// in registers for its loop.
template <class T> void drawFrame(QImage& image, floors::PixelsOf<T>& px, View v, Axes& axes)
{
    const T black = floors::colour<T>(0);
    const float CX = v.CX, CY = v.CY;
    // Axis 1, straight down: the pixel columns either side of the snapped
    // corner.
    px.fill(corner(double(CX) * v.kx) - 1, -1, corner(double(CX) * v.kx), corner(double(CY) * v.ky),
            black);
    // Axes 2 and 3 slant: the painter's pixels for them, learned once.
    if (axes.size != image.size() || axes.CA != v.CA || axes.CB != v.CB || axes.kx != v.kx ||
        axes.ky != v.ky) {
        axes = {image.size(), v.CA, v.CB, v.kx, v.ky, paintSlantedAxes(image, px, v)};
        return;
    }
    for (const Run& run : axes.runs)
        px.fill(run.x0, run.y, run.x1, run.y, black);
}

// One activation of the elliptic cylinder, frame first, at pen widths in
// device pixels of a 1:1 image.
template <class T> void activateOf(QImage& image, const Tables& t, double Incr,
                                   const PlotParameters& p, int colourIndex)
{
    const View v = view(image.size(), Incr, p);
    const T black = floors::colour<T>(0), colour = floors::colour<T>(colourIndex);
    floors::PixelsOf<T> px(image);
    // Whatever ran before (here the image's fill) may have left the vector
    // registers' upper halves in use, as the program's surface knows.
    forms::clearUpperVectorState();
    drawFrame(image, px, v, t.axes);

    // The cylinder.
    int width = 2; // the frame's pen, until the first rim point
    for (int i = 0; i <= 80; ++i) {
        const double Z = p.PP * t.S[i];
        const bool rim = i < 1 || i == 80;
        for (int k = 0; k <= 120; ++k) {
            double M, N;
            v.project(p.PQ * t.c[k], p.PM * t.s[k], Z, M, N);
            if (!v.inWindow(M, N))
                continue;
            const double dx = v.x(M), dy = v.y(N);
            if (rim) {
                width = 1;
                // The 12 pixels of a disc 4 across, centred on a corner.
                const int bx = corner(dx), by = corner(dy);
                px.fill(bx - 1, by - 2, bx, by - 2, black);
                px.fill(bx - 2, by - 1, bx + 1, by, black);
                px.fill(bx - 1, by + 1, bx, by + 1, black);
            } else if (width == 1) {
                px.dot(dx, dy, colour);
            } else {
                const int bx = corner(dx), by = corner(dy);
                px.fill(bx - 1, by - 1, bx, by, colour);
            }
        }
    }
}

// On an image of a byte a pixel with the floors' colour table, or of 32 bits.
inline void activate(QImage& image, const Tables& t, double Incr, const PlotParameters& p,
                     int colourIndex)
{
    if (image.format() == QImage::Format_Indexed8)
        activateOf<uchar>(image, t, Incr, p, colourIndex);
    else
        activateOf<QRgb>(image, t, Incr, p, colourIndex);
}

} // namespace floor_plot
