// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"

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
