// SPDX-License-Identifier: GPL-3.0-or-later
#include "FocusFrame.h"

#include <QPainter>
#include <QVariant>
#include <QWidget>

namespace forms::widgets {

// Draws the focus frame, and keeps the covered flag as a dynamic property on the window itself.
void paintFocusFrame(QWidget* w, QRect around)
{
    QPainter p(w);
    p.setPen(QPen(w->palette().color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    // Inset by 1, half the pen's width, so the stroke stays inside the rectangle.
    p.drawRect(QRectF(around).adjusted(1, 1, -1, -1));
}

namespace {
constexpr char kCovered[] = "formsCoveredWhole";
}

void setCoveredWhole(QWidget* window, bool covered)
{
    window->setProperty(kCovered, covered);
}

bool coveredWhole(const QWidget* w)
{
    // A window never marked reads as false.
    return w->window()->property(kCovered).toBool();
}

} // namespace forms::widgets
