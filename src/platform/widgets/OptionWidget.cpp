// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionWidget.h"

#include "FocusFrame.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace forms::widgets {

QRect OptionWidget::markRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the mark's size is kept from the style; the place is set below: a mark 14 high in a
    // button 20 high gets top 3.
    QRect mark = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    mark.moveRight(rect().right());
    mark.moveTop((height() - mark.height()) / 2);
    return mark;
}

void OptionWidget::paintEvent(QPaintEvent*)
{
    {
        // The block ends this painter before the focus frame is drawn on the same widget.
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.rect = markRect();
        p.drawPrimitive(QStyle::PE_IndicatorRadioButton, option);
        p.drawItemText(captionRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                       palette(), isEnabled(), text(), QPalette::WindowText);
    }
    if (hasFocus()) {
        // Measured with the flags the caption is drawn with, so that it wraps alike; the frame's
        // left edge comes to 0.
        const QRect caption = fontMetrics().boundingRect(
            captionRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
        paintFocusFrame(this, caption.adjusted(-kFrameRoom, -2, kFrameRoom, 2) & rect());
    }
}

} // namespace forms::widgets
