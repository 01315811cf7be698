// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary texts through the numeric test and the conversion, in locales
// with their own separators, signs and digits, and (az_IR) with the other Qt
// release's symbols besides.
#include "NumberText.h"

#include <QTest>
#include <cmath>
#include <random>

class TestFuzzNumbers : public QObject {
    Q_OBJECT
private slots:
    void randomTexts();
};

void TestFuzzNumbers::randomTexts()
{
    const long runs = qEnvironmentVariableIsSet("CILINDRO_FUZZ_RUNS")
                          ? qEnvironmentVariable("CILINDRO_FUZZ_RUNS").toLong()
                          : 200000;
    // Mostly the characters numbers are made of, so that many texts pass.
    const QString alphabet =
        QStringLiteral("0123456789012345678901234567890123456789"
                       "  ..,,eE+-+-\t\u00a0\u2212aXinf\u00e8"
                       "\u0660\u0661\u0663\u0665\u0669\u0669\u066b\u066b"
                       "\u061c\u061c\u0627\u0623\u0633\u200e\u06f0\u06f3\u00d7^");
    std::mt19937_64 rng(20261222);
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    const QLocale locales[] = {QLocale::c(), QLocale(QStringLiteral("it_IT")),
                               QLocale(QStringLiteral("ar_EG")), QLocale(QStringLiteral("fa_IR")),
                               QLocale(QStringLiteral("az_IR"))};
    long passed = 0;
    for (long i = 0; i < runs; ++i) {
        QString text;
        for (int n = length(rng); n > 0; --n)
            text += alphabet[pick(rng)];
        for (const QLocale& l : locales) {
            const auto value = forms::textToNumber(text, l);
            QCOMPARE(forms::isNumeric(text, l), value.has_value());
            if (!value)
                continue;
            ++passed;
            QVERIFY2(std::isfinite(*value), qPrintable(text));
            // A passing text reads the same after its number is written back.
            const QString again = forms::numberToText(*value, l);
            const auto back = forms::textToNumber(again, l);
            QVERIFY2(back.has_value(), qPrintable(again));
            QVERIFY(std::abs(*back - *value) <= 1e-14 * std::abs(*value));
        }
    }
    qInfo("%ld texts, %ld passed", runs, passed);
    QVERIFY(passed > runs / 100);
}

QTEST_GUILESS_MAIN(TestFuzzNumbers)
#include "tst_fuzz_numbers.moc"
