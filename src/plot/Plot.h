// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "Figure.h"

#include <cmath>
#include <cstdint>
#include <functional>

// The axonometric frame and the cylinder tracer of the plot window, apart
// from any window so that they can be driven on any canvas.

struct PlotParameters {
    double PQ = 0, PM = 0, PP = 0, AA = 0, AB = 0;
};

// The colour index after one more figure: it never overflows.
std::int16_t nextColourIndex(std::int16_t index);

class Plot {
public:
    // Read at every traced angle, as the tracer reads the option buttons.
    using FigureReader = std::function<Figure()>;

    float P1 = 0;
    double PQ = 0, PM = 0, PP = 0, AA = 0, AB = 0;
    double CA = 0, SA = 0, CB = 0, SB = 0;
    float CX = 0, CY = 0;
    double X = 0, Y = 0, Z = 0;
    double M = 0, N = 0;

    // The whole activation: frame, then the figure.
    void activate(forms::Canvas& surface, double Incr, const PlotParameters& parameters,
                  std::int16_t& Miocolor, const FigureReader& figure);

    void TRASFORM()
    {
        M = -X * CA + Y * CB;
        N = (X * SA + Y * SB) - Z;
    }
    void CALCOLA(forms::Canvas& surface, std::int16_t& Miocolor, const FigureReader& figure);

private:
    // Every layer samples the same angles: their functions are worked out
    // once for a given P1, with the same roundings as in the loop.
    struct Angles {
        float P1 = 0;
        bool ready = false;
        double layerSine[81];
        double c[121], s[121], t[121];
    };
    const Angles& angles();
    // Written so that a NaN fails too.
    bool inWindow() const { return std::abs(M) <= CX && std::abs(N) <= CY; }
    // Rims thick in the foreground colour, the rest in the figure's colour.
    void drawPoint(forms::Canvas& surface, bool rim, QRgb colour) const
    {
        const float x = float(CX + M), y = float(CY + N);
        if (rim) {
            surface.setDrawWidth(4);
            surface.PSet(x, y);
            surface.setDrawWidth(1);
        } else {
            surface.PSet(x, y, colour);
        }
    }

    Angles angles_;
};
