// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One calibration step as the tightest straight-line code we can write: the
// user scale, the centre, the two axes and the circle mapped to pixels in the
// program's precisions, as raw stores into the buffer. It must give the
// program's image pixel for pixel; the benchmark checks it.

#include "Calibration.h"
#include "Floors.h"
#include "Palette.h"

#include <QImage>
#include <cmath>
#include <vector>

namespace floor_calibration {

// The circle's offsets from the centre: they do not depend on the ratio, and
// the program too works them out once.
struct Circle {
    std::vector<double> XR, YR;
};

inline Circle circle()
{
    const float P1 = floors::kDegree;
    Circle c;
    for (double a = 0; a <= Calibration::kLimit; a += Calibration::kStep) {
        c.XR.push_back(std::cos(double(P1) * a) * Calibration::kRadius);
        c.YR.push_back(std::sin(double(P1) * a) * Calibration::kRadius);
    }
    return c;
}

template <class T> void stepOf(QImage& image, const Circle& c, double Incr)
{
    floors::PixelsOf<T> px(image);
    const float SW = Calibration::kScaleWidth, SH = float(Incr * double(SW));
    const double kx = px.width() / double(SW), ky = px.height() / double(SH);
    const float CX = SW / 2.0f + Calibration::kCentreOffset, CY = SH / 2.0f;

    // The axes at width 1: the pixels that hold them, edge to edge.
    const T black = floors::colour<T>(0);
    const int x = int(std::floor(double(CX) * kx)), y = int(std::floor(double(CY) * ky));
    px.fill(x, 0, x, int(std::floor(double(SH) * ky)), black);
    px.fill(0, y, int(std::floor(double(SW) * kx)), y, black);

    const T colour = floors::colour<T>(Calibration::kColour);
    for (std::size_t k = 0; k < c.XR.size(); ++k)
        px.dot(double(float(CX + c.XR[k])) * kx, double(float(CY + c.YR[k])) * ky, colour);
}

// On an image of a byte a pixel with the floors' colour table, or of 32 bits.
inline void step(QImage& image, const Circle& c, double Incr)
{
    if (image.format() == QImage::Format_Indexed8)
        stepOf<uchar>(image, c, Incr);
    else
        stepOf<QRgb>(image, c, Incr);
}

} // namespace floor_calibration
