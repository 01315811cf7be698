// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <array>

// Which conic the cylinder stands on, as the parameter window's option
// buttons choose it; None until the first choice.
enum class Figure { None, Ellipse, Hyperbola, Parabola };

// Everything the windows know of one figure. A choice over figures is a
// switch with no default, so that the compiler names a figure it misses.
struct FigureKind {
    Figure figure;
    // Its option button in the frame "Scelta della Figura": name, caption,
    // place in the frame in twips, tab index. None has no button.
    QStringView option;
    QStringView caption;
    struct {
        int left, top, width, height;
    } place;
    int tabIndex;
    // The adjective the plot window speaks: "cilindro ellittico".
    QStringView spoken;
    // m's field is shown, read into PM and told; without it the tracer
    // does not read m.
    bool usesM;
    // q's field is named the parabola's parameter, by Label5.
    bool qIsParabola;
    // The conic the tracer draws for it: None is drawn as the ellipse.
    Figure traced;
};

// In the order the choice is read: the first button on wins, and with
// none on the figure is None.
inline constexpr std::array<FigureKind, 4> kFigures{{
    {.figure = Figure::None,
     .option = {},
     .caption = {},
     .place = {},
     .tabIndex = -1,
     .spoken = u"ellittico",
     .usesM = true,
     .qIsParabola = false,
     .traced = Figure::Ellipse},
    {.figure = Figure::Ellipse,
     .option = u"Option1",
     .caption = u"Ellisse",
     .place = {120, 360, 1095, 495},
     .tabIndex = 16,
     .spoken = u"ellittico",
     .usesM = true,
     .qIsParabola = false,
     .traced = Figure::Ellipse},
    {.figure = Figure::Hyperbola,
     .option = u"Option2",
     .caption = u"Iperbole",
     .place = {120, 1080, 1095, 495},
     .tabIndex = 17,
     .spoken = u"iperbolico",
     .usesM = true,
     .qIsParabola = false,
     .traced = Figure::Hyperbola},
    {.figure = Figure::Parabola,
     .option = u"Option3",
     .caption = u"Parabola",
     .place = {120, 1800, 1095, 375},
     .tabIndex = 18,
     .spoken = u"parabolico",
     .usesM = false,
     .qIsParabola = true,
     .traced = Figure::Parabola},
}};

constexpr const FigureKind& figureKind(Figure f)
{
    return kFigures[std::size_t(f)];
}

namespace figure_checks {
constexpr bool inOrder()
{
    for (std::size_t i = 0; i < kFigures.size(); ++i) {
        if (std::size_t(kFigures[i].figure) != i)
            return false;
        // A figure is traced as one of the conics the tracer has.
        if (kFigures[i].traced == Figure::None || figureKind(kFigures[i].traced).option.isEmpty())
            return false;
        // Only None goes without a button.
        if ((i == 0) != kFigures[i].option.isEmpty())
            return false;
    }
    return true;
}
static_assert(inOrder(), "kFigures: one entry a figure, in the enum's order, each traced as a "
                         "figure with its own button");
} // namespace figure_checks
