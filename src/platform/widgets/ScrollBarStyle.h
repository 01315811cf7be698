// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

class QStyleOptionSlider;

namespace forms::widgets {

// Fusion, with a scroll bar drawn from two pictures kept in QPixmapCache for
// each size, state and palette: the groove with its arrows, and the thumb
// with the groove round it. They are most of the bar's drawing.
class ScrollBarStyle : public QProxyStyle {
public:
    ScrollBarStyle();
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;

private:
    // The bar's `parts` that fall in `area`; `bar` stands at (0, 0).
    QPixmap picture(const QStyleOptionSlider& bar, QRect area, SubControls parts, qreal dpr,
                    const QWidget* widget) const;
};

} // namespace forms::widgets
