// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentView.h"

#include "FocusFrame.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

namespace forms::widgets {

void DocumentView::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        p.drawImage(contentsRect().topLeft(), rendering());
    }
    QFrame::paintEvent(event);
    if (hasFocus())
        paintFocusFrame(this, rect());
}

const QImage& DocumentView::rendering()
{
    const QSize size = contentsRect().size();
    const qreal dpr = devicePixelRatioF();
    if (!rendered_.isNull() && rendered_.deviceIndependentSize().toSize() == size &&
        rendered_.devicePixelRatio() == dpr)
        return rendered_;
    const QImage& picture = document_.picture;
    if (dpr == 1.0 && dpi_ == 96 && picture.size() == size) {
        rendered_ = picture; // rendered beforehand, for just this
        return rendered_;
    }
    rendered_ = renderDocument(layout(), size, dpr, background_.rgb());
    return rendered_;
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

} // namespace forms::widgets
