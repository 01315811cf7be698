// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleLine.h"

#include <algorithm>

namespace forms::widgets {

QValidator::State SingleLine::validate(QString& text, int& cursor) const
{
    // The field held none before, so a break came with the text just
    // inserted, which ends at the cursor: drop the rest of that text.
    const auto breaks = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\x2028' || c == u'\x2029' || c == u'\x85';
    };
    const auto found = std::find_if(text.cbegin(), text.cend(), breaks);
    if (found != text.cend()) {
        const qsizetype at = found - text.cbegin();
        const qsizetype end = std::max<qsizetype>(cursor, at + 1);
        text.remove(at, end - at);
        cursor = int(at);
        text.removeIf(breaks); // and any beyond the insertion, if one ever got there
    }
    return Acceptable;
}

} // namespace forms::widgets
