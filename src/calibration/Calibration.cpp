// SPDX-License-Identifier: GPL-3.0-or-later
#include "Calibration.h"

#include "Palette.h"

#include <algorithm>
#include <cmath>

// Draws the axes and the circle in user units and works out in numbers and words how round the
// result looks. COORDINATE sets the scale and the centre first, because TRACCIA places the cached
// circle offsets around CX and CY. The free functions touch no drawing: roundRatio gives the ideal
// ratio, roundnessAt compares the current one with it, and roundnessText words the outcome.
void Calibration::COORDINATE(forms::Canvas& surface, double Incr)
{
    surface.setScaleMode(forms::Canvas::UserScale);
    surface.setDrawWidth(1);
    surface.setScaleWidth(kScaleWidth);
    // The height is derived from the width just set, so the width must come first. At Incr 0.51 it
    // is about 74647, and half of that, 37324, still holds the radius of 36367.
    surface.setScaleHeight(float(Incr * double(surface.ScaleWidth())));
    CX = surface.ScaleWidth() / 2.0f + kCentreOffset;
    CY = surface.ScaleHeight() / 2.0f;
    surface.Line(CX, 0, CX, surface.ScaleHeight());
    surface.Line(0, CY, surface.ScaleWidth(), CY);
    TRACCIA(surface);
}

const Calibration::Circle& Calibration::circle()
{
    // The empty test forces the first computation even if P1 equals the cache's initial 0.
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
    // XR and YR keep the last point's offsets from the centre, not its position: with the default
    // P1 about 36367.3 and -63.5, at 359.9 degrees.
    if (!points_.empty()) {
        XR = c.XR.back();
        YR = c.YR.back();
    }
    surface.setDrawWidth(1);
    surface.PSet(points_, forms::QBColor(kColour));
}

std::optional<double> roundRatio(QSize area, QSize screenPixels, QSizeF screenMillimetres)
{
    if (area.width() <= 0 || area.height() <= 0)
        return std::nullopt;
    double ratio = double(area.height()) / double(area.width());
    // A screen of 1280 by 1024 pixels measuring 320 by 240 mm has a shape of 0.234375 / 0.25 =
    // 0.9375, so an area of 1000 by 600 is round at 0.5625 instead of 0.6.
    if (screenPixels.width() > 0 && screenPixels.height() > 0 && screenMillimetres.width() > 0 &&
        screenMillimetres.height() > 0) {
        // Millimetres per pixel down over those across.
        const double shape = (screenMillimetres.height() / screenPixels.height()) /
                             (screenMillimetres.width() / screenPixels.width());
        // Beyond this no screen is made: a size reported wrong.
        if (std::isfinite(shape) && shape >= 0.5 && shape <= 2.0)
            ratio *= shape;
    }
    return ratio;
}

std::optional<Roundness> roundnessAt(double incr, double round, double tolerance)
{
    if (!(std::isfinite(incr) && incr > 0 && std::isfinite(round) && round > 0))
        return std::nullopt;
    // The bar's ratios are sums of doubles: a hair over half a step is half.
    if (std::abs(incr - round) <= tolerance + 1e-12)
        return Roundness{};
    // On the screen the figure is round / incr times as tall as it is wide.
    const bool flattened = incr > round;
    const double longer = flattened ? incr / round : round / incr;
    // With incr 0.63 and round 0.57 the quotient is 1.105, told as 11 per cent. The lower bound
    // keeps a figure that is not round from being told as 0 per cent; the upper one keeps the
    // value within int, even if the quotient overflows to infinity.
    const double percent = std::clamp((longer - 1.0) * 100.0, 1.0, 100000.0);
    return Roundness{flattened ? Roundness::Shape::Flattened : Roundness::Shape::Stretched,
                     int(std::lround(percent))};
}

QString roundnessText(const Roundness& r)
{
    switch (r.shape) {
    case Roundness::Shape::Round: break;
    case Roundness::Shape::Flattened:
        return QStringLiteral("figura schiacciata, più larga che alta di circa %1 per cento, "
                              "spostare la barra a sinistra")
            .arg(r.percent);
    case Roundness::Shape::Stretched:
        return QStringLiteral("figura allungata, più alta che larga di circa %1 per cento, "
                              "spostare la barra a destra")
            .arg(r.percent);
    }
    return QStringLiteral("figura rotonda, è una circonferenza, lasciare qui la barra");
}
