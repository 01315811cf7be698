// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include <QTest>
#include <cmath>

using forms::isNumeric;
using forms::numberToText;
using forms::textToNumber;

// The pattern in the locale's symbols: its digits, decimal separator (.),
// exponent (E) and signs.
static QString spelled(const QLocale& l, const char* pattern)
{
    // Taken as a whole code point, because a locale's zero may lie beyond the 16-bit range (Adlam,
    // used below), where a single QChar would hold only half of the digit.
    const char32_t zero = l.zeroDigit().toUcs4().front();
    QString text;
    for (const char* c = pattern; *c; ++c) {
        if (*c >= '0' && *c <= '9') {
            // Counts up from the locale's zero: with U+0660 as zero, '3' becomes U+0663.
            const char32_t digit = zero + char32_t(*c - '0');
            text += QString::fromUcs4(&digit, 1);
        } else if (*c == '.') {
            text += l.decimalPoint();
        } else if (*c == 'E') {
            // Only a capital E is swapped, and the symbol may be several characters long, as in
            // fa_IR. A lower-case e falls through to the last branch and stays Latin.
            text += l.exponential();
        } else if (*c == '-') {
            // The sign may bring an invisible direction mark with it, so the text can come out
            // longer than the pattern.
            text += l.negativeSign();
        } else if (*c == '+') {
            text += l.positiveSign();
        } else {
            // Blanks and letters stay as they are, so "30abc" still ends in Latin letters after
            // its digits are swapped.
            text += QLatin1Char(*c);
        }
    }
    return text;
}

// Qt Test runs each test slot once per row of the slot named after it with _data, so the two names
// must change together.
class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    void conversion_data();
    void conversion();
    void numberToText_data();
    void numberToText();
};

// Fills one table from three sources: ASCII texts under two locales, patterns spelled with the
// running Qt's symbols, and fixed texts. Each row streams its values in the order of the columns
// declared here.
void TestNumberText::conversion_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<double>("value");

    const QList<QString> locales = {QStringLiteral("C"), QStringLiteral("it_IT")};
    // One verdict per locale but a single value, which conversion() compares only where the text
    // passes; the 0 in a refused row is a filler.
    struct Row {
        const char* text;
        bool passesC, passesIt;
        double value;
    };
    // The separator decides "1,5" and "1.5", each read by one locale only. "1.000" is 1 in C and
    // refused in Italian, so the point is not skipped as a thousands mark. Too large a number
    // (1E400) is refused, while one too small (1e-400) is accepted as 0.
    const Row rows[] = {
        {"30", true, true, 30},     {"-5", true, true, -5},        {"0", true, true, 0},
        {"1E2", true, true, 100},   {"  12  ", true, true, 12},    {"", false, false, 0},
        {"  ", false, false, 0},    {"abc", false, false, 0},      {"1,5", false, true, 1.5},
        {"1.5", true, false, 1.5},  {"inf", false, false, 0},      {"nan", false, false, 0},
        {"1E400", false, false, 0}, {"-1e-3", true, true, -0.001}, {"+7", true, true, 7},
        {"12abc", false, false, 0}, {"1.000", true, false, 1},     {"1E", false, false, 0},
        {"- 5", false, false, 0},   {"1e-400", true, true, 0},
    };
    for (const QString& l : locales)
        for (const Row& r : rows)
            QTest::addRow("%s '%s'", qPrintable(l), r.text)
                << l << QString::fromUtf8(r.text) << (l == u"C" ? r.passesC : r.passesIt)
                << r.value;

    // In each locale's own symbols, as the running Qt writes them.
    const struct {
        const char* pattern;
        bool passes;
        double value;
    } patterns[] = {
        {"30", true, 30},     {"-0.51", true, -0.51},      {"+1E2", true, 100},
        {"1E-2", true, 0.01}, {"  -1.5E+2  ", true, -150}, {"1E", false, 0},
        {".", false, 0},      {"30abc", false, 0},         {"--5", false, 0},
    };
    for (const char* name :
         {"ar_EG", "ar_001", "fa_IR", "az_IR", "sdh_IR", "ff_Adlm_SN", "oc_FR", "km_KH", "eo"}) {
        const QLocale l(QString::fromLatin1(name));
        // "own" in the row name keeps these rows apart from the fixed texts below, which also have
        // a "30" for ar_EG.
        for (const auto& p : patterns)
            QTest::addRow("%s own '%s'", name, p.pattern)
                << QString::fromLatin1(name) << spelled(l, p.pattern) << p.passes << p.value;
    }

    // Texts as written, among them the other Qt release's way (6.4 or 6.8),
    // which reads on both.
    const struct {
        const char* locale;
        const char* text;
        bool passes;
        double value;
    } written[] = {
        // Locales that write their own digits read them too, and ASCII ones.
        {"ar_EG", "٣٠", true, 30},
        {"ar_EG", "30", true, 30},
        {"ar_EG", "٣٠abc", false, 0},
        {"fa_IR", "۱×۱۰^۲", true, 100},
        {"fa_IR", "٣٠", false, 0},
        {"hi_IN", "३०", false, 0},
        // The exponent without and with its hamza.
        {"ar_EG", "١اس٢", true, 100},
        {"ar_EG", "١أس٢", true, 100},
        {"ar_SA", "\u061c-١٫٥أس\u061c-٢", true, -0.015},
        {"ar_SA", "\u061c-١٫٥اس\u061c-٢", true, -0.015},
        // Locales where neither release writes it.
        {"ar_MA", "1اس2", false, 0},
        {"ar_MA", "1أس2", false, 0},
        {"fa_IR", "۱اس۲", false, 0},
        {"sdh_IR", "١أس٢", false, 0},
        // Latin symbols that became Arabic or Persian ones, or the reverse;
        // a text mixing the two forms is neither release's.
        {"ar_001", "١٫٥اس\u061c-٢", true, 0.015},
        {"ar_001", "1.5E\u200e-2", true, 0.015},
        {"ar_001", "١.٥", false, 0},
        {"az_IR", "1.5E-2", true, 0.015},
        {"az_IR", "۱٫۵×۱۰^\u200e-\u200e۲", true, 0.015},
        {"az_IR", "۱.۵", false, 0},
        {"az_IR", "1,5", false, 0},
        {"bgn_PK", "۱٫۵", true, 1.5},
        {"sdh_IR", "١٫٥اس٢", true, 150},
        {"sdh_IR", "1.5E2", true, 150},
        {"sdh_IR", "1٫5E2", true, 150},
        {"sd_PK", "١٫٥", true, 1.5},
        {"sd_PK", "١.٥", true, 1.5},
        // Decimal points that became commas, or (Khmer) the reverse.
        {"oc_FR", "1.5", true, 1.5},
        {"oc_FR", "1,5", true, 1.5},
        {"oc_FR", "1.5,5", false, 0},
        {"km_KH", "1.5", true, 1.5},
        {"km_KH", "1,5", true, 1.5},
        {"szl_PL", "-1.5", true, -1.5},
        {"szl_PL", "-1,5", true, -1.5},
        // A minus that became a hyphen.
        {"eo", "\u22125", true, -5},
        {"eo", "-5", true, -5},
        // An exponent of its own, and digits of their own.
        {"ff_Adlm_SN", "𞥑𞤉𞥒", true, 100},
        {"ff_Adlm_SN", "𞥑E𞥒", true, 100},
        {"nqo_GN", "߃߀", true, 30},
        {"sat_Deva_IN", "३०", true, 30},
        {"mni_Mtei_IN", "꯳꯰", true, 30},
    };
    // The fixed texts are decoded as UTF-8; the locale names are plain Latin.
    for (const auto& r : written)
        QTest::addRow("%s '%s'", r.locale, r.text)
            << QString::fromLatin1(r.locale) << QString::fromUtf8(r.text) << r.passes << r.value;
}

