/*
 * Converts doubles to text and back in a locale's notation. Reading moves one position through the
 * trimmed text, past sign, digits, decimal point and exponent, and copies what it accepts into a
 * string in C notation. That string is converted only once the whole text is used up: German
 * "-1,5e3" becomes "-1.5e3", then -1500.
 */
#include "NumberText.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace forms {

QString numberToText(double value, const QLocale& locale)
{
    QLocale l = locale;
    // Set on a copy, so the caller's locale is unchanged. Separators must go because textToNumber
    // does not accept them.
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(value, 'g', 15);
}

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Matches `what` at `pos`, advancing past it.
bool take(const QString& s, qsizetype& pos, const QString& what)
{
    // An empty string would match anywhere, so it counts as no match.
    if (what.isEmpty() || !s.mid(pos).startsWith(what))
        return false;
    pos += what.size();
    return true;
}

// Plain signs work beside the locale's own. A plus is passed over without being copied, and a
// missing sign is no error.
bool takeSign(const QString& s, qsizetype& pos, const QLocale& l, std::string& out)
{
    if (take(s, pos, QStringLiteral("-")) || take(s, pos, l.negativeSign())) {
        out += '-';
        return true;
    }
    return take(s, pos, QStringLiteral("+")) || take(s, pos, l.positiveSign());
}

int takeDigits(const QString& s, qsizetype& pos, std::string& out)
{
    int n = 0;
    while (pos < s.size() && isAsciiDigit(s[pos])) {
        out += char(s[pos].unicode());
        ++pos;
        ++n;
    }
    return n;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

double parseCanonical(const std::string& canonical)
{
    // strtod follows LC_NUMERIC, which the toolkit sets from the environment.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(canonical.c_str(), nullptr, cLocale);
}

} // namespace

std::optional<double> textToNumber(const QString& text, const QLocale& locale)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    const QString s = text.mid(begin, end - begin);

    std::string canonical;
    qsizetype pos = 0;
    takeSign(s, pos, locale, canonical);
    // Digits are counted on both sides of the point, so ".5" and "5." are accepted but "." is not.
    int digits = takeDigits(s, pos, canonical);
    if (take(s, pos, locale.decimalPoint())) {
        canonical += '.';
        digits += takeDigits(s, pos, canonical);
    }
    if (digits == 0)
        return std::nullopt;
    if (pos < s.size() && (s[pos] == u'e' || s[pos] == u'E' || s.mid(pos).startsWith(locale.exponential()))) {
        // The locale's exponent mark may be longer than one character.
        pos += (s[pos] == u'e' || s[pos] == u'E') ? 1 : locale.exponential().size();
        canonical += 'e';
        takeSign(s, pos, locale, canonical);
        if (takeDigits(s, pos, canonical) == 0)
            return std::nullopt;
    }
    // Leftover characters refuse the whole text, as in "12 kg".
    if (pos != s.size())
        return std::nullopt;

    const double value = parseCanonical(canonical);
    // "1e999" overflows to infinity and is refused.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace forms
