// SPDX-License-Identifier: GPL-3.0-or-later
#include "Palette.h"
#include "Pixels.h"
#include "Plot.h"
#include "RecordingCanvas.h"
#include "Surface.h"

#include <QTest>
#include <bit>
#include <cmath>
#include <limits>

namespace {

// The rows below count dots by the density the tracer had when they were
// written: 81 layers of 121 angles.
static_assert(kLayers == 81 && kAngleSteps == 121,
              "the plot's density changed: the counts below are of 81 layers of 121 angles");

constexpr Figure kEllipse = Figure::Ellipse;
constexpr Figure kHyperbola = Figure::Hyperbola;
constexpr Figure kParabola = Figure::Parabola;

// Runs one activation in its constructor, so a test can read the recorded dots and lines, the
// plot's state and the advanced colour at once. Colour starts at 0 and is 1 afterwards. With the
// defaults the canvas scale is 200 by 150 units, which is 5 pixels a unit.
struct Traced {
    RecordingCanvas canvas;
    Plot plot;
    std::int16_t colour = 0;

    Traced(Figure figure, PlotParameters p, double incr = 0.75, QSize size = {1000, 750})
        : canvas(size)
    {
        plot.activate(canvas, incr, p, colour, figure);
    }
    // Picks the rim dots by their pen width of 4 and keeps the drawing order. For a fully visible
    // ellipse, entries 0 to 120 are layer 0 and entries 121 to 241 the last layer.
    std::vector<RecordingCanvas::Dot> rims() const
    {
        std::vector<RecordingCanvas::Dot> r;
        for (const auto& d : canvas.dots)
            if (d.width == 4)
                r.push_back(d);
        return r;
    }
};

// The tolerance is absolute, not relative, and a NaN on either side gives false.
bool near(double a, double b, double tolerance = 1e-3)
{
    return std::abs(a - b) <= tolerance;
}

bool hasDotNear(const std::vector<RecordingCanvas::Dot>& dots, double x, double y)
{
    for (const auto& d : dots)
        if (near(d.x, x) && near(d.y, y))
            return true;
    return false;
}

// The values stand in the order q, m, p, alfa, beta. The ellipse they give lies wholly inside the
// window, so all 81 * 121 = 9801 points are drawn.
const PlotParameters kStart{30, 15, 10, 45, 45};

// Counts only: for long runs.
class CountingCanvas : public forms::Canvas {
public:
    CountingCanvas() : Canvas({800, 600}) {}
    // Forty thousand ellipses make 392040000 dots, far too many to record one by one, yet still
    // within a 32-bit long.
    long dots = 0;
    bool allFinite = true;

protected:
    void dot(float x, float y, QRgb) override
    {
        ++dots;
        allFinite = allFinite && std::isfinite(x) && std::isfinite(y);
    }
    void line(float, float, float, float) override {}
    void clear() override {}
};

} // namespace

// Checks Plot without any window: most tests activate it on a recording canvas and compare dots,
// pen widths and colours with values worked out by hand. Points are expected at 110 across and 75
// down from the canvas corner, plus their projected offset. The window test that decides whether a
// point is drawn reaches to 220 across, 20 units more than the visible width of 200, so drawn and
// seen are counted separately.
class TestPlotGeometry : public QObject {
    Q_OBJECT
private slots:
    void frame45();
    void coefficients_data();
    void coefficients();
    void trasformOfTheZAxis();
    void ellipseRims();
    void pointsPerLayer_data();
    void pointsPerLayer();
    void hyperbolaSkipsNinetyTracesTwoSeventy();
    void parabolaDropsAngleWithItsMirror();
    void parabolaWithZeroQLiesOnTheZAxis();
    void penWidthWhenLayerZeroIsDrawn();
    void penWidthWhenLayerZeroIsOutside();
    void figureOutsideStillAdvancesColour();
    void whereTheFigureWent_data();
    void whereTheFigureWent();
    void colourIndexNeverOverflows();
    void hugeValuesAreDropped_data();
    void hugeValuesAreDropped();
    void fortyThousandActivations();
    void keptImagePixels();
};

