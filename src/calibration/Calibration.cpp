// SPDX-License-Identifier: GPL-3.0-or-later
#include "Calibration.h"

#include "Palette.h"

#include <cmath>

void Calibration::COORDINATE(forms::Canvas& surface, double Incr)
{
    surface.setScaleMode(forms::Canvas::UserScale);
    surface.setDrawWidth(1);
    surface.setScaleWidth(kScaleWidth);
    surface.setScaleHeight(float(Incr * double(surface.ScaleWidth())));
    CX = surface.ScaleWidth() / 2.0f + kCentreOffset;
    CY = surface.ScaleHeight() / 2.0f;
    surface.Line(CX, 0, CX, surface.ScaleHeight());
    surface.Line(0, CY, surface.ScaleWidth(), CY);
    TRACCIA(surface);
}

const Calibration::Circle& Calibration::circle()
{
    if (circle_.P1 != P1 || circle_.XR.empty()) {
        circle_.P1 = P1;
        circle_.XR.clear();
        circle_.YR.clear();
        // Repeated addition, as the figure has always been drawn: 3600
        // points, the sum passes 360 just after 359.9.
        for (double a = 0; a <= kLimit; a += kStep) {
            circle_.XR.push_back(std::cos(double(P1) * a) * kRadius);
            circle_.YR.push_back(std::sin(double(P1) * a) * kRadius);
        }
    }
    return circle_;
}

void Calibration::TRACCIA(forms::Canvas& surface)
{
    const Circle& c = circle();
    points_.resize(c.XR.size());
    for (std::size_t k = 0; k < c.XR.size(); ++k)
        points_[k] = {float(CX + c.XR[k]), float(CY + c.YR[k])};
    if (!points_.empty()) {
        XR = c.XR.back();
        YR = c.YR.back();
    }
    surface.setDrawWidth(1);
    surface.PSet(points_, forms::QBColor(kColour));
}
