// SPDX-License-Identifier: GPL-3.0-or-later
// The windows at a device pixel ratio of 2.
#include "Palette.h"
#include "Program.h"
#include "ProgramFixture.h"

#include <QApplication>
#include <QTest>

class TestHiDpi : public QObject {
    Q_OBJECT
private slots:
    void plotAtDoubleResolution();
};

void TestHiDpi::plotAtDoubleResolution()
{
    ProgramFixture fixture;
    Program& p = fixture.p;
    // The windows keep their size in logical pixels.
    QTRY_VERIFY(p.form1().widget()->isVisible());
    QCOMPARE(p.form1().widget()->devicePixelRatioF(), 2.0);
    QCOMPARE(p.form1().widget()->size(), QSize(778, 571));
    QCOMPARE(p.form1().Command1.widget()->geometry(), QRect(296, 488, 193, 57));

    p.form1().Command1.Click();
    QTRY_COMPARE(p.form2().activations(), 1);
    p.form2().HScroll1.setValue(12); // 0.75
    p.form2().Command1.Click();
    QTRY_COMPARE(p.form3().activations(), 1);
    QTest::mouseClick(p.form3().Option1.widget(), Qt::LeftButton);
    QTest::mouseClick(p.form3().Command2.widget(), Qt::LeftButton);
    QTRY_COMPARE(p.form4().activations(), 1);

    const QImage& img = p.form4().drawing().image();
    const QSize logical = p.form4().widget()->size();
    // At device resolution; kept at least as large as the window has been.
    QCOMPARE(p.form4().surface().size(), logical);
    QCOMPARE(img.devicePixelRatio(), 2.0);
    QVERIFY(img.width() >= logical.width() * 2 && img.height() >= logical.height() * 2);
    // The rim point of layer 0 at angle 0, (88.7868, 96.2132) in a 200 x 150 scale.
    const int x = int(88.7868 / 200 * logical.width() * 2);
    const int y = int(96.2132 / 150 * logical.height() * 2);
    // The rim dot is 4 logical pixels, 8 device pixels, across: its lower
    // half, which layer 1 does not cover, is black 2 device pixels down.
    QCOMPARE(img.pixel(x, y + 2) & 0xffffff, 0u);
    QCOMPARE(img.pixel(x, y + 3) & 0xffffff, 0u);
    QVERIFY((img.pixel(x, y + 6) & 0xffffff) != 0u);
    // The plot describes itself to screen readers.
    const QString description = p.form4().widget()->accessibleDescription();
    QVERIFY(description.contains(u"ellittico"));
    QVERIFY(description.contains(u"q 30") && description.contains(u"blu scuro"));
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestHiDpi test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_hidpi.moc"