void TestPlotGeometry::frame45()
{
    Traced t(kEllipse, kStart);
    // Compared bit for bit, because a change in the last place would already upset the tiny value
    // that coefficients expects at 90 degrees. The bit_cast also compiles only while P1 is four
    // bytes wide.
    QCOMPARE(std::bit_cast<std::uint32_t>(t.plot.P1), 0x3C8EFA35u);
    QCOMPARE(t.canvas.ScaleWidth(), 200.0f);
    QCOMPARE(t.canvas.ScaleHeight(), 150.0f);
    QCOMPARE(t.plot.CX, 110.0f);
    QCOMPARE(t.plot.CY, 75.0f);
    for (double c : {t.plot.CA, t.plot.SA, t.plot.CB, t.plot.SB})
        QVERIFY(near(c, 0.70710679, 1e-8));
    QCOMPARE(t.canvas.lines.size(), std::size_t(3));
    const auto& l = t.canvas.lines;
    for (const auto& s : l)
        QCOMPARE(s.width, 2);
    QCOMPARE(l[0].x1, 110.0f);
    QCOMPARE(l[0].y1, 0.0f);
    QCOMPARE(l[0].x2, 110.0f);
    QCOMPARE(l[0].y2, 75.0f);
    // The ends follow from 110 + 75 = 185 and 110 - 75 = 35, each times 0.70710679: 75 + 130.8148
    // = 205.8148 and 110 - 24.7487 = 85.2513. That lies below the height of 150, so the frame's
    // lines reach the canvas uncut.
    QVERIFY(near(l[1].x2, 85.2513) && near(l[1].y2, 205.8148));
    QVERIFY(near(l[2].x2, 240.8148) && near(l[2].y2, 50.2513));
}

void TestPlotGeometry::coefficients_data()
{
    QTest::addColumn<double>("alfa");
    QTest::addColumn<double>("beta");
    QTest::addColumn<double>("ca");
    QTest::addColumn<double>("cb");
    QTest::newRow("0") << 0.0 << 0.0 << 1.0 << 1.0;
    QTest::newRow("30 60") << 30.0 << 60.0 << 0.8660254 << 0.5;
    QTest::newRow("90 from the single P1") << 90.0 << 45.0 << 1.19248806e-8 << 0.70710679;
}

void TestPlotGeometry::coefficients()
{
    QFETCH(double, alfa);
    QFETCH(double, beta);
    QFETCH(double, ca);
    QFETCH(double, cb);
    Traced t(kEllipse, {30, 15, 10, alfa, beta});
    QVERIFY2(std::abs(t.plot.CA - ca) <= 1e-7 * std::max(1e-7, std::abs(ca)) ||
                 near(t.plot.CA, ca, 1e-7),
             qPrintable(QString::number(t.plot.CA, 'g', 12)));
    QCOMPARE(t.plot.SA, t.plot.CA);
    QVERIFY(near(t.plot.CB, cb, 1e-7));
    QCOMPARE(t.plot.SB, t.plot.CB);
    // The tolerance of 1e-7 used above would accept a plain zero in place of 1.19e-8. This case
    // therefore asks for a value other than zero and within 5e-10 of 1.2e-8.
    if (alfa == 90) {
        QVERIFY(t.plot.CA != 0.0);
        QVERIFY(near(t.plot.CA, 1.2e-8, 0.05e-8));
    }
}

void TestPlotGeometry::trasformOfTheZAxis()
{
    Plot p;
    // Set by hand, as no activate has run. With X and Y at zero these factors must drop out, and
    // QCOMPARE is relative, so an expected 0.0 allows no rounding error at all.
    p.CA = p.SA = 0.3;
    p.CB = p.SB = 0.9;
    for (double z : {0.0, 1.0, -7.5, 1e6}) {
        p.X = 0;
        p.Y = 0;
        p.Z = z;
        p.TRASFORM();
        QCOMPARE(p.M, 0.0);
        QCOMPARE(p.N, -z);
    }
}

