// SPDX-License-Identifier: GPL-3.0-or-later
#include "Calibration.h"
#include "Palette.h"
#include "Plot.h"
#include "RecordingCanvas.h"
#include "Surface.h"

#include <QCryptographicHash>
#include <QTest>
#include <bit>
#include <cmath>

// Every machine must draw the same pixels. Two checks, each over a sweep of
// figures and calibration ratios:
// - the points and lines handed to the canvas, and the plot's last projected
//   point in double, equal bit for bit those of a straight-line model below
//   that rounds through memory wherever a value is single or double, so that
//   neither excess precision (x87) nor a fused multiply-add can move it;
// - the image on a real surface hashes as it did on amd64, which also covers
//   the maths library and Qt's own line drawing. After a deliberate change in
//   the drawing, run this test on amd64: each row that fails prints its new
//   hash for the table.

namespace {

// A store to memory rounds, whatever precision the arithmetic unit keeps.
float f32(double v)
{
    // The volatile store cannot be left out or kept in a wider register, so the value is rounded
    // to single here.
    volatile float r = float(v);
    return r;
}
// The same for double. Storing a product before it is added to something also keeps the two steps
// from being fused: in f64(a * b) + c the product is already rounded.
double f64(double v)
{
    volatile double r = v;
    return r;
}

// One drawing call, a line or a dot, in a form both the program's output and the model can be put
// in. A field that does not apply is 0: a dot has no second point, and a line's colour is not
// compared.
struct Call {
    bool line;
    float x1, y1, x2, y2;
    QRgb colour;
    int width;
    bool operator==(const Call& o) const
    {
        // Compares the bits and not the values: 0 and -0 count as different, and a NaN equals
        // another with the same bits, which == on floats would deny.
        return line == o.line && std::bit_cast<quint32>(x1) == std::bit_cast<quint32>(o.x1) &&
               std::bit_cast<quint32>(y1) == std::bit_cast<quint32>(o.y1) &&
               std::bit_cast<quint32>(x2) == std::bit_cast<quint32>(o.x2) &&
               std::bit_cast<quint32>(y2) == std::bit_cast<quint32>(o.y2) && colour == o.colour &&
               width == o.width;
    }
};

// Nine significant digits are enough to tell any two floats apart; the bits follow in hexadecimal
// for a difference in the last place.
QString describe(const Call& c)
{
    const auto hex = [](float v) {
        return QStringLiteral("%1 (%2)")
            .arg(double(v), 0, 'g', 9)
            .arg(std::bit_cast<quint32>(v), 8, 16, QLatin1Char('0'));
    };
    return c.line ? QStringLiteral("line %1 %2 - %3 %4 width %5")
                        .arg(hex(c.x1), hex(c.y1), hex(c.x2), hex(c.y2))
                        .arg(c.width)
                  : QStringLiteral("dot %1 %2 colour %3 width %4")
                        .arg(hex(c.x1), hex(c.y1))
                        .arg(c.colour, 6, 16, QLatin1Char('0'))
                        .arg(c.width);
}

// Both figures draw their lines before their dots.
std::vector<Call> callsOf(const RecordingCanvas& c)
{
    // The canvas keeps lines and dots in separate lists, so their order relative to each other is
    // not recorded; joining them lines first matches the order in which the models list their
    // calls.
    std::vector<Call> calls;
    for (const auto& l : c.lines)
        calls.push_back({true, l.x1, l.y1, l.x2, l.y2, 0, l.width});
    for (const auto& d : c.dots)
        calls.push_back({false, d.x, d.y, 0, 0, d.colour, d.width});
    return calls;
}

// Does for double what describe() does for single: 17 digits are needed to tell two doubles apart.
QString exact(double v)
{
    return QStringLiteral("%1 (%2)")
        .arg(v, 0, 'g', 17)
        .arg(std::bit_cast<quint64>(v), 16, 16, QLatin1Char('0'));
}

// The first difference, or an empty string.
QString firstDifference(const std::vector<Call>& got, const std::vector<Call>& want)
{
    // Looks at the part both lists share before comparing their lengths, so that a call missing in
    // the middle is reported where the lists part and not just as a different count.
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
        if (!(got[i] == want[i]))
            return QStringLiteral("call %1: got %2, the model %3")
                .arg(i)
                .arg(describe(got[i]), describe(want[i]));
    if (got.size() != want.size())
        return QStringLiteral("%1 calls, the model %2").arg(got.size()).arg(want.size());
    return {};
}

float degreesToRadians()
{
    // Starts from pi in single and is volatile, so the division is done at run time and its result
    // rounded to single. A more exact constant would shift the angles built on it.
    volatile float pi = 3.1415927f;
    return f32(pi / 180.0f);
}

// The plot: the frame's three lines first, then the dots, layer by layer;
// and the last point projected, in double, which a fused multiply-add moves
// long before it moves a dot.
struct Traced {
    std::vector<Call> calls;
    // They keep the last point projected, whether or not it was drawn.
    double M = 0, N = 0;
};

// The model keeps its own density: a change of the program's must be made
// here too, by hand.
static_assert(kLayers == 81 && kAngleStep == 3,
              "the plot's density changed: the model traces 81 layers, an angle every 3 degrees");

// Retraces the plot step by step, rounding after each operation. The order of operations matters
// as much as the formula: regrouping a sum can change its last bit and with it the comparison.
Traced plotModel(Figure figure, const PlotParameters& p, double incr)
{
    const float P1 = degreesToRadians();
    // The angle factor is single, but the product with the angle is taken and rounded in double.
    const double CA = std::cos(f64(double(P1) * p.AA)), CB = std::cos(f64(double(P1) * p.AB));
    // The centre of the drawing area: for a ratio of 0.75, CY is 200 * 0.75 / 2 = 75. Halving a
    // float is exact here and needs no rounding of its own.
    const float CX = 110.0f, CY = f32(f64(200.0 * incr)) / 2.0f;
    // The second coefficient of each angle is its cosine too.
    const auto M = [&](double X, double Y) { return f64(f64(-X * CA) + f64(Y * CB)); };
    // Both products are rounded, then their sum, then the difference with Z.
    const auto N = [&](double X, double Y, double Z) {
        return f64(f64(f64(X * CA) + f64(Y * CB)) - Z);
    };
    Traced traced;
    std::vector<Call>& calls = traced.calls;
    calls.push_back({true, CX, 0, CX, CY, 0, 2});
    // The far ends of the two slanted lines come from projecting the centre's own coordinates at
    // height 0; the second line uses the same two values swapped.
    const double m = M(CX, CY), n = N(CX, CY, 0);
    calls.push_back({true, CX, CY, f32(f64(CX + m)), f32(f64(CY + n)), 0, 2});
    calls.push_back({true, CX, CY, f32(f64(CX + n)), f32(f64(CY + m)), 0, 2});

    // The tests pass a colour of 0 and the plot draws its inner layers in colour 1.
    const QRgb colour = forms::QBColor(1);
    int width = 2; // the frame's, until the first rim point
    // The layer number is also an angle in degrees. With PP at 10, layer 30 lies at 10 * sin 30 =
    // 5.
    for (int layer = 0; layer <= 80; ++layer) {
        // A float times a small integer is exact in double: one rounding.
        const double S = std::sin(double(f32(double(P1) * layer)));
        const double Z = f64(p.PP * S);
        const bool rim = layer == 0 || layer == 80;
        const auto point = [&](double X, double Y) {
            const double mm = M(X, Y), nn = N(X, Y, Z);
            // Stored before the bounds check, so a point outside the frame counts as the last one
            // too.
            traced.M = mm;
            traced.N = nn;
            // Written as a negated test so that a NaN, for which each comparison is false, is
            // refused as well.
            if (!(std::abs(mm) <= double(CX) && std::abs(nn) <= double(CY)))
                return false;
            // Only a rim point that is really drawn changes the width. If layer 0 falls wholly
            // outside, the inner layers keep the frame's 2.
            if (rim)
                width = 1;
            // Rim dots take the fore colour and width 4, the others the layer colour and the
            // current width.
            calls.push_back({false, f32(f64(CX + mm)), f32(f64(CY + nn)), 0, 0,
                             rim ? forms::Canvas::ForeColor() : colour, rim ? 4 : width});
            return true;
        };
        for (int k = 0; k <= 360; k += 3) {
            // Rounded to single first; sine, cosine and tangent are then taken in double of that
            // rounded angle.
            const double a = double(f32(double(P1) * k));
            const double c = std::cos(a), s = std::sin(a), t = std::tan(a);
            if (figure == Figure::Hyperbola) {
                // At 270 degrees the rounded angle lies a hair past three quarters of a turn, so c
                // is about 1.2e-8 and positive, and the angle is not skipped. At 90 it comes out
                // negative.
                if (!(c < 0))
                    point(f64(p.PQ / c), f64(p.PM * t));
            } else if (figure == Figure::Parabola) {
                // Just the angles with a positive tangent are used, and the other half of the
                // curve comes from -Y. With PQ at 2 and an angle of 45, X and Y are both about 4,
                // giving (4, 4) and (4, -4).
                if (t > 0) {
                    const double X = f64(f64(p.PQ * 2) / f64(t * t)), Y = f64(f64(p.PQ * 2) / t);
                    // The mirrored point is tried only if the first was drawn, which also decides
                    // which point is the last one projected.
                    if (point(X, Y))
                        point(X, -Y);
                }
            } else {
                // Also the way taken when no figure is chosen.
                point(f64(p.PQ * c), f64(p.PM * s));
            }
        }
    }
    return traced;
}

// The calibration: its two axes, then the circle.
std::vector<Call> calibrationModel(double incr)
{
    const float P1 = degreesToRadians();
    // The height follows the ratio: at 0.75 it is about 109775.52. The centre is half of it down,
    // and 20000 to the right of the middle.
    const float width = 146367.359375f, height = f32(f64(incr * double(width)));
    const float CX = f32(double(width) / 2 + 20000), CY = f32(double(height) / 2);
    std::vector<Call> calls;
    calls.push_back({true, CX, 0, CX, height, 0, 1});
    calls.push_back({true, 0, CY, width, CY, 0, 1});
    // The angle is built by repeated addition, and the rounding errors belong to the result. They
    // carry the sum past 360 one step early, so there are 3600 dots and not 3601; computing the
    // angle from an index would change that.
    for (double a = 0; a <= 360; a = f64(a + 0.1)) {
        const double angle = f64(double(P1) * a);
        // One radius serves both directions, so the figure is a circle in these units.
        const double XR = f64(std::cos(angle) * 36367.36328125);
        const double YR = f64(std::sin(angle) * 36367.36328125);
        calls.push_back({false, f32(f64(CX + XR)), f32(f64(CY + YR)), 0, 0, forms::QBColor(4), 1});
    }
    return calls;
}

// The pixels, byte order fixed, and the size.
QString hashOf(const QImage& image)
{
    // Bytes are added as red, green and blue by shifting, so the hash does not depend on the
    // machine's byte order or on the image's storage format.
    QCryptographicHash h(QCryptographicHash::Sha256);
    QByteArray row;
    for (int y = 0; y < image.height(); ++y) {
        row.clear();
        for (int x = 0; x < image.width(); ++x) {
            // Drops the alpha byte, which is not part of what is compared.
            const QRgb p = image.pixel(x, y) & 0xffffff;
            row.append(char(p >> 16)).append(char(p >> 8)).append(char(p));
        }
        h.addData(row);
    }
    // The first 16 hexadecimal digits, 64 bits, are kept. The size in front tells apart images
    // with the same bytes but other dimensions.
    return QStringLiteral("%1x%2 ").arg(image.width()).arg(image.height()) +
           QString::fromLatin1(h.result().toHex().left(16));
}

} // namespace

