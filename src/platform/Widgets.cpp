// SPDX-License-Identifier: GPL-3.0-or-later
#include "Widgets.h"

#include <QAccessible>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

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

void HBar::setSpokenValue(double value)
{
    spoken_ = value;
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
}

int HBar::positionFor(double spoken) const
{
    if (spokenStep_ == 0 || !std::isfinite(spoken))
        return value();
    const double at = std::round((spoken - spokenOffset_) / spokenStep_);
    return int(std::clamp(at, double(minimum()), double(maximum())));
}

void DocumentView::setCaret(int offset)
{
    caret_ = std::clamp(offset, 0, int(spokenText().size()));
    QAccessibleTextCursorEvent event(this, caret_);
    QAccessible::updateAccessibility(&event);
}

void DocumentView::keyPressEvent(QKeyEvent* e)
{
    const QString& text = spokenText();
    // The start of the line the caret is on, and of the next one.
    const int start = caret_ == 0 ? 0 : int(text.lastIndexOf(u'\n', caret_ - 1)) + 1;
    const qsizetype nextBreak = text.indexOf(u'\n', caret_);
    const int next = nextBreak < 0 ? int(text.size()) : int(nextBreak) + 1;
    switch (e->key()) {
    case Qt::Key_Down:
        if (next < text.size())
            setCaret(next);
        break;
    case Qt::Key_Up: setCaret(start < 2 ? 0 : int(text.lastIndexOf(u'\n', start - 2)) + 1); break;
    case Qt::Key_Home: setCaret(e->modifiers() & Qt::ControlModifier ? 0 : start); break;
    case Qt::Key_End:
        setCaret(e->modifiers() & Qt::ControlModifier
                     ? int(text.size())
                     : (nextBreak < 0 ? int(text.size()) : int(nextBreak)));
        break;
    default: QFrame::keyPressEvent(e);
    }
}

void paintFocusFrame(QWidget* w, QRect around)
{
    QPainter p(w);
    p.setPen(QPen(w->palette().color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(around).adjusted(1, 1, -1, -1));
}

} // namespace forms::widgets