void TestPlotGeometry::ellipseRims()
{
    Traced t(kEllipse, kStart);
    QCOMPARE(t.colour, std::int16_t(1));
    const auto rims = t.rims();
    QCOMPARE(rims.size(), std::size_t(2 * 121));
    for (const auto& d : rims)
        QCOMPARE(d.colour, forms::Canvas::ForeColor());
    // Angle 0 is the point (30, 0): 30 * 0.7071 = 21.2132 gives 110 - 21.2132 and 75 + 21.2132.
    // Entry 30 is angle 90, at 3 degrees a step, so the point (0, 15) moves 10.6066 right and
    // down.
    QVERIFY(near(rims[0].x, 88.7868) && near(rims[0].y, 96.2132));
    QVERIFY(near(rims[30].x, 120.6066) && near(rims[30].y, 85.6066));
    // The last layer stands straight above layer 0: x is unchanged and y is smaller by 9.8481, a
    // little less than the p of 10.
    QVERIFY(near(rims[121].x, 88.7868) && near(rims[121].y, 86.3651));
    // Angle 360 closes the curve on angle 0.
    QVERIFY(near(rims[120].x, rims[0].x, 1e-4) && near(rims[120].y, rims[0].y, 1e-4));
    for (const auto& d : t.canvas.dots)
        if (d.width != 4)
            QCOMPARE(d.colour, forms::QBColor(1));
}

void TestPlotGeometry::pointsPerLayer_data()
{
    QTest::addColumn<int>("figure");
    QTest::addColumn<double>("q");
    QTest::addColumn<int>("perLayer");
    // Constants small enough that every traced angle passes the window test.
    QTest::newRow("ellipse") << 0 << 1.0 << 121;
    // Only angles with a positive cosine are traced: 30 from 0 to 87, then 270, then 30 from 273
    // to 360, which makes 61.
    QTest::newRow("hyperbola") << 1 << 1e-9 << 61;
    // The parabola's dots come in pairs, a point and its mirror, so the count of a layer is even.
    QTest::newRow("parabola") << 2 << 1e-13 << 120;
    QTest::newRow("none chosen is the ellipse") << 3 << 1.0 << 121;
}

void TestPlotGeometry::pointsPerLayer()
{
    QFETCH(int, figure);
    QFETCH(double, q);
    QFETCH(int, perLayer);
    const Figure choices[] = {kEllipse, kHyperbola, kParabola, Figure::None};
    Traced t(choices[figure], {q, q, 10, 45, 45});
    // The total covers every layer, for example 81 * 61 = 4941 dots for the hyperbola, of which
    // the two rims hold 122.
    QCOMPARE(t.canvas.dots.size(), std::size_t(81 * perLayer));
    QCOMPARE(t.rims().size(), std::size_t(2 * perLayer));
}

void TestPlotGeometry::hyperbolaSkipsNinetyTracesTwoSeventy()
{
    Traced t(kHyperbola, {1e-9, 1e-9, 10, 45, 45});
    // Layer 0: angles 0 to 87 (30 points), then 270, whose cosine is +1.2e-8:
    // x = 8.4e7 q, y = -8.4e7 m, so M = -0.1185 and N = 0.
    const auto rims = t.rims();
    QVERIFY(near(rims[30].x, 110 - 0.1185, 2e-3));
    QVERIFY(near(rims[30].y, 75, 2e-3));

    // At ordinary sizes the angle 270 point lies far outside.
    Traced big(kHyperbola, kStart);
    for (const auto& d : big.canvas.dots)
        QVERIFY(d.x >= 0 && d.x <= 220 && d.y >= 0 && d.y <= 150);
}

