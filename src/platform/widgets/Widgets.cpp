// SPDX-License-Identifier: GPL-3.0-or-later
#include "Widgets.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace forms::widgets {

// Paints a scroll bar by copying images drawn earlier, and hands the base style whatever cannot be
// copied. Each paint picks the groove image that matches the bar, and that entry also holds the
// thumb and arrow images made on it. The thumb is looked up before the arrows, since the span it
// covers decides whether they can be copied too. The lists are short and drop their oldest entry
// when full, so a reference into one holds only until a lookup adds to it.
Style::Style() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void Style::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                               QPainter* painter, const QWidget* widget) const
{
    // Only a groove on a plain background of the bar's own can be copied.
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // Under a scaling or rotating painter the images would be resampled and no longer match the
    // style's own pixels; a plain shift copies them as they are.
    if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarGroove) || !widget ||
        !widget->autoFillBackground() || painter->transform().type() > QTransform::TxTranslate) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const qreal dpr = painter->device()->devicePixelRatioF();
    Groove& g = groove(*bar, dpr, widget->palette().color(widget->backgroundRole()).rgba(), widget);
    // Parts are struck off this copy as images cover them; what remains at the end is left to the
    // style.
    QStyleOptionSlider rest(*bar);
    rest.subControls &= ~SubControls(SC_ScrollBarGroove);
    const Thumb* t = nullptr;
    QRect span; // the thumb's copy, logical pixels from the bar's corner
    if (bar->subControls & SC_ScrollBarSlider) {
        const QRect local = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget)
                                .translated(-bar->rect.topLeft());
        t = thumb(g, *bar, local, widget);
        if (t)
            span = QRect(local.left() - t->margin, 0, local.width() + 2 * t->margin,
                         bar->rect.height());
    }
    // The arrows come with the groove when the thumb's copy keeps off them:
    // the style draws them last, over the rest.
    const SubControls lines = SC_ScrollBarAddLine | SC_ScrollBarSubLine;
    auto clear = [&](SubControl line) {
        return !subControlRect(CC_ScrollBar, bar, line, widget)
                    .translated(-bar->rect.topLeft())
                    .intersects(span);
    };
    // The arrows' image holds both, so it serves only when both are asked for. It also holds the
    // groove and therefore replaces that image; painted after the thumb it would wipe it out.
    if (t && (bar->subControls & lines) == lines && clear(SC_ScrollBarAddLine) &&
        clear(SC_ScrollBarSubLine)) {
        painter->drawImage(bar->rect.topLeft(), arrows(g, *bar, widget));
        rest.subControls &= ~lines;
    } else {
        painter->drawImage(bar->rect.topLeft(), g.image);
    }
    if (t) {
        painter->drawImage(bar->rect.topLeft() + span.topLeft(), t->image);
        rest.subControls &= ~SubControls(SC_ScrollBarSlider);
    }
    // Without a thumb image this draws thumb and arrows together over the copied groove.
    if (rest.subControls)
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}

// Moves the bar to (0, 0), where the image begins, and calls the base class by name so that the
// drawing does not come back into the cache.
void Style::drawParts(QImage& image, const QStyleOptionSlider& bar, SubControls parts,
                      const QWidget* widget) const
{
    QStyleOptionSlider alone(bar);
    alone.rect.moveTopLeft(QPoint(0, 0));
    alone.subControls = parts;
    QPainter p(&image);
    QProxyStyle::drawComplexControl(CC_ScrollBar, &alone, &p, widget);
}

const QImage& Style::arrows(Groove& g, const QStyleOptionSlider& bar, const QWidget* widget) const
{
    // Of the slider's value only whether it is at either end enters the key, so moving between the
    // ends reuses one image.
    const SubControls active = bar.activeSubControls & (SC_ScrollBarAddLine | SC_ScrollBarSubLine);
    const bool atMinimum = bar.sliderValue == bar.minimum,
               atMaximum = bar.sliderValue == bar.maximum;
    for (const Arrows& a : g.arrows)
        if (a.active == active && a.atMinimum == atMinimum && a.atMaximum == atMaximum)
            return a.image;
    if (g.arrows.size() >= 4)
        g.arrows.erase(g.arrows.begin());
    Arrows a{active, atMinimum, atMaximum, g.image.copy()};
    drawParts(a.image, bar, SC_ScrollBarAddLine | SC_ScrollBarSubLine, widget);
    g.arrows.push_back(std::move(a));
    return g.arrows.back().image;
}

