// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScrollBarStyle.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <cmath>
#include <vector>

namespace forms::widgets {

namespace {

// Fusion draws the thumb up to two pixels beyond it, and the groove is the
// same all along but within four pixels of each end, where the arrows may
// come over the thumb. These are only where a picture is tried: the proof
// is what lets it be used.
QMargins along(const QStyleOptionSlider& bar)
{
    return bar.orientation == Qt::Horizontal ? QMargins(2, 0, 2, 0) : QMargins(0, 2, 0, 2);
}

QStyleOptionSlider withValue(const QStyleOptionSlider& bar, int value)
{
    QStyleOptionSlider at(bar);
    at.sliderPosition = value;
    at.sliderValue = value;
    return at;
}

// The first value in [from, to] where `holds`, which holds from there on;
// to + 1 where it never does.
template <class Holds> qint64 firstWhere(qint64 from, qint64 to, Holds holds)
{
    qint64 end = to + 1;
    while (from < end) {
        const qint64 middle = from + (end - from) / 2;
        if (holds(int(middle)))
            end = middle;
        else
            from = middle + 1;
    }
    return from;
}

} // namespace

ScrollBarStyle::ScrollBarStyle(QStyle* style)
    : QProxyStyle(style ? style : QStyleFactory::create(QStringLiteral("Fusion")))
{
    // Pictures of one style are not another's, nor of one gone before it.
    static quint64 made = 0;
    id_ = ++made;
}

void ScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    const SubControls all =
        SC_ScrollBarGroove | SC_ScrollBarSlider | SC_ScrollBarAddLine | SC_ScrollBarSubLine;
    // At a fractional device pixel ratio a picture moved by a logical pixel
    // is not the same device pixels moved.
    const qreal dpr = painter->device()->devicePixelRatioF();
    std::optional<Pictures> shown;
    QRect thumb;
    if (control == CC_ScrollBar && bar && (bar->subControls & all) == all &&
        dpr == std::floor(dpr)) {
        QStyleOptionSlider at(*bar); // its parts from its corner
        at.rect.moveTopLeft(QPoint(0, 0));
        thumb = thumbPlace(at, at.sliderPosition, widget);
        if (!thumb.isNull())
            shown = pictures(at, thumb, dpr, widget);
    }
    if (!shown) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->drawPixmap(bar->rect.topLeft(), shown->groove);
    painter->drawPixmap(bar->rect.topLeft() + thumb.topLeft(), shown->thumb);
}

QRect ScrollBarStyle::thumbPlace(const QStyleOptionSlider& bar, int value,
                                 const QWidget* widget) const
{
    const QStyleOptionSlider at = withValue(bar, value);
    const QRect thumb = subControlRect(CC_ScrollBar, &at, SC_ScrollBarSlider, widget) + along(bar);
    const QRect groove = subControlRect(CC_ScrollBar, &at, SC_ScrollBarGroove, widget);
    return (groove - along(bar) - along(bar)).contains(thumb) ? thumb : QRect();
}

