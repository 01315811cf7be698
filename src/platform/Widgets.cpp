#include "Widgets.h"

#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <algorithm>

namespace forms::widgets {

Style::Style() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void Style::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                               QPainter* painter, const QWidget* widget) const
{
    // Only a groove on a plain background of the bar's own can be copied.
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarGroove) || !widget ||
        !widget->autoFillBackground() || painter->transform().type() > QTransform::TxTranslate) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const qreal dpr = painter->device()->devicePixelRatioF();
    const QColor ground = widget->palette().color(widget->backgroundRole());
    auto same = [&](const Groove& g) {
        return g.size == bar->rect.size() && g.dpr == dpr && g.state == bar->state &&
               g.palette == bar->palette.cacheKey() && g.background == ground.rgba();
    };
    auto found = std::find_if(grooves_.begin(), grooves_.end(), same);
    if (found == grooves_.end()) {
        if (grooves_.size() >= 8)
            grooves_.erase(grooves_.begin());
        Groove g{bar->rect.size(), dpr,
                 bar->state,       bar->palette.cacheKey(),
                 ground.rgba(),    QImage(bar->rect.size() * dpr, QImage::Format_RGB32)};
        g.image.setDevicePixelRatio(dpr);
        g.image.fill(ground);
        QStyleOptionSlider alone(*bar);
        alone.rect.moveTopLeft(QPoint(0, 0));
        alone.subControls = SC_ScrollBarGroove;
        QPainter p(&g.image);
        QProxyStyle::drawComplexControl(control, &alone, &p, widget);
        p.end();
        grooves_.push_back(std::move(g));
        found = grooves_.end() - 1;
    }
    painter->drawImage(bar->rect.topLeft(), found->image);
    QStyleOptionSlider rest(*bar);
    rest.subControls &= ~SubControls(SC_ScrollBarGroove);
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}

void paintFocusFrame(QWidget* w, QRect around)
{
    QPainter p(w);
    p.setPen(QPen(w->palette().color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(around).adjusted(1, 1, -1, -1));
}

} // namespace forms::widgets
