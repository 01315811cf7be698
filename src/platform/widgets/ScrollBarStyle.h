// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QProxyStyle>
#include <QSet>
#include <optional>

class QStyleOptionSlider;

namespace forms::widgets {

// Fusion, with a scroll bar drawn from two pictures kept in QPixmapCache for
// each size, state and palette: the groove with its arrows, and the thumb
// with the groove round it. They are most of the bar's drawing. A pair of
// pictures is used only once it has shown, put together at other places of
// the thumb, the very pixels the style draws there itself; where it does
// not, the bar is left to the style.
class ScrollBarStyle : public QProxyStyle {
public:
    // Stands in for `style` (taken over), Fusion when none is given.
    explicit ScrollBarStyle(QStyle* style = nullptr);
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;

private:
    struct Pictures {
        QPixmap groove; // and the arrows: the whole bar but the thumb
        QPixmap thumb;
    };
    // Where the thumb's picture stands at `value`, or a null rectangle where
    // the picture would not do.
    QRect thumbPlace(const QStyleOptionSlider& bar, int value, const QWidget* widget) const;
    // `bar` stands at (0, 0), its thumb's picture at `thumb`.
    std::optional<Pictures> pictures(const QStyleOptionSlider& bar, QRect thumb, qreal dpr,
                                     const QWidget* widget) const;
    QPixmap picture(const QStyleOptionSlider& bar, QRect area, SubControls parts, qreal dpr,
                    const QWidget* widget) const;
    bool proven(const QStyleOptionSlider& bar, const Pictures& pictures, qreal dpr,
                const QWidget* widget) const;
    quint64 id_;
    // The keys of pictures that did not show the style's pixels.
    mutable QSet<QString> unlike_;
};

} // namespace forms::widgets
