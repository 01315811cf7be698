// SPDX-License-Identifier: GPL-3.0-or-later
#include "Calibration.h"
#include "Palette.h"
#include "Pixels.h"
#include "RecordingCanvas.h"
#include "Surface.h"

#include <QTest>
#include <climits>
#include <cmath>

namespace {

// Checks the calibration figure as drawing calls, as pixels and as words. COORDINATE sets the
// scale from a height-to-width ratio and draws two axes and a figure of dots, which a
// RecordingCanvas lists one by one and a Surface turns into an image. roundRatio finds the ratio
// at which the figure looks round, roundnessAt compares the ratio in use with it, and
// roundnessText puts the result into Italian. The last test joins the paths by measuring the drawn
// figure and comparing it with what is told.
const QRgb kDarkRed = forms::QBColor(4);

} // namespace

class TestCalibrationFigure : public QObject {
    Q_OBJECT
private slots:
    void theFigure();
    void roundExactlyAtTheRatio_data();
    void roundExactlyAtTheRatio();
    void roundRatio_data();
    void roundRatio();
    void roundness_data();
    void roundness();
    void toldAsDrawn_data();
    void toldAsDrawn();
};

void TestCalibrationFigure::theFigure()
{
    RecordingCanvas c({1000, 600});
    Calibration cal;
    cal.COORDINATE(c, 0.6);
    QCOMPARE(c.ScaleWidth(), 146367.359375f);
    // The height is the ratio times the width, worked out in double and then narrowed to float:
    // 0.6 * 146367.36 is about 87820.4.
    QCOMPARE(c.ScaleHeight(), float(0.6 * 146367.359375));
    QCOMPARE(cal.CX, 93183.6796875f);
    QCOMPARE(c.lines.size(), std::size_t(2));
    // The axes come in a fixed order: first the upright one through CX down to the bottom, then
    // the level one out to the right edge.
    QCOMPARE(c.lines[0].x1, cal.CX);
    QCOMPARE(c.lines[0].y2, c.ScaleHeight());
    QCOMPARE(c.lines[1].x2, c.ScaleWidth());
    // One dot for each tenth of a degree, 360 / 0.1 = 3600.
    QCOMPARE(c.dots.size(), std::size_t(3600));
    for (const auto& d : c.dots) {
        QCOMPARE(d.colour, kDarkRed);
        QCOMPARE(d.width, 1);
    }
    // The first at the rightmost point; y grows downward, so the next ones
    // run clockwise: below the centre.
    QCOMPARE(c.dots[0].x, float(cal.CX + Calibration::kRadius));
    QCOMPARE(c.dots[0].y, cal.CY);
    // Dot 100 stands at 10 degrees, so it is a little below the centre line and a little left of
    // the first.
    QVERIFY(c.dots[100].y > cal.CY && c.dots[100].x < c.dots[0].x);
    // None at a = 360: the last is 359.9 degrees, just above the first.
    QVERIFY(c.dots.back().y < cal.CY);
    // The last dot has index 3599, or 359.9 degrees, which is 0.1 degrees above the level line.
    // The leeway is one unit of the scale, far less than a pixel.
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
    // With the image's own ratio a unit of the scale covers as many pixels down as across, so the
    // circle comes out round. One pixel of difference is left for rounding at the edges.
    cal.COORDINATE(s, double(size.height()) / size.width());
    const QRect r = boundsOf(s.image(), kDarkRed);
    QVERIFY2(std::abs(r.width() - r.height()) <= 1,
             qPrintable(QStringLiteral("%1x%2").arg(r.width()).arg(r.height())));
}

