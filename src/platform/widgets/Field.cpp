// SPDX-License-Identifier: GPL-3.0-or-later
#include "Field.h"

#include <QFocusEvent>
#include <QTextLayout>
#include <algorithm>

namespace forms::widgets {

Field::Field(const QString& text, QWidget* parent) : QLineEdit(text, parent)
{
    setMaxLength(kMaxLength);
}

void Field::focusInEvent(QFocusEvent* e)
{
    // Reached by Tab, a line edit selects its whole text. A screen reader
    // then read the value twice, as the selection and as the field, and
    // "not selected" on the way out. The field keeps its caret and
    // selection as they were, as the classic text box does.
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
        e->reason() == Qt::ShortcutFocusReason) {
        QFocusEvent kept(e->type(), Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&kept);
        return;
    }
    QLineEdit::focusInEvent(e);
}

const std::vector<double>& Field::positions() const
{
    const QString t = displayText();
    if (!positions_.empty() && t == measuredText_ && font() == measuredFont_)
        return positions_;
    QTextLayout layout(t, font());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    positions_.assign(std::size_t(t.size()) + 1, 0.0);
    if (line.isValid())
        for (qsizetype i = 1; i <= t.size(); ++i)
            positions_[std::size_t(i)] = line.cursorToX(int(i));
    measuredText_ = t;
    measuredFont_ = font();
    return positions_;
}

QRect Field::characterRect(int offset) const
{
    const std::vector<double>& at = positions();
    if (offset < 0 || std::size_t(offset) + 1 >= at.size())
        return {};
    // The cursor's rectangle is the one place the field tells where its text
    // stands (scrolled, aligned, within its margins); it reaches 5 px to the
    // left of the cursor's line.
    const QRect cursor = cursorRect();
    const auto cursorAt = std::clamp(std::size_t(cursorPosition()), std::size_t(0), at.size() - 1);
    const double origin = cursor.x() + 5 - at[cursorAt];
    const auto [first, last] = std::minmax(at[std::size_t(offset)], at[std::size_t(offset) + 1]);
    const double left = origin + first, right = origin + last;
    return QRectF(left, cursor.y(), right - left, std::max(1, cursor.height() - 1)).toAlignedRect();
}

} // namespace forms::widgets
