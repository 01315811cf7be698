// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The plot's activation as the tightest straight-line code we can write: the
// same numbers in the same precisions, the projection, the window test, the
// mapping to pixels and raw stores into the buffer, frame lines included
// (the slanted ones as the painter covers them, learned once, as the program
// learns them).
// It must give the program's image pixel for pixel; the benchmark checks it.

#include "Clip.h"
#include "Floors.h"
#include "Palette.h"
#include "Plot.h"
#include "VectorState.h"

#include <QImage>
#include <QPainter>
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

// The two slanted axes at width 2, painted on a blank image and read back.
inline std::vector<Run> paintSlantedAxes(QSize size, const View& v)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const float CX = v.CX, CY = v.CY;
    const double M = -double(CX) * v.CA + double(CY) * v.CB,
                 N = double(CX) * v.CA + double(CY) * v.CB;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    const float ends[2][2] = {{float(CX + M), float(CY + N)}, {float(CX + N), float(CY + M)}};
    for (const auto& e : ends) {
        double ax = double(CX) * v.kx, ay = double(CY) * v.ky;
        double bx = double(e[0]) * v.kx, by = double(e[1]) * v.ky;
        // The surface's margin for a pen 2 wide.
        if (!forms::clipSegment(ax, ay, bx, by, -4.0, -4.0, image.width() + 4.0,
                                image.height() + 4.0))
            continue;
        painter.drawLine(QPointF(std::round(ax), std::round(ay)),
                         QPointF(std::round(bx), std::round(by)));
    }
    painter.end();
    forms::clearUpperVectorState();
    std::vector<Run> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto* r = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (r[x] != 0xffffffffu) {
                const int from = x;
                while (x < image.width() && r[x] != 0xffffffffu)
                    ++x;
                runs.push_back({y, from, x - 1});
            }
    }
    return runs;
}

// The three axes at width 2. The view comes as a copy: the caller's stays
// in registers for its loop.
inline void drawFrame(QImage& image, floors::Pixels& px, View v, Axes& axes)
{
    const QRgb black = 0xff000000u;
    const float CX = v.CX, CY = v.CY;
    // Axis 1, straight down: the pixel columns either side of the snapped
    // corner.
    px.fill(corner(double(CX) * v.kx) - 1, -1, corner(double(CX) * v.kx), corner(double(CY) * v.ky),
            black);
    // Axes 2 and 3 slant: the painter's pixels for them, learned once.
    if (axes.size != image.size() || axes.CA != v.CA || axes.CB != v.CB || axes.kx != v.kx ||
        axes.ky != v.ky)
        axes = {image.size(), v.CA, v.CB, v.kx, v.ky, paintSlantedAxes(image.size(), v)};
    for (const Run& run : axes.runs)
        px.fill(run.x0, run.y, run.x1, run.y, black);
}

// One activation of the elliptic cylinder, frame first, at pen widths in
// device pixels of a 1:1 image.
inline void activate(QImage& image, const Tables& t, double Incr, const PlotParameters& p,
                     int colourIndex)
{
    const View v = view(image.size(), Incr, p);
    const QRgb black = 0xff000000u, colour = 0xff000000u | forms::QBColor(colourIndex);
    floors::Pixels px(image);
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

} // namespace floor_plot
