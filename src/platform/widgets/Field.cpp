// SPDX-License-Identifier: GPL-3.0-or-later
#include "Field.h"

#include <QFontMetricsF>
#include <algorithm>

namespace forms::widgets {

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
    const double origin = cursor.x() + 5 - fm.horizontalAdvance(t.left(cursorPosition()));
    const double left = origin + fm.horizontalAdvance(t.left(offset)),
                 right = origin + fm.horizontalAdvance(t.left(offset + 1));
    return QRectF(left, cursor.y(), right - left, std::max(1, cursor.height() - 1)).toAlignedRect();
}

} // namespace forms::widgets