Style::Groove& Style::groove(const QStyleOptionSlider& bar, qreal dpr, QRgb background,
                             const QWidget* widget) const
{
    auto same = [&](const Groove& g) {
        return g.size == bar.rect.size() && g.dpr == dpr && g.state == bar.state &&
               g.palette == bar.palette.cacheKey() && g.background == background;
    };
    auto found = std::find_if(grooves_.begin(), grooves_.end(), same);
    if (found != grooves_.end())
        return *found;
    // The oldest entry goes, with its thumbs and arrows, even if it was used a moment ago.
    if (grooves_.size() >= 8)
        grooves_.erase(grooves_.begin());
    Groove g{bar.rect.size(),
             dpr,
             bar.state,
             bar.palette.cacheKey(),
             background,
             QImage(bar.rect.size() * dpr, QImage::Format_RGB32),
             0,
             -1,
             {},
             {}};
    g.image.setDevicePixelRatio(dpr);
    // The style's drawing goes over this colour, which is why the background is part of the key.
    g.image.fill(QColor::fromRgba(background));
    drawParts(g.image, bar, SC_ScrollBarGroove, widget);
    // Only a horizontal bar at a whole device pixel ratio: there a thumb one
    // logical pixel further is the same device pixels further.
    if (bar.orientation == Qt::Horizontal && dpr == std::floor(dpr) && !g.image.isNull()) {
        const int mid = g.image.width() / 2;
        auto column = [&](int x) {
            for (int y = 0; y < g.image.height(); ++y)
                if (g.image.pixel(x, y) != g.image.pixel(mid, y))
                    return false;
            return true;
        };
        // Grows outwards from the middle column while the neighbours equal it; both ends are
        // inclusive. Bars that skip this keep 0 and -1, a range no thumb fits.
        g.even0 = g.even1 = mid;
        while (g.even0 > 0 && column(g.even0 - 1))
            --g.even0;
        while (g.even1 + 1 < g.image.width() && column(g.even1 + 1))
            ++g.even1;
    }
    grooves_.push_back(std::move(g));
    return grooves_.back();
}

// The result points into g.thumbs, so it must be used before the next call for the same groove.
const Style::Thumb* Style::thumb(Groove& g, const QStyleOptionSlider& bar, const QRect& local,
                                 const QWidget* widget) const
{
    constexpr int kMargin = 2; // what the style may draw beside the thumb
    const int dpr = int(g.dpr);
    // Inclusive device columns, margins included: a thumb at 20, 30 wide, at ratio 2 gives 36 to
    // 103, 68 columns for 34 logical pixels.
    const int left = (local.left() - kMargin) * dpr,
              right = (local.right() + 1 + kMargin) * dpr - 1;
    if (local.isEmpty() || left < g.even0 || right > g.even1)
        return nullptr;
    const SubControls active = bar.activeSubControls & SC_ScrollBarSlider;
    std::vector<Thumb>& thumbs = g.thumbs;
    for (const Thumb& t : thumbs)
        if (t.width == local.width() && t.state == bar.state && t.active == active)
            return t.image.isNull() ? nullptr : &t;
    if (thumbs.size() >= 4)
        thumbs.erase(thumbs.begin());
    // Drawn where it stands now, over the groove; kept only if the style drew
    // nothing outside the margins.
    QImage over = g.image.copy();
    drawParts(over, bar, SC_ScrollBarSlider, widget);
    bool inside = true;
    for (int y = 0; y < over.height() && inside; ++y) {
        const QRgb *a = reinterpret_cast<const QRgb*>(over.constScanLine(y)),
                   *b = reinterpret_cast<const QRgb*>(g.image.constScanLine(y));
        for (int x = 0; x < over.width() && inside; ++x)
            inside = (x >= left && x <= right) || a[x] == b[x];
    }
    // Stored even when the check failed, with a null image, so that the drawing and comparison are
    // not repeated on every paint.
    Thumb t{local.width(), bar.state, active, kMargin, QImage()};
    if (inside) {
        t.image = over.copy(left, 0, right - left + 1, over.height());
        t.image.setDevicePixelRatio(g.dpr);
    }
    thumbs.push_back(std::move(t));
    return thumbs.back().image.isNull() ? nullptr : &thumbs.back();
}

} // namespace forms::widgets
