// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentView.h"

#include "BridgeGuard.h"
#include "FocusFrame.h"
#include "TextSegments.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace forms::widgets {

void DocumentView::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        p.drawImage(contentsRect().topLeft(), rendering());
        if (hasFocus())
            paintReadingMark(p);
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

// The line being read, lightly shaded, and the caret as a bar before the
// character it stands at, drawn over the document's picture.
void DocumentView::paintReadingMark(QPainter& p)
{
    const std::vector<QRectF>& boxes = spokenBoxes().boxes;
    if (boxes.empty())
        return;
    const std::size_t at = std::min(std::size_t(caret_), boxes.size() - 1);
    const QRectF box = boxes[at];
    const double x = std::size_t(caret_) < boxes.size() ? box.left() : box.right();
    // A layout line's characters share its top and height.
    auto sameLine = [&](std::size_t i) {
        return boxes[i].top() == box.top() && boxes[i].height() == box.height();
    };
    std::size_t first = at, last = at;
    while (first > 0 && sameLine(first - 1))
        --first;
    while (last + 1 < boxes.size() && sameLine(last + 1))
        ++last;
    const QRectF line(QPointF(boxes[first].left(), box.top()),
                      QPointF(std::max(boxes[last].right(), x + 2), box.bottom()));
    p.save();
    p.translate(contentsRect().topLeft());
    QColor shade = palette().color(QPalette::Highlight);
    shade.setAlpha(48);
    p.fillRect(line, shade);
    // The caret in the document's own ink, which is dark on its light ground.
    p.fillRect(QRectF(x - 1, box.top(), 2, box.height()),
               background_.lightness() > 127 ? Qt::black : Qt::white);
    p.restore();
}

const FormulaSpan* DocumentView::formulaAtCaret() const
{
    for (const FormulaSpan& f : read().formulas)
        if (f.start <= caret_ && caret_ < f.end)
            return &f;
    return nullptr;
}

void DocumentView::setCaret(int offset)
{
    const FormulaSpan* before = formulaAtCaret();
    caret_ = std::clamp(offset, 0, int(spokenText().size()));
    if (hasFocus())
        update();
    QAccessibleTextCursorEvent event(this, caret_);
    QAccessible::updateAccessibility(&event);
    // The description is the reading of the formula the caret is in: told
    // once the caret has moved into another one.
    if (formulaAtCaret() != before)
        tellDescriptionChanged(this);
}

namespace {

// Where the words of a text begin, or end, as a word finder sees them:
// blanks and marks such as "=" or "{" begin and end none.
QList<int> wordEdges(const QString& text, QTextBoundaryFinder::BoundaryReason edge)
{
    QList<int> edges;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    for (qsizetype at = 0; at >= 0 && at <= text.size(); at = finder.toNextBoundary()) {
        if (finder.boundaryReasons() & edge)
            edges << int(at);
        if (at == text.size())
            break;
    }
    return edges;
}

} // namespace

void DocumentView::keyPressEvent(QKeyEvent* e)
{
    const QString& text = spokenText();
    const bool control = e->modifiers() & Qt::ControlModifier;
    // The start of the line the caret is on, and of the next one.
    const int start = caret_ == 0 ? 0 : int(text.lastIndexOf(u'\n', caret_ - 1)) + 1;
    const qsizetype nextBreak = text.indexOf(u'\n', caret_);
    const int next = nextBreak < 0 ? int(text.size()) : int(nextBreak) + 1;
    switch (e->key()) {
    case Qt::Key_Right:
        // To the end of the word, as a screen reader on this desktop expects:
        // it reads the word the caret has passed.
        if (control) {
            const QList<int> ends = wordEdges(text, QTextBoundaryFinder::EndOfItem);
            const auto end = std::upper_bound(ends.cbegin(), ends.cend(), caret_);
            setCaret(end == ends.cend() ? int(text.size()) : *end);
        } else if (caret_ < text.size()) {
            setCaret(textSegment(text, caret_, QAccessible::CharBoundary, Side::At).end);
        }
        break;
    case Qt::Key_Left:
        if (control) {
            const QList<int> starts = wordEdges(text, QTextBoundaryFinder::StartOfItem);
            const auto here = std::lower_bound(starts.cbegin(), starts.cend(), caret_);
            setCaret(here == starts.cbegin() ? 0 : *(here - 1));
        } else if (caret_ > 0) {
            setCaret(textSegment(text, caret_, QAccessible::CharBoundary, Side::Before).start);
        }
        break;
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
