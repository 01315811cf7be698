// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include <QTest>
#include <cmath>

using forms::isNumeric;
using forms::numberToText;
using forms::textToNumber;

class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    void conversion_data();
    void conversion();
    void numberToText_data();
    void numberToText();
};

void TestNumberText::conversion_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<double>("value");

    const QList<QString> locales = {QStringLiteral("C"), QStringLiteral("it_IT")};
    struct Row {
        const char* text;
        bool passesC, passesIt;
        double value;
    };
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

    // Locales that write their own digits read them too, and ASCII ones.
    const struct {
        const char* locale;
        const char* text;
        bool passes;
        double value;
    } own[] = {
        {"ar_EG", "٣٠", true, 30},       {"ar_EG", "٠٫٥١", true, 0.51},
        {"ar_EG", "\u061c-٥", true, -5}, {"ar_EG", "١اس٢", true, 100},
        {"ar_EG", "30", true, 30},       {"ar_EG", "  ٣٠  ", true, 30},
        {"ar_EG", "٣٠abc", false, 0},    {"ar_EG", "٫", false, 0},
        {"fa_IR", "۳۰", true, 30},       {"fa_IR", "۱×۱۰^۲", true, 100},
        {"fa_IR", "٣٠", false, 0},       {"hi_IN", "३०", false, 0},
    };
    for (const auto& r : own)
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
    QCOMPARE(isNumeric(text, l), passes);
    QCOMPARE(n.has_value(), passes);
    if (passes) {
        QVERIFY(std::isfinite(*n));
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
    QTest::newRow("inexact 0.51+0.02*2") << 0.51 + 0.02 * 2 << "0.55"
                                         << "0,55";
    QTest::newRow("1.11") << 0.51 + 0.02 * 30 << "1.11"
                          << "1,11";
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
    QCOMPARE(forms::numberToText(value, QLocale::c()), c);
    QCOMPARE(forms::numberToText(value, QLocale(QStringLiteral("it_IT"))), it);
    // What the program writes it can read back.
    QCOMPARE(*textToNumber(it, QLocale(QStringLiteral("it_IT"))), *textToNumber(c, QLocale::c()));
    for (const char* name : {"ar_EG", "fa_IR", "bn_BD", "sv_SE"}) {
        const QLocale l(QString::fromLatin1(name));
        const auto back = textToNumber(forms::numberToText(value, l), l);
        QVERIFY2(back && *back == *textToNumber(c, QLocale::c()), name);
    }
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
