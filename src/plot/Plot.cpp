// SPDX-License-Identifier: GPL-3.0-or-later
#include "Plot.h"

#include "Palette.h"

#include <cmath>
#include <limits>

// False for every figure, but only once the branch that names it is made.
template <Figure> inline constexpr bool kNoConicFor = false;

// The largest 16-bit value steps to 0 and any other goes up by one: 32766 gives 32767, then 0,
// then 1. An index that starts at 0 or above therefore stays there.
std::int16_t nextColourIndex(std::int16_t index)
{
    return index == std::numeric_limits<std::int16_t>::max() ? std::int16_t(0)
                                                             : std::int16_t(index + 1);
}

void Plot::activate(forms::Canvas& surface, double Incr, const PlotParameters& p,
                    std::int16_t& Miocolor, Figure figure)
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
    // The height follows the ratio, and the centre follows the height: with Incr 0.75 it is 200 *
    // 0.75 = 150, CX is 200 / 2 + 10 = 110 and CY is 75.
    surface.setScaleHeight(float(double(surface.ScaleWidth()) * Incr));
    CX = surface.ScaleWidth() / 2.0f + 10.0f;
    CY = surface.ScaleHeight() / 2.0f;

    surface.Line(CX, 0, CX, CY);
    X = CX;
    Y = CY;
    // The far end of the first slanted axis, as an offset from the centre; swapping M and N gives
    // the second. With both angles 45, CX 110 and CY 75, M is about -25 and N about 131, so the
    // lines end near (85, 206) and (241, 50).
    M = -X * CA + Y * CB;
    N = X * SA + Y * SB;
    surface.Line(CX, CY, float(CX + M), float(CY + N));
    surface.Line(CX, CY, float(CX + N), float(CY + M));

    CALCOLA(surface, Miocolor, figure);
}

const Plot::Angles& Plot::angles()
{
    // The ready flag covers the first call: both P1 fields start at 0, so the comparison alone
    // could accept tables that were not filled yet.
    if (angles_.P1 != P1 || !angles_.ready) {
        angles_.ready = true;
        angles_.P1 = P1;
        for (int i = 0; i < kLayers; ++i)
            angles_.layerSine[i] = std::sin(double(P1 * float(i)));
        for (int k = 0; k < kAngleSteps; ++k) {
            // The angle is formed in single precision, its functions in double.
            const double angle = double(P1 * float(k * kAngleStep));
            angles_.c[k] = std::cos(angle);
            angles_.s[k] = std::sin(angle);
            angles_.t[k] = std::tan(angle);
        }
    }
    return angles_;
}

void Plot::drawLayer(forms::Canvas& surface, bool rim, QRgb colour,
                     std::span<const forms::Canvas::Point> dots)
{
    if (dots.empty())
        return;
    if (rim) {
        // The width goes back to 1, not to the 2 that activate set for the frame, so the layers
        // after a drawn rim have fine dots.
        surface.setDrawWidth(4);
        surface.PSet(dots, forms::Canvas::ForeColor());
        surface.setDrawWidth(1);
    } else {
        surface.PSet(dots, colour);
    }
}

void Plot::CALCOLA(forms::Canvas& surface, std::int16_t& Miocolor, Figure figure)
{
    // Advanced before the lookup, so the caller's index afterwards names the colour of the figure
    // just traced: from 0 the first figure takes colour 1.
    Miocolor = nextColourIndex(Miocolor);
    const QRgb colour = forms::QBColor(Miocolor);
    const Angles& a = angles();
    const Projection p = projection();
    const double pq = PQ, pm = PM, pp = PP;
    // The traced point in locals, so that the loop keeps it in registers;
    // the members hold the last one at the end, as if traced in them.
    double x = X, y = Y, z = Z, m = M, n = N;
    Coverage went;
    const float right = surface.ScaleWidth();
    // Only where a point went: the test itself stays the tracer's.
    auto dropped = [&](double dm, double dn) {
        // A NaN fails each comparison below, so it counts as outside but at no edge.
        ++went.outside;
        went.left += dm < -p.CX;
        went.right += dm > p.CX;
        went.top += dn < -p.CY;
        went.bottom += dn > p.CY;
    };
    auto drawn = [&](forms::Canvas::Point dot) {
        // With the centre activate sets, a point that passed the window test has x from 0 to 2 *
        // CX and y from 0 to the surface height, so the right edge is the one a kept dot can still
        // pass.
        if (dot.x > right) {
            ++went.outside;
            ++went.right;
        } else {
            ++went.seen;
        }
    };
    // Each conic has a loop of its own.
    auto trace = [&]<Figure conic>() {
        for (int i = 0; i < kLayers; ++i) {
            const double S = a.layerSine[i];
            forms::Canvas::Point* out = layer_.data();
            for (int k = 0; k < kAngleSteps; ++k) {
                const double c = a.c[k], s = a.s[k], t = a.t[k];
                z = pp * S;
                if constexpr (conic == Figure::Ellipse) {
                    x = pq * c;
                    y = pm * s;
                } else if constexpr (conic == Figure::Hyperbola) {
                    // The half with a negative cosine is skipped, leaving one branch of the curve.
                    // At 60 degrees with pq 30 and pm 15, x is 60 and y about 26.
                    if (c < 0)
                        continue;
                    x = pq / c;
                    y = pm * t;
                } else if constexpr (conic == Figure::Parabola) {
                    // Skipping t <= 0 avoids the division by zero and leaves y positive for a
                    // positive pq; the mirror supplies the other half. With pq 30 and t 1, x and y
                    // are both 60, which lies on y * y = 2 * pq * x.
                    if (t <= 0)
                        continue;
                    x = (pq * 2) / (t * t);
                    y = (pq * 2) / t;
                } else {
                    static_assert(kNoConicFor<conic>, "a figure the tracer has no conic for");
                }
                p.project(x, y, z, m, n);
                if (!p.inWindow(m, n)) {
                    dropped(m, n);
                    continue;
                }
                *out = {float(p.CX + m), float(p.CY + n)};
                drawn(*out++);
                if constexpr (conic == Figure::Parabola) {
                    y = -y;
                    p.project(x, y, z, m, n);
                    if (!p.inWindow(m, n)) {
                        dropped(m, n);
                        continue;
                    }
                    *out = {float(p.CX + m), float(p.CY + n)};
                    drawn(*out++);
                }
            }
            drawLayer(surface, i == 0 || i == kLayers - 1, colour,
                      {layer_.data(), std::size_t(out - layer_.data())});
        }
    };
    switch (figureKind(figure).traced) {
    case Figure::Ellipse: trace.operator()<Figure::Ellipse>(); break;
    case Figure::Hyperbola: trace.operator()<Figure::Hyperbola>(); break;
    case Figure::Parabola: trace.operator()<Figure::Parabola>(); break;
    case Figure::None: // no figure is traced as None: kFigures says so
        break;
    }
    X = x;
    Y = y;
    Z = z;
    M = m;
    N = n;
    coverage_ = went;
}
