// SPDX-License-Identifier: GPL-3.0-or-later
#include "FocusFrame.h"

#include <QPainter>
#include <QWidget>

namespace forms::widgets {

void paintFocusFrame(QWidget* w, QRect around)
{
    QPainter p(w);
    p.setPen(QPen(w->palette().color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(around).adjusted(1, 1, -1, -1));
}

} // namespace forms::widgets
