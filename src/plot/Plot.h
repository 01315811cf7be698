// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "Figure.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <span>

// The axonometric frame and the cylinder tracer of the plot window, apart
// from any window so that they can be driven on any canvas.

// How densely the cylinder is traced: a layer of dots for each degree of
// height from 0 to 80 (z = p sin of it), and in each layer the angle from 0
// to 360 degrees in steps of 3, the last closing the curve on the first.
inline constexpr int kLayers = 81;
inline constexpr int kAngleStep = 3;
inline constexpr int kAngleSteps = 360 / kAngleStep + 1;

struct PlotParameters {
    double PQ = 0, PM = 0, PP = 0, AA = 0, AB = 0;
};

// The colour index after one more figure: it never overflows.
std::int16_t nextColourIndex(std::int16_t index);

// Where the points of the last figure went: on the surface, or past which of
// its edges. A point past a corner counts at both edges. The tracer drops
// what fails its window test, and the window test reaches 20 units past the
// right edge: a dot drawn there is not seen either.
struct Coverage {
    int seen = 0;    // drawn inside the surface
    int outside = 0; // dropped, or drawn past the right edge
    int left = 0, right = 0, top = 0, bottom = 0;

    bool wholly() const { return seen == 0; }
    bool partly() const { return seen > 0 && outside > 0; }
};

class Plot {
public:
    float P1 = 0;
    double PQ = 0, PM = 0, PP = 0, AA = 0, AB = 0;
    double CA = 0, SA = 0, CB = 0, SB = 0;
    float CX = 0, CY = 0;
    double X = 0, Y = 0, Z = 0;
    double M = 0, N = 0;

    // The whole activation: frame, then the figure.
    void activate(forms::Canvas& surface, double Incr, const PlotParameters& parameters,
                  std::int16_t& Miocolor, Figure figure);

    void TRASFORM() { projection().project(X, Y, Z, M, N); }
    void CALCOLA(forms::Canvas& surface, std::int16_t& Miocolor, Figure figure);

    // Of the figure the last CALCOLA traced.
    const Coverage& coverage() const { return coverage_; }

private:
    // Every layer samples the same angles: their functions are worked out
    // once for a given P1, with the same roundings as in the loop.
    struct Angles {
        float P1 = 0;
        bool ready = false;
        double layerSine[kLayers];
        double c[kAngleSteps], s[kAngleSteps], t[kAngleSteps];
    };
    const Angles& angles();
    // What TRASFORM and the window test read, as values: the tracer's loop
    // keeps them in registers.
    struct Projection {
        double CA, SA, CB, SB;
        float CX, CY;
        void project(double x, double y, double z, double& m, double& n) const
        {
            m = -x * CA + y * CB;
            n = (x * SA + y * SB) - z;
        }
        // Written so that a NaN fails too.
        bool inWindow(double m, double n) const { return std::abs(m) <= CX && std::abs(n) <= CY; }
    };
    Projection projection() const { return {CA, SA, CB, SB, CX, CY}; }
    // One layer's dots, drawn together once it is traced: rims thick in the
    // foreground colour, the rest in the figure's colour.
    static void drawLayer(forms::Canvas& surface, bool rim, QRgb colour,
                          std::span<const forms::Canvas::Point> dots);

    Angles angles_;
    Coverage coverage_;
    // Two for each angle: a parabola's point and its mirror.
    std::array<forms::Canvas::Point, 2 * kAngleSteps> layer_;
};
