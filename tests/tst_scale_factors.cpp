// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include <QLocale>
#include <QTest>

using forms::ScaleFactors;

// The table's columns and QFETCH pass values by metatype, so the optional type is declared as one
// before they use it.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {

// "-" stands for a variable that is not set.
std::optional<QByteArray> variable(const char* value)
{
    // An empty string is not "-": it comes back as a variable that is set but empty, which the row
    // "empty, as unset" needs.
    if (QByteArray(value) == "-")
        return std::nullopt;
    return QByteArray(value);
}

} // namespace

// Each row gives both variables as they are set, what must be left of them and the messages
// expected; one test function runs them all.
class TestScaleFactors : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void leftOut_data();
    void leftOut();
};

// Runs once, before the first row. With a decimal comma as the default, keeping "1.5" and refusing
// "1,5" shows that the check does not follow the user's locale.
void TestScaleFactors::initTestCase()
{
    // Qt reads the numbers in the C locale, whatever the user's.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

void TestScaleFactors::leftOut_data()
{
    QTest::addColumn<std::optional<QByteArray>>("global");
    QTest::addColumn<std::optional<QByteArray>>("screens");
    QTest::addColumn<std::optional<QByteArray>>("globalKept");
    QTest::addColumn<std::optional<QByteArray>>("screensKept");
    QTest::addColumn<QStringList>("lines");
    // A row that names no lines expects no message at all.
    auto row = [](const char* name, const char* global, const char* screens, const char* globalKept,
                  const char* screensKept, QStringList lines = {}) {
        QTest::newRow(name) << variable(global) << variable(screens) << variable(globalKept)
                            << variable(screensKept) << lines;
    };
    const QString range = QStringLiteral("a scale factor must be a number from 0.1 to 10.");
    auto global = [&](const char* value) {
        return QStringList{QStringLiteral("ignoring QT_SCALE_FACTOR=\"%1\": ").arg(value) + range};
    };

    row("unset", "-", "-", "-", "-");
    row("usable", "1.5", "2;HDMI-1=1.25", "1.5", "2;HDMI-1=1.25");
    // Both limits are themselves allowed, and their product, 0.1 times 10, is 1.
    row("bounds", "0.1", "10", "0.1", "10");
    row("spaces round a number", " 2 ", "-", " 2 ", "-");
    row("empty, as unset", "", "-", "-", "-");
    row("empty entries kept", "-", "2;", "-", "2;");
    for (const char* bad : {"-1", "0", "nan", "inf", "-inf", "1e9", "0.0001", "1e-300", "0.09",
                            "10.5", "abc", "1,5", "2x"})
        row(qPrintable(QStringLiteral("global %1").arg(bad)), bad, "-", "-", "-", global(bad));

    // With its only entry refused, the variable ends up unset, not set to an empty string.
    row("a screen's infinite", "-", "inf", "-", "-",
        {QStringLiteral("ignoring \"inf\" in QT_SCREEN_SCALE_FACTORS=\"inf\": ") + range});
    row("a screen's too large", "-", "1e9", "-", "-",
        {QStringLiteral("ignoring \"1e9\" in QT_SCREEN_SCALE_FACTORS=\"1e9\": ") + range});
    // Emptied in place: the screens after it keep their factors.
    row("one of three", "-", "2;nan;0;3", "-", "2;;;3",
        {QStringLiteral("ignoring \"nan\", \"0\" in QT_SCREEN_SCALE_FACTORS=\"2;nan;0;3\": ") +
         range});
    row("by name", "-", "HDMI-1=inf;DP-1=2", "-", ";DP-1=2",
        {QStringLiteral(
             "ignoring \"HDMI-1=inf\" in QT_SCREEN_SCALE_FACTORS=\"HDMI-1=inf;DP-1=2\": ") +
         range});
    // 2 times 4 is 8 and stays; 5 times 4 is 20, above 10, though 5 alone would pass.
    row("times the global", "4", "2;5", "4", "2;",
        {QStringLiteral("ignoring \"5\" in QT_SCREEN_SCALE_FACTORS=\"2;5\": a scale factor, times "
                        "QT_SCALE_FACTOR=4, must be a number from 0.1 to 10.")});
    // A refused global no longer multiplies, so 5 is judged alone and kept.
    row("times a global left out", "1e9", "5", "-", "5", global("1e9"));
    // The lists are compared in order, so the global's message must come first.
    row("both", "0", "inf", "-", "-",
        global("0") << QStringLiteral("ignoring \"inf\" in QT_SCREEN_SCALE_FACTORS=\"inf\": ") +
                           range);
}

void TestScaleFactors::leftOut()
{
    QFETCH(std::optional<QByteArray>, global);
    QFETCH(std::optional<QByteArray>, screens);
    QFETCH(std::optional<QByteArray>, globalKept);
    QFETCH(std::optional<QByteArray>, screensKept);
    QFETCH(QStringList, lines);
    ScaleFactors factors{global, screens};
    // This call edits the factors in place, so it must come before the two comparisons below.
    QCOMPARE(forms::keepUsableScaleFactors(factors), lines);
    QCOMPARE(factors.global, globalKept);
    QCOMPARE(factors.screens, screensKept);
}

QTEST_GUILESS_MAIN(TestScaleFactors)
#include "tst_scale_factors.moc"
