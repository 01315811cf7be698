// SPDX-License-Identifier: GPL-3.0-or-later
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
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(value, 'g', 15);
}

namespace {

// Matches `what` at `pos`, advancing past it.
bool take(const QString& s, qsizetype& pos, const QString& what)
{
    if (what.isEmpty() || !QStringView(s).sliced(pos).startsWith(what))
        return false;
    pos += what.size();
    return true;
}

bool takeSign(const QString& s, qsizetype& pos, const QLocale& l, std::string& out)
{
    if (take(s, pos, QStringLiteral("-")) || take(s, pos, l.negativeSign())) {
        out += '-';
        return true;
    }
    return take(s, pos, QStringLiteral("+")) || take(s, pos, l.positiveSign());
}

// The digits the locale writes numbers with, besides the ASCII ones.
char32_t zeroOf(const QLocale& l)
{
    const QList<uint> zero = l.zeroDigit().toUcs4();
    return zero.size() == 1 ? char32_t(zero.front()) : U'0';
}

// The value of the digit at pos, ASCII or the locale's, and its length in
// UTF-16 units; -1 when there is none.
int digitAt(const QString& s, qsizetype pos, char32_t zero, qsizetype& length)
{
    if (pos >= s.size())
        return -1;
    const QChar c = s[pos];
    length = 1;
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    char32_t code = c.unicode();
    if (c.isHighSurrogate() && pos + 1 < s.size() && s[pos + 1].isLowSurrogate()) {
        code = QChar::surrogateToUcs4(c, s[pos + 1]);
        length = 2;
    }
    return code >= zero && code < zero + 10 ? int(code - zero) : -1;
}

int takeDigits(const QString& s, qsizetype& pos, char32_t zero, std::string& out)
{
    int n = 0;
    qsizetype length = 0;
    for (int d; (d = digitAt(s, pos, zero, length)) >= 0; pos += length, ++n)
        out += char('0' + d);
    return n;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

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

    const char32_t zero = zeroOf(locale);
    std::string canonical;
    qsizetype pos = 0;
    takeSign(s, pos, locale, canonical);
    int digits = takeDigits(s, pos, zero, canonical);
    if (take(s, pos, locale.decimalPoint())) {
        canonical += '.';
        digits += takeDigits(s, pos, zero, canonical);
    }
    if (digits == 0)
        return std::nullopt;
    if (pos < s.size() &&
        (s[pos] == u'e' || s[pos] == u'E' || s.mid(pos).startsWith(locale.exponential()))) {
        pos += (s[pos] == u'e' || s[pos] == u'E') ? 1 : locale.exponential().size();
        canonical += 'e';
        takeSign(s, pos, locale, canonical);
        if (takeDigits(s, pos, zero, canonical) == 0)
            return std::nullopt;
    }
    if (pos != s.size())
        return std::nullopt;

    const double value = parseCanonical(canonical);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace forms
