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
        {"30", true, true, 30},       {"-5", true, true, -5},      {"0", true, true, 0},
        {"1E2", true, true, 100},     {"  12  ", true, true, 12},  {"", false, false, 0},
        {"  ", false, false, 0},      {"abc", false, false, 0},    {"1,5", false, true, 1.5},
        {"1.5", true, false, 1.5},    {"inf", false, false, 0},    {"nan", false, false, 0},
        {"1E400", false, false, 0},   {"-1e-3", true, true, -0.001}, {"+7", true, true, 7},
        {"12abc", false, false, 0},   {"1.000", true, false, 1},   {"1E", false, false, 0},
        {"- 5", false, false, 0},     {"1e-400", true, true, 0},
    };
    for (const QString& l : locales)
        for (const Row& r : rows)
            QTest::addRow("%s '%s'", qPrintable(l), r.text)
                << l << QString::fromUtf8(r.text) << (l == u"C" ? r.passesC : r.passesIt) << r.value;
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
    QTest::newRow("0.51") << 0.51 << "0.51" << "0,51";
    QTest::newRow("inexact 0.51+0.02*2") << 0.51 + 0.02 * 2 << "0.55" << "0,55";
    QTest::newRow("1.11") << 0.51 + 0.02 * 30 << "1.11" << "1,11";
    QTest::newRow("integer") << 1000000.0 << "1000000" << "1000000";
    QTest::newRow("negative") << -2.5 << "-2.5" << "-2,5";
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
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
