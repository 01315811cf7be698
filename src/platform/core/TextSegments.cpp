// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextSegments.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace forms {

namespace {

// Where segments of the text meet, from 0 to its length, in order.
QList<int> segmentEnds(const QString& text, QAccessible::TextBoundaryType boundary)
{
    QList<int> ends{0};
    if (boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary) {
        for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1))
            if (i + 1 < text.size())
                ends << int(i + 1);
    } else if (boundary != QAccessible::NoBoundary) {
        const auto type = boundary == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                          : boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                  : QTextBoundaryFinder::Sentence;
        // Walked forward only: each step moves on, so the walk ends.
        QTextBoundaryFinder finder(type, text);
        for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size();
             at = finder.toNextBoundary()) {
            // Qt's grapheme rules split an astral character before a Thai
            // letter; half a character is no character.
            if (text[at - 1].isHighSurrogate() && text[at].isLowSurrogate())
                continue;
            // Between two marks of punctuation a word finder sees a
            // boundary that begins or ends no word: no segment ends there.
            if (type == QTextBoundaryFinder::Word &&
                !(finder.boundaryReasons() &
                  (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)))
                continue;
            ends << int(at);
        }
    }
    if (text.size() > 0)
        ends << int(text.size());
    return ends;
}

TextSegment piece(const QString& text, int start, int end)
{
    return {start, end, text.mid(start, end - start)};
}

} // namespace

TextSegment textSegment(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                        Side side)
{
    const int length = int(text.size());
    if (offset == -1)
        offset = length;
    if (offset < 0 || offset > length)
        return {};
    const QList<int> ends = segmentEnds(text, boundary);
    // The segment that holds the offset: [ends[k], ends[k + 1]); at the end
    // of the text an empty one, except for a line, which is the last line,
    // and for the whole text.
    qsizetype k = std::upper_bound(ends.cbegin(), ends.cend(), offset) - ends.cbegin() - 1;
    const bool lines = boundary == QAccessible::LineBoundary ||
                       boundary == QAccessible::ParagraphBoundary ||
                       boundary == QAccessible::NoBoundary;
    if (offset == length && lines && k > 0)
        --k;
    if (side == Side::Before)
        --k;
    else if (side == Side::After)
        ++k;
    if (k < 0)
        return {0, 0, {}};
    if (k + 1 >= ends.size())
        return {length, length, {}};
    return piece(text, ends[k], ends[k + 1]);
}

} // namespace forms
