// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QString>

namespace forms {

// A piece of a text, [start, end), as a screen reader asks for it.
struct TextSegment {
    int start = 0;
    int end = 0;
    QString text;
};

enum class Side { Before, At, After };

// The character, word, sentence or line at an offset, or the one before or
// after it. Words and runs of blanks are segments of their own; a line
// keeps its line break. An offset of -1 stands for the end; any other
// offset outside 0 ... length gives nothing. Every answer ends: at the end
// of the text the segment there is empty, as is the one before the first
// and the one after the last.
TextSegment textSegment(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                        Side side);

} // namespace forms