void TestCalibrationFigure::roundRatio_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("screenPixels");
    QTest::addColumn<QSizeF>("screenMillimetres");
    QTest::addColumn<double>("expected"); // 0: none
    const QSize area(1000, 750);
    // Without a screen size pixels count as square, and the answer is the area's height over its
    // width, 750 / 1000.
    QTest::newRow("square pixels, no screen size") << area << QSize() << QSizeF() << 0.75;
    QTest::newRow("square pixels measured")
        << area << QSize(1920, 1080) << QSizeF(508, 285.75) << 0.75;
    // 1280 x 1024 on a 4:3 monitor: pixels wider than tall.
    QTest::newRow("wide pixels") << area << QSize(1280, 1024) << QSizeF(360, 270) << 0.703125;
    // A pixel is 300 / 1000 = 0.3 mm wide and 360 / 1000 = 0.36 mm tall, 1.2 times as tall as
    // wide, so 0.75 becomes 0.9.
    QTest::newRow("tall pixels") << area << QSize(1000, 1000) << QSizeF(300, 360) << 0.9;
    // From here a screen size that cannot be used, such as zero, negative, infinite or absurdly
    // long sides, is set aside and the pixels count as square again.
    QTest::newRow("no millimetres") << area << QSize(1920, 1080) << QSizeF(0, 0) << 0.75;
    QTest::newRow("negative millimetres") << area << QSize(1920, 1080) << QSizeF(-508, 285) << 0.75;
    QTest::newRow("not a number") << area << QSize(1920, 1080) << QSizeF(qQNaN(), qQNaN()) << 0.75;
    QTest::newRow("huge millimetres") << area << QSize(1920, 1080) << QSizeF(1, 1e300) << 0.75;
    QTest::newRow("infinite millimetres")
        << area << QSize(1920, 1080) << QSizeF(qInf(), 300) << 0.75;
    QTest::newRow("screen without pixels") << area << QSize(0, 0) << QSizeF(508, 285) << 0.75;
    // An area without a positive width and height has no ratio at all, unlike a bad screen size,
    // which has a fallback.
    QTest::newRow("no width") << QSize(0, 600) << QSize() << QSizeF() << 0.0;
    QTest::newRow("no height") << QSize(800, 0) << QSize() << QSizeF() << 0.0;
    QTest::newRow("negative") << QSize(-800, -600) << QSize() << QSizeF() << 0.0;
    QTest::newRow("huge area") << QSize(INT_MAX, 1) << QSize(1920, 1080) << QSizeF(508, 285.75)
                               << 1.0 / INT_MAX;
}

void TestCalibrationFigure::roundRatio()
{
    QFETCH(QSize, area);
    QFETCH(QSize, screenPixels);
    QFETCH(QSizeF, screenMillimetres);
    QFETCH(double, expected);
    // The leading :: is needed because inside the class the test slot of the same name hides the
    // free function.
    const std::optional<double> r = ::roundRatio(area, screenPixels, screenMillimetres);
    // An expected 0 stands for an empty result. The tolerance that follows is relative, since the
    // huge area expects about 4.7e-10 and a fixed 1e-9 would accept 0 there.
    QCOMPARE(r.has_value(), expected > 0);
    if (r)
        QVERIFY2(std::abs(*r - expected) < 1e-9 * expected, qPrintable(QString::number(*r)));
}

void TestCalibrationFigure::roundness_data()
{
    using S = Roundness::Shape;
    QTest::addColumn<double>("incr");
    QTest::addColumn<double>("round");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<bool>("told");
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("percent");
    QTest::newRow("at the round ratio") << 0.6 << 0.6 << 0.0 << true << int(S::Round) << 0;
    // The tolerance is a plain difference between the two ratios, not a share of them: 0.61 is 1.7
    // percent above 0.6 and still counts as round.
    QTest::newRow("within the tolerance") << 0.61 << 0.6 << 0.01 << true << int(S::Round) << 0;
    QTest::newRow("just beyond it") << 0.63 << 0.6 << 0.01 << true << int(S::Flattened) << 5;
    // The percentage is the larger ratio over the smaller, less one: 0.72 / 0.6 gives 20, and so
    // does 0.6 / 0.5 on the stretched side. A ratio above the round one flattens the figure.
    QTest::newRow("flattened") << 0.72 << 0.6 << 0.01 << true << int(S::Flattened) << 20;
    QTest::newRow("stretched") << 0.5 << 0.6 << 0.01 << true << int(S::Stretched) << 20;
    QTest::newRow("left end") << 0.53 << 0.6 << 0.01 << true << int(S::Stretched) << 13;
    // 1.11 / 0.6 = 1.85, hence 85.
    QTest::newRow("right end") << 1.11 << 0.6 << 0.01 << true << int(S::Flattened) << 85;
    QTest::newRow("barely off, still told")
        << 0.6001 << 0.6 << 0.0 << true << int(S::Flattened) << 1;
    // The percentage stops at 100000, so extreme ratios still fit an int.
    QTest::newRow("huge") << 1e300 << 1e-300 << 0.01 << true << int(S::Flattened) << 100000;
    QTest::newRow("tiny") << 1e-300 << 1e300 << 0.01 << true << int(S::Stretched) << 100000;
    // Ratios that are zero, negative, infinite or not a number give no result. The last two
    // columns of these rows are not read, because the test returns first.
    QTest::newRow("zero ratio") << 0.0 << 0.6 << 0.01 << false << 0 << 0;
    QTest::newRow("negative ratio") << -0.6 << 0.6 << 0.01 << false << 0 << 0;
    QTest::newRow("no round ratio") << 0.6 << 0.0 << 0.01 << false << 0 << 0;
    QTest::newRow("not a number") << qQNaN() << 0.6 << 0.01 << false << 0 << 0;
    QTest::newRow("infinite") << 0.6 << qInf() << 0.01 << false << 0 << 0;
}