void TestPlotGeometry::parabolaDropsAngleWithItsMirror()
{
    Traced t(kParabola, kStart);
    const auto rims = t.rims();
    // An empty list would satisfy the negative check below without proving anything.
    QVERIFY(!rims.empty());
    // Angle 45 gives (60, 60), outside at N = 84.85; its mirror (60, -60)
    // would be inside at (25.1472, 75) but is not drawn either.
    QVERIFY(!hasDotNear(rims, 110 - 84.8528, 75));
    // Mirrored points are drawn where their angle passes.
    int below = 0, above = 0;
    for (const auto& d : rims) {
        (d.x < 110 ? below : above)++;
    }
    QVERIFY(below > 0 && above > 0);
}

void TestPlotGeometry::parabolaWithZeroQLiesOnTheZAxis()
{
    // With q at 0 every point falls on the axis and only its height varies. The 15 for m stays in
    // place to show that it has no part in the parabola.
    Traced t(kParabola, {0, 15, 10, 45, 45});
    QVERIFY(!t.canvas.dots.empty());
    for (const auto& d : t.canvas.dots)
        QCOMPARE(d.x, 110.0f);
}

void TestPlotGeometry::penWidthWhenLayerZeroIsDrawn()
{
    Traced t(kEllipse, kStart);
    for (const auto& d : t.canvas.dots)
        QVERIFY(d.width == 4 || d.width == 1);
    // Once a rim point has been drawn, the pen goes back to 1 for the coloured points, so the
    // frame's width of 2 appears on no dot here and is not left behind either.
    QCOMPARE(t.canvas.DrawWidth(), 1);
}

void TestPlotGeometry::penWidthWhenLayerZeroIsOutside()
{
    // A hyperbola branch at x >= 100 seen from alfa 0: layer 0 lies wholly
    // below the window, the upper layers come in.
    Traced t(kHyperbola, {100, 1, 50, 0, 90});
    const auto& dots = t.canvas.dots;
    QVERIFY(!dots.empty());
    std::size_t firstRim = dots.size();
    for (std::size_t i = 0; i < dots.size(); ++i)
        if (dots[i].width == 4) {
            firstRim = i;
            break;
        }
    QVERIFY(firstRim > 0 && firstRim < dots.size()); // coloured points come first
    for (std::size_t i = 0; i < firstRim; ++i) {
        // No rim point of layer 0 was drawn to change the pen, so these points still carry the
        // width of 2 set for the frame. Only the last layer's rim brings 4 and then 1.
        QCOMPARE(dots[i].width, 2);
        QCOMPARE(dots[i].colour, forms::QBColor(1));
    }
    QCOMPARE(t.canvas.DrawWidth(), 1);
}

void TestPlotGeometry::figureOutsideStillAdvancesColour()
{
    RecordingCanvas canvas;
    Plot plot;
    std::int16_t colour = 4;
    plot.activate(canvas, 0.75, {1e6, 1e6, 10, 45, 45}, colour, kEllipse);
    QVERIFY(canvas.dots.empty());
    QCOMPARE(canvas.lines.size(), std::size_t(3));
    // The index advances once per activation, whether or not any point was drawn.
    QCOMPARE(colour, std::int16_t(5));
    QCOMPARE(canvas.DrawWidth(), 2); // no rim point drawn: the frame's pen stays
}

