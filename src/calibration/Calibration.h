// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"

#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

// The calibration figure: two axes and a circle in a user scale whose height
// is Incr times its width, so the circle looks round exactly when Incr is the
// drawing area's height over its width.
class Calibration {
public:
    static constexpr float kScaleWidth = 146367.359375f;
    static constexpr float kCentreOffset = 20000.0f;
    static constexpr double kRadius = 36367.36328125;
    static constexpr double kStep = 0.1;
    static constexpr int kLimit = 360;
    static constexpr int kColour = 4;

    float P1 = 3.1415927f / 180.0f;
    float CX = 0, CY = 0;
    double XR = 0, YR = 0;

    void COORDINATE(forms::Canvas& surface, double Incr);
    void TRACCIA(forms::Canvas& surface);

private:
    // The circle's offsets only change with P1: worked out once.
    struct Circle {
        float P1 = 0;
        std::vector<double> XR, YR;
    };
    const Circle& circle();
    Circle circle_;
    std::vector<forms::Canvas::Point> points_; // kept: a step allocates nothing
};

// How the figure looks on the screen at a ratio, for those who cannot see it:
// round, or flattened (wider than tall) or stretched (taller than wide), the
// long side longer than the short one by `percent`.
struct Roundness {
    enum class Shape { Round, Flattened, Stretched };
    Shape shape = Shape::Round;
    int percent = 0;
};

// The ratio at which the figure is round on a drawing area of `area` pixels.
// On square pixels it is the area's height over its width; a screen that
// reports its size in millimetres as well tells the pixels' shape. Nothing
// for an area without size; a screen size that makes no sense is left out.
std::optional<double> roundRatio(QSize area, QSize screenPixels = {},
                                 QSizeF screenMillimetres = {});

// The figure at ratio `incr` where `round` makes it round; within
// `tolerance` of it, it counts as round. Nothing for ratios that are not
// positive numbers.
std::optional<Roundness> roundnessAt(double incr, double round, double tolerance);

// In words, with what to do next: "figura schiacciata, ...".
QString roundnessText(const Roundness& r);
