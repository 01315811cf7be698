// SPDX-License-Identifier: GPL-3.0-or-later
#include "Plot.h"

#include "Palette.h"

#include <cmath>
#include <limits>

std::int16_t nextColourIndex(std::int16_t index)
{
    return index == std::numeric_limits<std::int16_t>::max() ? std::int16_t(0)
                                                             : std::int16_t(index + 1);
}

void Plot::activate(forms::Canvas& surface, double Incr, const PlotParameters& p,
                    std::int16_t& Miocolor, const FigureReader& figure)
{
    P1 = 3.1415927f / 180.0f;
    PQ = p.PQ;
    PM = p.PM;
    PP = p.PP;
    AA = p.AA;
    AB = p.AB;
    // All four are cosines: the second coefficient of each angle too.
    CA = std::cos(double(P1) * AA);
    SA = std::cos(double(P1) * AA);
    CB = std::cos(double(P1) * AB);
    SB = std::cos(double(P1) * AB);

    surface.setScaleMode(forms::Canvas::Centimetres);
    surface.setDrawWidth(2);
    surface.setScaleWidth(200);
    surface.setScaleHeight(float(double(surface.ScaleWidth()) * Incr));
    CX = surface.ScaleWidth() / 2.0f + 10.0f;
    CY = surface.ScaleHeight() / 2.0f;

    surface.Line(CX, 0, CX, CY);
    X = CX;
    Y = CY;
    M = -X * CA + Y * CB;
    N = X * SA + Y * SB;
    surface.Line(CX, CY, float(CX + M), float(CY + N));
    surface.Line(CX, CY, float(CX + N), float(CY + M));

    CALCOLA(surface, Miocolor, figure);
}

const Plot::Angles& Plot::angles()
{
    if (angles_.P1 != P1 || !angles_.ready) {
        angles_.ready = true;
        angles_.P1 = P1;
        for (int i = 0; i <= 80; ++i)
            angles_.layerSine[i] = std::sin(double(P1 * float(i)));
        for (int j = 0; j <= 360; j += 3) {
            // The angle is formed in single precision, its functions in double.
            const double angle = double(P1 * float(j));
            angles_.c[j / 3] = std::cos(angle);
            angles_.s[j / 3] = std::sin(angle);
            angles_.t[j / 3] = std::tan(angle);
        }
    }
    return angles_;
}

void Plot::CALCOLA(forms::Canvas& surface, std::int16_t& Miocolor, const FigureReader& figure)
{
    Miocolor = nextColourIndex(Miocolor);
    const QRgb colour = forms::QBColor(Miocolor);
    const Angles& a = angles();
    for (int i = 0; i <= 80; ++i) {
        const double S = a.layerSine[i];
        const bool rim = i < 1 || i == 80;
        for (int j = 0; j <= 360; j += 3) {
            const double c = a.c[j / 3], s = a.s[j / 3], t = a.t[j / 3];
            const Figure conic = figure ? figure() : Figure::None;
            Z = PP * S;
            if (conic == Figure::Ellipse || conic == Figure::None) {
                X = PQ * c;
                Y = PM * s;
            } else if (conic == Figure::Hyperbola) {
                if (c < 0)
                    continue;
                X = PQ / c;
                Y = PM * t;
            } else {
                if (t <= 0)
                    continue;
                X = (PQ * 2) / (t * t);
                Y = (PQ * 2) / t;
            }
            TRASFORM();
            if (!inWindow())
                continue;
            drawPoint(surface, rim, colour);
            if (conic == Figure::Parabola) {
                Y = -Y;
                TRASFORM();
                if (!inWindow())
                    continue;
                drawPoint(surface, rim, colour);
            }
        }
    }
}