void TestPlotGeometry::whereTheFigureWent_data()
{
    QTest::addColumn<int>("figure");
    QTest::addColumn<QList<double>>("qmpab");
    QTest::addColumn<double>("incr");
    QTest::addColumn<int>("traced"); // points that reach the window test, or -1
    QTest::addColumn<QString>("seen");
    QTest::addColumn<QString>("edges"); // l, r, t, b: past which edges points went
    QTest::newRow("inside") << 0 << QList<double>{30, 15, 10, 45, 45} << 0.75 << 81 * 121 << "all"
                            << "";
    // With q equal to m and both angles at 45 the outline is a circle of radius 500 about (110,
    // 75), which passes all four edges and leaves the window empty in its middle.
    QTest::newRow("wholly outside")
        << 0 << QList<double>{500, 500, 10, 45, 45} << 0.75 << 81 * 121 << "none"
        << "lrtb";
    // x = 110 - 100 cos: from 10 to 210 on a surface 200 wide. The window
    // test lets the dots past 200 through; they are drawn and not seen.
    QTest::newRow("past the right edge only")
        << 0 << QList<double>{100, 15, 0, 0, 90} << 1.11 << 81 * 121 << "part"
        << "r";
    // Half a unit past both sides, and within the height of 222.
    QTest::newRow("wider than the window")
        << 0 << QList<double>{110.5, 15, 0, 0, 90} << 1.11 << 81 * 121 << "part"
        << "lr";
    // The outline is a circle of radius 10 about (110, 75), well clear of the sides. Only height
    // takes it out: a layer more than 85 up is past the top at every angle. The next row mirrors
    // this, since the bottom edge is also 75 away.
    QTest::newRow("top: tall") << 0 << QList<double>{10, 10, 200, 45, 45} << 0.75 << 81 * 121
                               << "part"
                               << "t";
    QTest::newRow("bottom: tall downward")
        << 0 << QList<double>{10, 10, -200, 45, 45} << 0.75 << 81 * 121 << "part"
        << "b";
    // Both branches run off to the lower left, as does the 270 degree point.
    QTest::newRow("hyperbola") << 1 << QList<double>{30, 15, 10, 45, 45} << 0.75 << 81 * 61
                               << "part"
                               << "lb";
    QTest::newRow("parabola") << 2 << QList<double>{30, 15, 10, 45, 45} << 0.75 << -1 << "part"
                              << "lb";
}

void TestPlotGeometry::whereTheFigureWent()
{
    QFETCH(int, figure);
    QFETCH(QList<double>, qmpab);
    QFETCH(double, incr);
    QFETCH(int, traced);
    QFETCH(QString, seen);
    QFETCH(QString, edges);
    const Figure choices[] = {kEllipse, kHyperbola, kParabola};
    Traced t(choices[figure], {qmpab[0], qmpab[1], qmpab[2], qmpab[3], qmpab[4]}, incr);
    const Coverage& c = t.plot.coverage();
    // What was seen is what reached the canvas inside its scale.
    int inside = 0, pastRight = 0;
    for (const auto& d : t.canvas.dots) {
        QVERIFY(d.x >= 0 && d.y >= 0 && d.y <= 200 * float(incr));
        (d.x <= 200 ? inside : pastRight)++;
    }
    QCOMPARE(c.seen, inside);
    QVERIFY(c.outside >= pastRight && c.right >= pastRight);
    // The parabola's row passes -1, which leaves out the check that seen and outside add up to the
    // points traced.
    if (traced >= 0)
        QCOMPARE(c.seen + c.outside, traced);
    // A figure seen in full must be neither wholly nor partly outside.
    QCOMPARE(c.wholly(), seen == u"none");
    QCOMPARE(c.partly(), seen == u"part");
    QCOMPARE(c.left > 0, edges.contains(u'l'));
    QCOMPARE(c.right > 0, edges.contains(u'r'));
    QCOMPARE(c.top > 0, edges.contains(u't'));
    QCOMPARE(c.bottom > 0, edges.contains(u'b'));
    if (edges == u"r")
        QCOMPARE(c.outside, pastRight); // all of them drawn

    // The next figure is counted afresh.
    t.plot.activate(t.canvas, 0.75, kStart, t.colour, kEllipse);
    QCOMPARE(t.plot.coverage().seen, 81 * 121);
    QCOMPARE(t.plot.coverage().outside, 0);
}

