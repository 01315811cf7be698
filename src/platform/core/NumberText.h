// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace forms {

// The default text of a number in the user's locale (the default locale is
// the system one unless a test sets another): at most 15 significant
// digits, no trailing zeros, no group separators.
QString numberToText(double value, const QLocale& locale = QLocale());

// The one text-to-number conversion of the program. It accepts blanks around,
// an optional sign, digits (ASCII or the locale's own) with the locale's
// decimal separator and an optional exponent, and only texts whose value is
// finite. A text it refuses is never read in part. The locale's symbols are
// those of Qt 6.4's data or of Qt 6.8's, whichever the whole text is written
// in, so that a number typed on either Debian release reads on both.
std::optional<double> textToNumber(const QString& text, const QLocale& locale = QLocale());

inline bool isNumeric(const QString& text, const QLocale& locale = QLocale())
{
    return textToNumber(text, locale).has_value();
}

} // namespace forms
