// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <vector>

namespace forms::widgets {

// Fusion, with a scroll bar's groove, arrows and thumb drawn once and then
// copied: they are most of the bar's drawing. The groove and the arrows do
// not move with the thumb, and where the groove is the same from column to
// column, the thumb with the groove round it is the same picture wherever it
// stands.
class Style : public QProxyStyle {
public:
    Style();
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;

private:
    struct Thumb {
        int width; // logical pixels
        State state;
        SubControls active;
        int margin;   // of groove each side, logical pixels
        QImage image; // null: the style draws it differently; not copied
    };
    struct Arrows {
        SubControls active;
        bool atMinimum, atMaximum;
        QImage image; // the groove with both arrows on it
    };
    struct Groove {
        QSize size;
        qreal dpr;
        State state;
        qint64 palette;
        QRgb background;
        QImage image;
        int even0 = 0, even1 = -1; // device columns all like each other
        std::vector<Thumb> thumbs;
        std::vector<Arrows> arrows;
    };
    Groove& groove(const QStyleOptionSlider& bar, qreal dpr, QRgb background,
                   const QWidget* widget) const;
    // The thumb over the groove at `local` (logical, from the bar's corner),
    // or null when it cannot be copied there.
    const Thumb* thumb(Groove& g, const QStyleOptionSlider& bar, const QRect& local,
                       const QWidget* widget) const;
    // Some of the bar's parts, as the style draws them, into an image of the
    // bar's size.
    void drawParts(QImage& image, const QStyleOptionSlider& bar, SubControls parts,
                   const QWidget* widget) const;
    const QImage& arrows(Groove& g, const QStyleOptionSlider& bar, const QWidget* widget) const;
    mutable std::vector<Groove> grooves_;
};

} // namespace forms::widgets