void TestCalibrationFigure::roundness()
{
    QFETCH(double, incr);
    QFETCH(double, round);
    QFETCH(double, tolerance);
    QFETCH(bool, told);
    QFETCH(int, shape);
    QFETCH(int, percent);
    const std::optional<Roundness> r = roundnessAt(incr, round, tolerance);
    QCOMPARE(r.has_value(), told);
    if (!r)
        return;
    QCOMPARE(int(r->shape), shape);
    QCOMPARE(r->percent, percent);
    // The number is looked for with a space before it, so a wanted 5 is not found inside 85.
    const QString words = roundnessText(*r);
    const char* word = shape == int(Roundness::Shape::Round)       ? "rotonda"
                       : shape == int(Roundness::Shape::Flattened) ? "schiacciata"
                                                                   : "allungata";
    QVERIFY(words.contains(QLatin1String(word)));
    if (percent > 0)
        QVERIFY(words.contains(QStringLiteral(" %1 per cento").arg(percent)));
    // Heard at a screen reader's default punctuation: no sign it would name.
    for (QChar c : QStringLiteral(":;-()/"))
        QVERIFY2(!words.contains(c), qPrintable(words));
}

// What is told is what the pixels show.
void TestCalibrationFigure::toldAsDrawn_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("incr");
    QTest::newRow("1000x600 at 0.53") << QSize(1000, 600) << 0.53;
    // 0.61 lies within 0.01 of this area's round ratio, 0.6, so this row takes the Round branch;
    // the others are told as flattened or stretched.
    QTest::newRow("1000x600 at 0.61") << QSize(1000, 600) << 0.61;
    QTest::newRow("1000x600 at 0.75") << QSize(1000, 600) << 0.75;
    QTest::newRow("1000x600 at 1.11") << QSize(1000, 600) << 1.11;
    QTest::newRow("800x800 at 0.85") << QSize(800, 800) << 0.85;
}

void TestCalibrationFigure::toldAsDrawn()
{
    QFETCH(QSize, size);
    QFETCH(double, incr);
    forms::Surface s(size);
    Calibration cal;
    cal.COORDINATE(s, incr);
    const QRect r = boundsOf(s.image(), kDarkRed);
    // No screen size is given, so pixels count as square, which fits a figure measured in pixels.
    const std::optional<double> round = ::roundRatio(size);
    QVERIFY(round);
    const std::optional<Roundness> told = roundnessAt(incr, *round, 0.01);
    QVERIFY(told);
    const double w = r.width(), h = r.height();
    const QString seen =
        QStringLiteral("%1x%2, told %3 %4").arg(w).arg(h).arg(int(told->shape)).arg(told->percent);
    if (told->shape == Roundness::Shape::Round) {
        // The leeway is 2 percent because a figure told as round may be off by the tolerance: at
        // 0.61 it is about 1.7 percent wider than tall.
        QVERIFY2(std::abs(w - h) <= 0.02 * w, qPrintable(seen));
        return;
    }
    QCOMPARE(told->shape, w > h ? Roundness::Shape::Flattened : Roundness::Shape::Stretched);
    // For 0.75 against 0.6 the figure should be 1.25 times as wide as tall, told as 25. Two points
    // are allowed for whole pixels and the whole number told.
    const double percent = (std::max(w, h) / std::min(w, h) - 1) * 100;
    QVERIFY2(std::abs(percent - told->percent) <= 2, qPrintable(seen));
}

QTEST_MAIN(TestCalibrationFigure)
#include "tst_calibration_figure.moc"