Q_DECLARE_METATYPE(Figure)
Q_DECLARE_METATYPE(PlotParameters)

class TestSamePixels : public QObject {
    Q_OBJECT
private slots:
    // The model check and the pixel check of a figure share one set of rows. If the pixels differ
    // while the model agrees, the cause lies beyond the coordinates handed to the canvas.
    void plotModelMatches_data() { plotRows(); }
    void plotModelMatches();
    void plotPixelsAsOnAmd64_data() { plotRows(); }
    void plotPixelsAsOnAmd64();
    void calibrationModelMatches_data() { calibrationRows(); }
    void calibrationModelMatches();
    void calibrationPixelsAsOnAmd64_data() { calibrationRows(); }
    void calibrationPixelsAsOnAmd64();

private:
    // Kept out of the slots section, or Qt Test would run them as tests.
    static void plotRows();
    static void calibrationRows();
};

// The window heights follow the ratio: 1200 * 0.51 = 612, and 640 * 1.21 = 774.4 gives 774. A new
// row needs its hash taken on amd64.
void TestSamePixels::plotRows()
{
    QTest::addColumn<Figure>("figure");
    QTest::addColumn<PlotParameters>("p");
    QTest::addColumn<double>("incr");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("amd64");
    const Figure E = Figure::Ellipse, H = Figure::Hyperbola, P = Figure::Parabola;
    const QSize s(1000, 750);
    QTest::newRow("ellipse start")
        << E << PlotParameters{30, 15, 10, 45, 45} << 0.75 << s << "1000x750 6ff42c973151501d";
    QTest::newRow("ellipse tall") << E << PlotParameters{50, 20, 40, 30, 60} << 0.75 << s
                                  << "1000x750 94ef1116ac051dc7";
    QTest::newRow("ellipse flat, wide window") << E << PlotParameters{80, 80, 5, 0, 0} << 0.51
                                               << QSize(1200, 612) << "1200x612 9adf3967a3d3fe40";
    QTest::newRow("ellipse seen from behind") << E << PlotParameters{12.5, 40, 25, 120, -30} << 1.09
                                              << QSize(700, 763) << "700x763 bc27938ea16f861e";
    QTest::newRow("ellipse larger than the window")
        << E << PlotParameters{100, 100, 100, 90, 90} << 0.75 << s << "1000x750 e9eff63d6f08de4d";
    QTest::newRow("none chosen") << Figure::None << PlotParameters{7, 3, 2, 10, 80} << 0.63
                                 << QSize(900, 567) << "900x567 18cf713bb8644681";
    QTest::newRow("hyperbola start")
        << H << PlotParameters{30, 15, 10, 45, 45} << 0.75 << s << "1000x750 1ce5f2df12958dd6";
    // With lengths of 1e-9 the point at 270 degrees, divided by a cosine of about 1.2e-8, lands
    // near 0.08 and inside the frame; at ordinary lengths it falls far outside.
    QTest::newRow("hyperbola tiny: 270 is drawn")
        << H << PlotParameters{1e-9, 1e-9, 10, 45, 45} << 0.75 << s << "1000x750 0e5c5c1b4dff7fae";
    // With no rim point drawn at the start, this covers the inner dots of width 2.
    QTest::newRow("hyperbola, layer 0 outside")
        << H << PlotParameters{100, 1, 50, 0, 90} << 0.75 << s << "1000x750 c49cb4efa4760b58";
    QTest::newRow("hyperbola steep") << H << PlotParameters{5, 20, 30, 60, 15} << 0.51
                                     << QSize(1000, 510) << "1000x510 ec6cd5e98bf2e97c";
    QTest::newRow("hyperbola narrow") << H << PlotParameters{2, 3, 60, 135, 10} << 1.49
                                      << QSize(600, 894) << "600x894 758f438c5a3f9895";
    QTest::newRow("parabola start")
        << P << PlotParameters{30, 15, 10, 45, 45} << 0.75 << s << "1000x750 bc6e6b3717de5a8a";
    QTest::newRow("parabola small q")
        << P << PlotParameters{2, 0, 10, 30, 60} << 0.75 << s << "1000x750 9b19be47b529a2b5";
    QTest::newRow("parabola half") << P << PlotParameters{0.5, 1, 20, 10, 20} << 0.83
                                   << QSize(800, 664) << "800x664 6b317ff07dee25dc";
    // X and Y are 0 at each angle, so all points of a layer fall on one spot.
    QTest::newRow("parabola zero q")
        << P << PlotParameters{0, 15, 10, 45, 45} << 0.75 << s << "1000x750 e00ba00d34681cd6";
    QTest::newRow("parabola steep view") << P << PlotParameters{10, 5, 20, 75, 30} << 1.21
                                         << QSize(640, 774) << "640x774 ced872741097d64f";
    // At 180 degrees the rounded angle leaves a tangent of about 8.7e-8. X is then 2e-13 /
    // 7.6e-15, about 26, and still within 110.
    QTest::newRow("parabola all inside") << P << PlotParameters{1e-13, 1e-13, 10, 45, 45} << 0.75
                                         << s << "1000x750 00cc54be222931a3";
    QTest::newRow("parabola negative q")
        << P << PlotParameters{-4, 2, 15, 200, 50} << 0.75 << s << "1000x750 70f1e5fe06205cd5";
}

