#pragma once

#include "Canvas.h"
#include "Figure.h"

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

    void TRASFORM();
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
    bool inWindow() const;
    void drawPoint(forms::Canvas& surface, int layer, std::int16_t Miocolor) const;

    Angles angles_;
};