void TestPlotGeometry::colourIndexNeverOverflows()
{
    QCOMPARE(nextColourIndex(0), std::int16_t(1));
    QCOMPARE(nextColourIndex(15), std::int16_t(16));
    // The largest 16-bit value goes to 0, as adding one to it would not fit.
    QCOMPARE(nextColourIndex(32767), std::int16_t(0));
    // Past the palette the colour wraps round it.
    Traced t(kEllipse, kStart);
    RecordingCanvas canvas;
    std::int16_t colour = 16;
    t.plot.activate(canvas, 0.75, kStart, colour, kEllipse);
    // The index is advanced before drawing and keeps growing; only the palette lookup wraps. Index
    // 17 is drawn as 17 - 16 = 1, and the fresh canvas holds the dots of this activation alone.
    QCOMPARE(colour, std::int16_t(17));
    for (const auto& d : canvas.dots)
        if (d.width != 4)
            QCOMPARE(d.colour, forms::QBColor(1));
}

void TestPlotGeometry::hugeValuesAreDropped_data()
{
    QTest::addColumn<int>("figure");
    QTest::addColumn<double>("q");
    QTest::addColumn<double>("p");
    QTest::newRow("parabola past the double range") << 2 << 1e300 << 10.0;
    QTest::newRow("hyperbola at the top of the range") << 1 << 1.7e308 << 10.0;
    QTest::newRow("ellipse with huge p") << 0 << 30.0 << 1.7e308;
    // The negative p adds to the outline's own offset: two values near 1.7e308 sum to more than a
    // double holds, about 1.8e308, and become infinite.
    QTest::newRow("ellipse with infinite product") << 0 << 1.7e308 << -1.7e308;
}

void TestPlotGeometry::hugeValuesAreDropped()
{
    QFETCH(int, figure);
    QFETCH(double, q);
    QFETCH(double, p);
    const Figure choices[] = {kEllipse, kHyperbola, kParabola};
    Traced t(choices[figure], {q, q, p, 45, 45});
    for (const auto& d : t.canvas.dots) {
        // Canvas takes floats, and converting a double beyond the float range is undefined, so
        // such points must fail the window test before they are converted.
        QVERIFY(std::isfinite(d.x) && std::isfinite(d.y));
        QVERIFY(d.x >= 0 && d.x <= 220 && d.y >= 0 && d.y <= 150);
    }
    // And on a real surface nothing undefined happens on the way to pixels.
    forms::Surface s({200, 150});
    std::int16_t colour = 0;
    Plot plot;
    plot.activate(s, 0.75, {q, q, p, 45, 45}, colour, choices[figure]);
    QCOMPARE(colour, std::int16_t(1));
}

void TestPlotGeometry::fortyThousandActivations()
{
    CountingCanvas canvas;
    Plot plot;
    std::int16_t colour = 0;
    for (int i = 0; i < 40000; ++i)
        plot.activate(canvas, 0.75, kStart, colour, kEllipse);
    // 40000 = 32767 + 1 (back to 0) + 7232.
    QCOMPARE(colour, std::int16_t(7232));
    QVERIFY(canvas.allFinite);
    QCOMPARE(canvas.dots, 40000L * 81 * 121);
}

void TestPlotGeometry::keptImagePixels()
{
    // A width of 1000 pixels over 200 units gives the 5 pixels a unit used below.
    forms::Surface s({1000, 750}, 1.0, qRgb(240, 240, 240));
    Plot plot;
    std::int16_t colour = 0;
    plot.activate(s, 0.75, kStart, colour, kEllipse);
    const QImage& img = s.image();
    // The rim point of angle 0 in layer 0, (88.7868, 96.2132), at 5 pixels a unit.
    QCOMPARE(img.pixel(443, 481) & 0xffffff, 0u);
    // The point falls at 88.7868 * 5 = 443.93 across and 96.2132 * 5 = 481.07 down, and the rim
    // pen of 4 covers the pixels on both sides of it. The mask leaves alpha out of the comparison.
    QCOMPARE(img.pixel(444, 481) & 0xffffff, 0u);
    QVERIFY(countColour(img, forms::QBColor(1)) > 1000);
}

QTEST_MAIN(TestPlotGeometry)
#include "tst_plot_geometry.moc"