std::optional<ScrollBarStyle::Pictures> ScrollBarStyle::pictures(const QStyleOptionSlider& bar,
                                                                 QRect thumb, qreal dpr,
                                                                 const QWidget* widget) const
{
    // As Qt's own styles key theirs; the thumb's with the bar's size, as
    // the pair is proven together.
    const QString grooveKey = QStringLiteral("forms-scrollbar-%1-%2x%3-%4-%5-%6-%7-%8")
                                  .arg(id_)
                                  .arg(bar.rect.width())
                                  .arg(bar.rect.height())
                                  .arg(dpr)
                                  .arg(uint(bar.state))
                                  .arg(uint(bar.activeSubControls))
                                  .arg(bar.palette.cacheKey())
                                  .arg(int(bar.direction));
    const QString thumbKey =
        grooveKey + QStringLiteral("-thumb-%1x%2").arg(thumb.width()).arg(thumb.height());
    if (unlike_.contains(thumbKey))
        return std::nullopt;
    Pictures kept;
    const bool haveGroove = QPixmapCache::find(grooveKey, &kept.groove);
    const bool haveThumb = QPixmapCache::find(thumbKey, &kept.thumb);
    if (haveGroove && haveThumb)
        return kept;
    if (!haveGroove)
        kept.groove =
            picture(bar, bar.rect, SC_ScrollBarGroove | SC_ScrollBarAddLine | SC_ScrollBarSubLine,
                    dpr, widget);
    if (!haveThumb)
        kept.thumb = picture(bar, thumb, SC_ScrollBarGroove | SC_ScrollBarSlider, dpr, widget);
    if (!proven(bar, kept, dpr, widget)) {
        unlike_.insert(thumbKey);
        return std::nullopt;
    }
    QPixmapCache::insert(grooveKey, kept.groove);
    QPixmapCache::insert(thumbKey, kept.thumb);
    return kept;
}

QPixmap ScrollBarStyle::picture(const QStyleOptionSlider& bar, QRect area, SubControls parts,
                                qreal dpr, const QWidget* widget) const
{
    QPixmap pixmap(area.size() * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QStyleOptionSlider alone(bar);
    alone.subControls = parts;
    QPainter p(&pixmap);
    p.translate(-area.topLeft());
    QProxyStyle::drawComplexControl(CC_ScrollBar, &alone, &p, widget);
    return pixmap;
}

// The pictures were drawn where the thumb stands now, so they are tried
// elsewhere: where it is farthest from here that they may stand, and a
// pixel or more nearer, for what differs from one pixel to the next. Over
// the palette's window, which is what a bar stands on in these windows:
// where the style draws translucent pixels (Fusion's groove edge on Qt
// 6.11), pictures laid over the ground and over each other give other
// pixels than the style drawing there once.
bool ScrollBarStyle::proven(const QStyleOptionSlider& bar, const Pictures& pictures, qreal dpr,
                            const QWidget* widget) const
{
    const int here = bar.sliderPosition;
    auto fits = [&](int value) { return !thumbPlace(bar, value, widget).isNull(); };
    std::vector<int> places;
    if (bar.minimum <= here && here <= bar.maximum && fits(here)) {
        // The thumb moves one way along the values, so where its picture
        // may stand is one run of them round here.
        const auto lowest = int(firstWhere(bar.minimum, here, fits));
        const auto highest =
            int(firstWhere(here, bar.maximum, [&](int v) { return !fits(v); }) - 1);
        const int far = qint64(here) - lowest >= qint64(highest) - here ? lowest : highest;
        places.push_back(far);
        const QRect farThumb = thumbPlace(bar, far, widget);
        auto moved = [&](int v) { return thumbPlace(bar, v, widget) != farThumb; };
        if (far < here) {
            const qint64 nearer = firstWhere(far, here, moved);
            if (nearer <= here)
                places.push_back(int(nearer));
        } else if (far > here) {
            const qint64 nearer = firstWhere(here, far, [&](int v) { return !moved(v); }) - 1;
            if (nearer >= here)
                places.push_back(int(nearer));
        }
    } else {
        places.push_back(here);
    }
    auto ground = [&] {
        QImage image(bar.rect.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(bar.rect, bar.palette.window());
        return image;
    };
    for (const int value : places) {
        const QStyleOptionSlider there = withValue(bar, value);
        QImage drawn = ground();
        QImage laid = ground();
        {
            QPainter p(&drawn);
            QProxyStyle::drawComplexControl(CC_ScrollBar, &there, &p, widget);
        }
        {
            QPainter p(&laid);
            p.drawPixmap(QPoint(0, 0), pictures.groove);
            p.drawPixmap(thumbPlace(bar, value, widget).topLeft(), pictures.thumb);
        }
        if (drawn != laid)
            return false;
    }
    return true;
}

} // namespace forms::widgets
