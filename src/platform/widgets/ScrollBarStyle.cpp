// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScrollBarStyle.h"

#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <cmath>

namespace forms::widgets {

ScrollBarStyle::ScrollBarStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    const SubControls all =
        SC_ScrollBarGroove | SC_ScrollBarSlider | SC_ScrollBarAddLine | SC_ScrollBarSubLine;
    // At a fractional device pixel ratio a picture moved by a logical pixel
    // is not the same device pixels moved.
    const qreal dpr = painter->device()->devicePixelRatioF();
    if (control != CC_ScrollBar || !bar || (bar->subControls & all) != all ||
        dpr != std::floor(dpr)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    QStyleOptionSlider at(*bar); // its parts from its corner
    at.rect.moveTopLeft(QPoint(0, 0));
    auto part = [&](SubControl c) { return subControlRect(CC_ScrollBar, &at, c, widget); };
    // Fusion draws the thumb up to two pixels beyond it, and the groove is
    // the same all along but within four pixels of each end, where the
    // arrows may come over the thumb: nearer an end, Fusion draws it all.
    const QMargins along =
        bar->orientation == Qt::Horizontal ? QMargins(2, 0, 2, 0) : QMargins(0, 2, 0, 2);
    const QRect thumb = part(SC_ScrollBarSlider) + along;
    if (!(part(SC_ScrollBarGroove) - along - along).contains(thumb)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->drawPixmap(bar->rect.topLeft(),
                        picture(at, at.rect,
                                SC_ScrollBarGroove | SC_ScrollBarAddLine | SC_ScrollBarSubLine, dpr,
                                widget));
    painter->drawPixmap(bar->rect.topLeft() + thumb.topLeft(),
                        picture(at, thumb, SC_ScrollBarGroove | SC_ScrollBarSlider, dpr, widget));
}

QPixmap ScrollBarStyle::picture(const QStyleOptionSlider& bar, QRect area, SubControls parts,
                                qreal dpr, const QWidget* widget) const
{
    const QString key = QStringLiteral("forms-scrollbar-%1-%2x%3-%4-%5-%6-%7-%8")
                            .arg(uint(parts))
                            .arg(area.width())
                            .arg(area.height())
                            .arg(dpr)
                            .arg(uint(bar.state))
                            .arg(uint(bar.activeSubControls))
                            .arg(bar.palette.cacheKey())
                            .arg(int(bar.direction));
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(area.size() * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QStyleOptionSlider alone(bar);
    alone.subControls = parts;
    {
        QPainter p(&pixmap);
        p.translate(-area.topLeft());
        QProxyStyle::drawComplexControl(CC_ScrollBar, &alone, &p, widget);
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace forms::widgets