void TestSamePixels::calibrationRows()
{
    QTest::addColumn<double>("incr");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("amd64");
    // The bar's values: Incr = 0.51 + 0.02 Value.
    QTest::newRow("value 0") << 0.51 << QSize(1000, 510) << "1000x510 64ec5f25dce174e9";
    // Left as a sum on purpose of exactness: a literal 0.61 could differ in the last bit from what
    // the formula yields, and the model compares bits.
    QTest::newRow("value 5") << 0.51 + 0.02 * 5 << QSize(1000, 600) << "1000x600 9fb1f7646a495c98";
    QTest::newRow("value 12") << 0.51 + 0.02 * 12 << QSize(1000, 750)
                              << "1000x750 43ad2d0294fcb3a6";
    QTest::newRow("value 15") << 0.51 + 0.02 * 15 << QSize(1280, 781)
                              << "1280x781 f1dbb9936136a0c6";
    QTest::newRow("value 20") << 0.51 + 0.02 * 20 << QSize(640, 583) << "640x583 d882bc40c4e85399";
    QTest::newRow("value 25") << 0.51 + 0.02 * 25 << QSize(800, 800) << "800x800 f43d4bd30caf3241";
    QTest::newRow("value 37") << 0.51 + 0.02 * 37 << QSize(700, 875) << "700x875 4529ecc48a4a9a7f";
    QTest::newRow("value 49") << 0.51 + 0.02 * 49 << QSize(500, 745) << "500x745 7db33ea9275483cd";
}

