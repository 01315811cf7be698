// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The plot's activation as the tightest straight-line code we can write: the
// same numbers in the same precisions, the projection, the window test, the
// mapping to pixels and raw stores into the buffer, frame lines included.
// It must give the program's image pixel for pixel; the benchmark checks it.

#include "Clip.h"
#include "FloorPixels.h"
#include "Palette.h"
#include "Plot.h"
#include "VectorState.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace floor_plot {

struct Tables {
    double S[81], c[121], s[121];
};

inline Tables tables()
{
    const float P1 = 3.1415927f / 180.0f;
    Tables t;
    for (int i = 0; i <= 80; ++i)
        t.S[i] = std::sin(double(P1 * float(i)));
    for (int j = 0; j <= 360; j += 3) {
        t.c[j / 3] = std::cos(double(P1 * float(j)));
        t.s[j / 3] = std::sin(double(P1 * float(j)));
    }
    return t;
}

// One activation of the elliptic cylinder, frame first, at pen widths in
// device pixels of a 1:1 image.
inline void activate(QImage& image, const Tables& t, double Incr, const PlotParameters& p,
                     int colourIndex)
{
    const int W = image.width(), H = image.height();
    const float P1 = 3.1415927f / 180.0f;
    const double CA = std::cos(double(P1) * p.AA), CB = std::cos(double(P1) * p.AB);
    const float SW = 200.0f, SH = float(double(SW) * Incr);
    const double kx = W / double(SW), ky = H / double(SH);
    const float CX = SW / 2.0f + 10.0f, CY = SH / 2.0f;
    const QRgb black = 0xff000000u, colour = 0xff000000u | forms::QBColor(colourIndex);

    floor_pixels::Pixels px(image);
    // Axis 1, straight down at width 2: the pixel columns either side of
    // the snapped corner.
    const auto corner = [](double v) { return int(std::floor(v + 0.5)); };
    px.fill(corner(double(CX) * kx) - 1, -1, corner(double(CX) * kx), corner(double(CY) * ky),
            black);

    // Axes 2 and 3 slant: the painter rasterizes them, as for the program.
    {
        const double M = -double(CX) * CA + double(CY) * CB, N = double(CX) * CA + double(CY) * CB;
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
        const float ends[2][2] = {{float(CX + M), float(CY + N)}, {float(CX + N), float(CY + M)}};
        for (const auto& e : ends) {
            double ax = double(CX) * kx, ay = double(CY) * ky;
            double bx = double(e[0]) * kx, by = double(e[1]) * ky;
            // The surface's margin for a pen 2 wide.
            if (!forms::clipSegment(ax, ay, bx, by, -4.0, -4.0, W + 4.0, H + 4.0))
                continue;
            painter.drawLine(QPointF(std::round(ax), std::round(ay)),
                             QPointF(std::round(bx), std::round(by)));
        }
    }
    forms::clearUpperVectorState();

    // The cylinder.
    int width = 2; // the frame's pen, until the first rim point
    for (int i = 0; i <= 80; ++i) {
        const double Z = p.PP * t.S[i];
        const bool rim = i < 1 || i == 80;
        for (int k = 0; k <= 120; ++k) {
            const double X = p.PQ * t.c[k], Y = p.PM * t.s[k];
            const double M = -X * CA + Y * CB, N = (X * CA + Y * CB) - Z;
            if (!(std::abs(M) <= CX && std::abs(N) <= CY))
                continue;
            const double dx = double(float(CX + M)) * kx, dy = double(float(CY + N)) * ky;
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