void TestNumberText::conversion()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QFETCH(double, value);
    const QLocale l(locale);
    const auto n = textToNumber(text, l);
    // Both functions must give the same verdict on a text, so a caller may test with one and
    // convert with the other.
    QCOMPARE(isNumeric(text, l), passes);
    QCOMPARE(n.has_value(), passes);
    // The comparison above leaves the function on a mismatch, so n holds a number here.
    if (passes) {
        QVERIFY(std::isfinite(*n));
        // QCOMPARE allows doubles a tiny relative difference, but an expected 0 has to be met
        // exactly.
        QCOMPARE(*n, value);
    }
}

void TestNumberText::numberToText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("it");
    QTest::newRow("0.51") << 0.51 << "0.51"
                          << "0,51";
    // A sum in binary floating point need not be the double nearest to 0.55; the text must still
    // come out without a tail of stray digits.
    QTest::newRow("inexact 0.51+0.02*2") << 0.51 + 0.02 * 2 << "0.55"
                                         << "0,55";
    QTest::newRow("1.11") << 0.51 + 0.02 * 30 << "1.11"
                          << "1,11";
    // Expects neither thousands marks nor an exponent.
    QTest::newRow("integer") << 1000000.0 << "1000000"
                             << "1000000";
    QTest::newRow("negative") << -2.5 << "-2.5"
                              << "-2,5";
}

void TestNumberText::numberToText()
{
    QFETCH(double, value);
    QFETCH(QString, c);
    QFETCH(QString, it);
    // The forms:: prefix is needed: inside the class this test slot has the same name and hides
    // the function brought in by the using declaration.
    QCOMPARE(forms::numberToText(value, QLocale::c()), c);
    QCOMPARE(forms::numberToText(value, QLocale(QStringLiteral("it_IT"))), it);
    // What the program writes it can read back.
    QCOMPARE(*textToNumber(it, QLocale(QStringLiteral("it_IT"))), *textToNumber(c, QLocale::c()));
    // Compared with the number read from the C text, not with value itself, because writing may
    // have rounded it. The comparison is exact, and the locale's name is the message on failure.
    for (const char* name : {"ar_EG", "fa_IR", "az_IR", "bn_BD", "sv_SE"}) {
        const QLocale l(QString::fromLatin1(name));
        const auto back = textToNumber(forms::numberToText(value, l), l);
        QVERIFY2(back && *back == *textToNumber(c, QLocale::c()), name);
    }
}

// Number conversion needs no windows, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