void TestSamePixels::plotModelMatches()
{
    QFETCH(Figure, figure);
    QFETCH(PlotParameters, p);
    QFETCH(double, incr);
    QFETCH(QSize, size);
    RecordingCanvas canvas(size);
    Plot plot;
    std::int16_t colour = 0;
    plot.activate(canvas, incr, p, colour, figure);
    const Traced want = plotModel(figure, p, incr);
    const QString difference = firstDifference(callsOf(canvas), want.calls);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Checked after the calls, since a tiny shift can leave the single-precision dots equal and
    // show only in these doubles.
    QVERIFY2(std::bit_cast<quint64>(plot.M) == std::bit_cast<quint64>(want.M) &&
                 std::bit_cast<quint64>(plot.N) == std::bit_cast<quint64>(want.N),
             qPrintable(QStringLiteral("last point M %1 N %2, the model M %3 N %4")
                            .arg(exact(plot.M), exact(plot.N), exact(want.M), exact(want.N))));
}

void TestSamePixels::plotPixelsAsOnAmd64()
{
    QFETCH(Figure, figure);
    QFETCH(PlotParameters, p);
    QFETCH(double, incr);
    QFETCH(QSize, size);
    QFETCH(QString, amd64);
    forms::Surface surface(size);
    Plot plot;
    std::int16_t colour = 0;
    plot.activate(surface, incr, p, colour, figure);
    const QString hash = hashOf(surface.image());
    QVERIFY2(hash == amd64, qPrintable(QStringLiteral("this machine drew %1").arg(hash)));
}

void TestSamePixels::calibrationModelMatches()
{
    QFETCH(double, incr);
    QFETCH(QSize, size);
    RecordingCanvas canvas(size);
    Calibration cal;
    cal.COORDINATE(canvas, incr);
    const auto want = calibrationModel(incr);
    // Two axes and 3600 dots. This guards the model itself, before it is used to judge the
    // program.
    QCOMPARE(want.size(), std::size_t(2 + 3600));
    const QString difference = firstDifference(callsOf(canvas), want);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestSamePixels::calibrationPixelsAsOnAmd64()
{
    QFETCH(double, incr);
    QFETCH(QSize, size);
    QFETCH(QString, amd64);
    // A real surface in place of the recording canvas: the same drawing code now goes through to
    // pixels.
    forms::Surface surface(size);
    Calibration cal;
    cal.COORDINATE(surface, incr);
    const QString hash = hashOf(surface.image());
    QVERIFY2(hash == amd64, qPrintable(QStringLiteral("this machine drew %1").arg(hash)));
}

QTEST_MAIN(TestSamePixels)
#include "tst_same_pixels.moc"
