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

// The symbols a number is written with in one locale's data.
struct Form {
    char32_t zero;
    QString decimal, exponent, negative, positive;
    bool operator==(const Form&) const = default;
};

// The digits the locale writes numbers with, besides the ASCII ones.
char32_t zeroOf(const QLocale& l)
{
    const QList<uint> zero = l.zeroDigit().toUcs4();
    return zero.size() == 1 ? char32_t(zero.front()) : U'0';
}

Form formOf(const QLocale& l)
{
    return {zeroOf(l), l.decimalPoint(), l.exponential(), l.negativeSign(), l.positiveSign()};
}

// Qt 6.4 (Debian 12) and Qt 6.8 (Debian 13) write these locales' numbers
// with different symbols, and a learner types what the machine they learnt on
// writes. So a text is read in the locale's symbols or, failing that, wholly in
// the other release's, never in a mix that neither writes. Each row pairs the
// two spellings of a symbol; the first row holding the locale's spelling gives
// the other.
struct Respelling {
    QLocale::Language language;
    QLocale::Script script = QLocale::AnyScript;
    QLocale::Territory territory = QLocale::AnyTerritory;
    char32_t zero[2] = {};
    QStringView decimal[2] = {}, exponent[2] = {}, negative[2] = {}, positive[2] = {};
};

constexpr Respelling latinOrPersian(QLocale::Language language)
{
    return {.language = language,
            .script = QLocale::ArabicScript,
            .zero = {U'0', U'\u06f0'},
            .decimal = {u".", u"\u066b"},
            .exponent = {u"E", u"\u00d7\u06f1\u06f0^"},
            .negative = {u"-", u"\u200e-\u200e"},
            .positive = {u"+", u"\u200e+\u200e"}};
}

constexpr Respelling respellings[] = {
    // ar_001 moved from the Arabic digits and signs to the Latin ones.
    {.language = QLocale::Arabic,
     .territory = QLocale::World,
     .zero = {U'\u0660', U'0'},
     .decimal = {u"\u066b", u"."},
     .exponent = {u"\u0627\u0633", u"E"},
     .negative = {u"\u061c-", u"\u200e-"},
     .positive = {u"\u061c+", u"\u200e+"}},
    // The rest of Arabic gained the hamza of the exponent.
    {.language = QLocale::Arabic, .exponent = {u"\u0627\u0633", u"\u0623\u0633"}},
    // Azerbaijani and Balochi in Arabic script took up the Persian symbols,
    // Southern Kurdish the Arabic ones.
    latinOrPersian(QLocale::Azerbaijani),
    latinOrPersian(QLocale::WesternBalochi),
    {.language = QLocale::SouthernKurdish,
     .zero = {U'0', U'\u0660'},
     .decimal = {u".", u"\u066b"},
     .exponent = {u"E", u"\u0627\u0633"},
     .negative = {u"-", u"\u061c-"},
     .positive = {u"+", u"\u061c+"}},
    {.language = QLocale::Sindhi, .script = QLocale::ArabicScript, .decimal = {u"\u066b", u"."}},
    {.language = QLocale::Esperanto, .negative = {u"\u2212", u"-"}},
    {.language = QLocale::Fulah, .script = QLocale::AdlamScript, .exponent = {u"E", u"\U0001e909"}},
    {.language = QLocale::Nko, .zero = {U'0', U'\u07c0'}},
    {.language = QLocale::Santali, .script = QLocale::DevanagariScript, .zero = {U'0', U'\u0966'}},
    {.language = QLocale::Manipuri,
     .script = QLocale::MeiteiMayekScript,
     .zero = {U'0', U'\uabf0'}},
    // A decimal point that became a comma, or (Khmer) the other way round.
    {.language = QLocale::Abkhazian, .decimal = {u".", u","}},
    {.language = QLocale::Aragonese, .decimal = {u".", u","}},
    {.language = QLocale::Church, .decimal = {u".", u","}},
    {.language = QLocale::Chuvash, .decimal = {u".", u","}},
    {.language = QLocale::Corsican, .decimal = {u".", u","}},
    {.language = QLocale::Guarani, .decimal = {u".", u","}},
    {.language = QLocale::Khmer, .decimal = {u".", u","}},
    {.language = QLocale::Latin, .decimal = {u".", u","}},
    {.language = QLocale::Occitan, .decimal = {u".", u","}},
    {.language = QLocale::Sicilian, .decimal = {u".", u","}},
    {.language = QLocale::Silesian, .decimal = {u".", u","}},
    {.language = QLocale::SouthNdebele, .decimal = {u".", u","}},
    {.language = QLocale::Swati, .decimal = {u".", u","}},
    {.language = QLocale::Tsonga, .decimal = {u".", u","}},
    {.language = QLocale::Venda, .decimal = {u".", u","}},
};

void respell(char32_t& symbol, char32_t own, const char32_t (&pair)[2])
{
    if (symbol == own && pair[0] != pair[1] && (own == pair[0] || own == pair[1]))
        symbol = own == pair[0] ? pair[1] : pair[0];
}

void respell(QString& symbol, const QString& own, const QStringView (&pair)[2])
{
    if (symbol == own && pair[0] != pair[1] && (own == pair[0] || own == pair[1]))
        symbol = (own == pair[0] ? pair[1] : pair[0]).toString();
}

// The locale's symbols as the other release's data has them.
Form otherForm(const QLocale& l, const Form& own)
{
    Form other = own;
    for (const Respelling& r : respellings) {
        if (r.language != l.language() ||
            (r.script != QLocale::AnyScript && r.script != l.script()) ||
            (r.territory != QLocale::AnyTerritory && r.territory != l.territory()))
            continue;
        respell(other.zero, own.zero, r.zero);
        respell(other.decimal, own.decimal, r.decimal);
        respell(other.exponent, own.exponent, r.exponent);
        respell(other.negative, own.negative, r.negative);
        respell(other.positive, own.positive, r.positive);
    }
    return other;
}

bool takeSign(const QString& s, qsizetype& pos, const Form& f, std::string& out)
{
    if (take(s, pos, QStringLiteral("-")) || take(s, pos, f.negative)) {
        out += '-';
        return true;
    }
    return take(s, pos, QStringLiteral("+")) || take(s, pos, f.positive);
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

// The number the whole of s (already trimmed) writes in the form f.
std::optional<double> read(const QString& s, const Form& f)
{
    std::string canonical;
    qsizetype pos = 0;
    takeSign(s, pos, f, canonical);
    int digits = takeDigits(s, pos, f.zero, canonical);
    if (take(s, pos, f.decimal)) {
        canonical += '.';
        digits += takeDigits(s, pos, f.zero, canonical);
    }
    if (digits == 0)
        return std::nullopt;
    if (take(s, pos, QStringLiteral("e")) || take(s, pos, QStringLiteral("E")) ||
        take(s, pos, f.exponent)) {
        canonical += 'e';
        takeSign(s, pos, f, canonical);
        if (takeDigits(s, pos, f.zero, canonical) == 0)
            return std::nullopt;
    }
    if (pos != s.size())
        return std::nullopt;

    const double value = parseCanonical(canonical);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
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

    const Form own = formOf(locale);
    if (const auto value = read(s, own))
        return value;
    const Form other = otherForm(locale, own);
    return other == own ? std::nullopt : read(s, other);
}

} // namespace forms
