// SPDX-License-Identifier: GPL-3.0-or-later
#include "WrapButton.h"

#include "FocusFrame.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace forms::widgets {

void WrapButton::paintEvent(QPaintEvent*)
{
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        p.drawControl(QStyle::CE_PushButton, option);
        p.setPen(palette().color(QPalette::ButtonText));
        // The caption as written, blanks included: they decide where it wraps.
        p.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
    if (hasFocus())
        paintFocusFrame(this, rect().adjusted(2, 2, -2, -2));
}

} // namespace forms::widgets
