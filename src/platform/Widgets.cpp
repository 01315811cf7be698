// SPDX-License-Identifier: GPL-3.0-or-later
#include "Widgets.h"

#include <QAccessible>
#include <algorithm>
#include <cmath>

namespace forms::widgets {

// Serves screen readers for the scroll bar, field and document view, moves the view's reading
// caret and draws the shared focus frame. In the view, the layout feeds the character boxes that
// characterRect and offsetAt look up; both are built on first use and kept. Keys move the caret
// through setCaret, which clamps it and announces the move.
void HBar::setSpokenValue(double value)
{
    spoken_ = value;
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
}

int HBar::positionFor(double spoken) const
{
    // A zero step cannot be divided by, and NaN or infinity has no position, so the bar's present
    // one is returned.
    if (spokenStep_ == 0 || !std::isfinite(spoken))
        return value();
    const double at = std::round((spoken - spokenOffset_) / spokenStep_);
    // With offset 10 and step 0.5, 12.3 gives 4.6, so position 5. Clamping while still a double
    // keeps a huge quotient from overflowing the int.
    return int(std::clamp(at, double(minimum()), double(maximum())));
}

QRect Field::characterRect(int offset) const
{
    const QString t = displayText();
    if (offset < 0 || offset >= t.size())
        return {};
    // The cursor's rectangle is the one place the field tells where its text
    // stands (scrolled, aligned, within its margins); it reaches 5 px to the
    // left of the cursor's line.
    const QRect cursor = cursorRect();
    const QFontMetricsF fm(font());
    // Going back by the width of the text before the cursor gives where character 0 starts, left
    // of the field when scrolled.
    const double origin = cursor.x() + 5 - fm.horizontalAdvance(t.left(cursorPosition()));
    const double left = origin + fm.horizontalAdvance(t.left(offset)),
                 right = origin + fm.horizontalAdvance(t.left(offset + 1));
    return QRectF(left, cursor.y(), right - left, std::max(1, cursor.height() - 1)).toAlignedRect();
}

const DocumentLayout& DocumentView::layout()
{
    if (!layout_ || layout_->dpi != dpi_)
        layout_ = layoutDocument(document_, dpi_);
    return *layout_;
}

const SpokenDocument& DocumentView::spokenBoxes()
{
    if (!boxes_)
        boxes_ = spokenDocument(document_, layout());
    return *boxes_;
}

QRect DocumentView::characterRect(int offset)
{
    const std::vector<QRectF>& boxes = spokenBoxes().boxes;
    if (offset < 0 || std::size_t(offset) >= boxes.size())
        return {};
    return boxes[std::size_t(offset)].translated(contentsRect().topLeft()).toAlignedRect();
}

int DocumentView::offsetAt(QPoint point)
{
    const std::vector<QRectF>& boxes = spokenBoxes().boxes;
    // The half pixel tests the pixel's centre against the fractional boxes.
    const QPointF at = point - contentsRect().topLeft() + QPointF(0.5, 0.5);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].contains(at))
            return int(i);
    return -1;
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
    // The previous line's break is at start - 1, so the search begins before it: in "ab\ncd" with
    // start 3 it begins at 1, finds none and gives 0. A start below 2 is kept out because
    // lastIndexOf counts a negative position from the end.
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
    // Half of the 2 px pen falls outside the path, so the inset keeps the stroke within the
    // rectangle.
    p.drawRect(QRectF(around).adjusted(1, 1, -1, -1));
}

} // namespace forms::widgets
