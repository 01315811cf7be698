// SPDX-License-Identifier: GPL-3.0-or-later
#include "Calibration.h"
#include "Palette.h"
#include "Pixels.h"
#include "RecordingCanvas.h"
#include "Surface.h"

#include <QTest>
#include <cmath>

namespace {

const QRgb kDarkRed = forms::QBColor(4);

} // namespace

class TestCalibrationFigure : public QObject {
    Q_OBJECT
private slots:
    void theFigure();
    void roundExactlyAtTheRatio_data();
    void roundExactlyAtTheRatio();
};

void TestCalibrationFigure::theFigure()
{
    RecordingCanvas c({1000, 600});
    Calibration cal;
    cal.COORDINATE(c, 0.6);
    QCOMPARE(c.ScaleWidth(), 146367.359375f);
    QCOMPARE(c.ScaleHeight(), float(0.6 * 146367.359375));
    QCOMPARE(cal.CX, 93183.6796875f);
    QCOMPARE(c.lines.size(), std::size_t(2));
    QCOMPARE(c.lines[0].x1, cal.CX);
    QCOMPARE(c.lines[0].y2, c.ScaleHeight());
    QCOMPARE(c.lines[1].x2, c.ScaleWidth());
    QCOMPARE(c.dots.size(), std::size_t(3600));
    for (const auto& d : c.dots) {
        QCOMPARE(d.colour, kDarkRed);
        QCOMPARE(d.width, 1);
    }
    // The first at the rightmost point; y grows downward, so the next ones
    // run clockwise: below the centre.
    QCOMPARE(c.dots[0].x, float(cal.CX + Calibration::kRadius));
    QCOMPARE(c.dots[0].y, cal.CY);
    QVERIFY(c.dots[100].y > cal.CY && c.dots[100].x < c.dots[0].x);
    // None at a = 360: the last is 359.9 degrees, just above the first.
    QVERIFY(c.dots.back().y < cal.CY);
    QVERIFY(std::abs(c.dots.back().y -
                     (cal.CY - Calibration::kRadius * std::sin(0.1 * M_PI / 180))) < 1);
}

void TestCalibrationFigure::roundExactlyAtTheRatio_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1000x750") << QSize(1000, 750);
    QTest::newRow("1280x781") << QSize(1280, 781);
    QTest::newRow("800x800") << QSize(800, 800);
}

void TestCalibrationFigure::roundExactlyAtTheRatio()
{
    QFETCH(QSize, size);
    forms::Surface s(size);
    Calibration cal;
    cal.COORDINATE(s, double(size.height()) / size.width());
    const QRect r = boundsOf(s.image(), kDarkRed);
    QVERIFY2(std::abs(r.width() - r.height()) <= 1,
             qPrintable(QStringLiteral("%1x%2").arg(r.width()).arg(r.height())));
}

QTEST_MAIN(TestCalibrationFigure)
#include "tst_calibration_figure.moc"
