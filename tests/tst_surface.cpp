// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChangedPixels.h"
#include "Clip.h"
#include "IndexedRow.h"
#include "Palette.h"
#include "Pixels.h"
#include "Surface.h"

#include <QLineF>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <limits>
#include <set>

using forms::Canvas;
using forms::Surface;

namespace {

const QRgb kBack = qRgb(240, 240, 240);

} // namespace

class TestSurface : public QObject {
    Q_OBJECT
private slots:
    void userScaleMapsToPixels_data();
    void userScaleMapsToPixels();
    void scaleModes();
    void dotWidths_data();
    void dotWidths();
    void lineUsesPenAndForeground();
    void clsClearsEverything();
    void keptImageSurvivesResize();
    void imageWithoutMemoryThrows();
    void unreasonablePointsAreDropped_data();
    void unreasonablePointsAreDropped();
    void palette();
    void doubleResolution();
    void copiesKeepWhatTheyHeld();
    void manyColours();
    void indexedRows_data();
    void indexedRows();
    void drawnRegion_data();
    void drawnRegion();
    void drawnRegionIsWhatChanged_data();
    void drawnRegionIsWhatChanged();
    void changedPixelsRectangles_data();
    void changedPixelsRectangles();
    void streamNotesEveryBlock();
    void lineDrawnAgain_data();
    void lineDrawnAgain();
    void slantedLineDrawnAgain_data();
    void slantedLineDrawnAgain();
    void segmentsClip_data();
    void segmentsClip();
};

void TestSurface::userScaleMapsToPixels_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QPoint>("pixel");
    // 200 units across 400 pixels, 100 units down 300 pixels.
    QTest::newRow("origin") << 0.0f << 0.0f << QPoint(0, 0);
    QTest::newRow("middle") << 100.0f << 50.0f << QPoint(200, 150);
    QTest::newRow("inside a pixel") << 0.74f << 0.66f << QPoint(1, 1);
    QTest::newRow("last pixel") << 199.9f << 99.9f << QPoint(399, 299);
}

void TestSurface::userScaleMapsToPixels()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QPoint, pixel);
    Surface s({400, 300}, 1.0, kBack);
    s.setScaleWidth(200);
    s.setScaleHeight(100);
    QCOMPARE(s.ScaleWidth(), 200.0f);
    QCOMPARE(s.ScaleHeight(), 100.0f);
    QCOMPARE(s.ScaleMode(), int(Canvas::UserScale));
    s.PSet(x, y, forms::QBColor(12));
    QCOMPARE(countColour(s.image(), forms::QBColor(12)), 1);
    QCOMPARE(s.image().pixel(pixel) & 0xffffff, forms::QBColor(12) & 0xffffff);
}

void TestSurface::scaleModes()
{
    Surface s({960, 480}, 1.0, kBack, 96.0);
    QCOMPARE(s.ScaleMode(), int(Canvas::Twips));
    QCOMPARE(s.ScaleWidth(), 960.0f * 15);
    s.setScaleMode(Canvas::Centimetres);
    QCOMPARE(s.ScaleWidth(), 25.4f);
    QCOMPARE(s.ScaleHeight(), 12.7f);
    // Setting one side keeps the other as it was.
    s.setScaleWidth(200);
    QCOMPARE(s.ScaleHeight(), 12.7f);
    QCOMPARE(s.ScaleMode(), int(Canvas::UserScale));
}

void TestSurface::dotWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QSize>("extent");
    QTest::newRow("1") << 1 << 1 << QSize(1, 1);
    QTest::newRow("2") << 2 << 4 << QSize(2, 2);
    QTest::newRow("4 round") << 4 << 12 << QSize(4, 4);
}

void TestSurface::dotWidths()
{
    QFETCH(int, width);
    QFETCH(int, pixels);
    QFETCH(QSize, extent);
    Surface s({50, 50}, 1.0, kBack);
    s.setScaleMode(Canvas::Pixels);
    s.setDrawWidth(width);
    s.PSet(20.3f, 30.2f);
    QCOMPARE(countColour(s.image(), qRgb(0, 0, 0)), pixels);
    const QRect r = boundsOf(s.image(), qRgb(0, 0, 0));
    QCOMPARE(r.size(), extent);
    // Centred on the point: the point's pixel lies in the dot.
    QVERIFY(r.contains(20, 30));
    if (width == 4) {
        QCOMPARE(s.image().pixel(r.topLeft()) & 0xffffff, kBack & 0xffffff);
        QCOMPARE(s.image().pixel(r.topLeft() + QPoint(1, 0)) & 0xffffff, 0u);
    }
}

void TestSurface::lineUsesPenAndForeground()
{
    Surface s({100, 100}, 1.0, kBack);
    s.setScaleMode(Canvas::Pixels);
    s.setDrawWidth(1);
    s.Line(10, 50, 89, 50);
    QCOMPARE(boundsOf(s.image(), 0), QRect(10, 50, 80, 1));
    s.Cls();
    s.setDrawWidth(2);
    s.Line(50, 10, 50, 60);
    const QRect r = boundsOf(s.image(), 0);
    QCOMPARE(r.width(), 2);
    QVERIFY(r.top() <= 10 && r.bottom() >= 59);
    // Only black, aliased: no grey edge.
    QCOMPARE(countColour(s.image(), 0) + countColour(s.image(), kBack), 100 * 100);
}

void TestSurface::clsClearsEverything()
{
    Surface s({40, 40}, 1.0, kBack);
    s.setDrawWidth(4);
    s.setScaleMode(Canvas::Pixels);
    s.PSet(5, 5, forms::QBColor(2));
    s.Line(0, 0, 39, 39);
    s.Cls();
    QCOMPARE(countColour(s.image(), kBack), 40 * 40);
}

void TestSurface::keptImageSurvivesResize()
{
    Surface s({40, 40}, 1.0, kBack);
    s.setScaleMode(Canvas::Pixels);
    s.PSet(10, 10, forms::QBColor(9));
    s.PSet(35, 35, forms::QBColor(12));
    s.resize({80, 60}, true);
    QCOMPARE(s.image().size(), QSize(80, 60));
    QCOMPARE(s.image().pixel(10, 10) & 0xffffff, forms::QBColor(9) & 0xffffff);
    // Made small and large again, nothing kept is lost.
    s.resize({1, 1}, true);
    QCOMPARE(s.size(), QSize(1, 1));
    s.resize({20, 100}, true);
    QCOMPARE(s.image().size(), QSize(80, 100));
    QCOMPARE(s.image().pixel(10, 10) & 0xffffff, forms::QBColor(9) & 0xffffff);
    QCOMPARE(s.image().pixel(35, 35) & 0xffffff, forms::QBColor(12) & 0xffffff);
    s.resize({30, 30}, false);
    QCOMPARE(countColour(s.image(), kBack), 30 * 30);
}

void TestSurface::imageWithoutMemoryThrows()
{
    // Rows longer than Qt takes: it gives a null image, as when memory runs
    // out, and allocates nothing.
    Surface s({600'000'000, 1}, 1.0, kBack);
    s.setScaleMode(Canvas::Pixels);
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, s.PSet(10, 0, forms::QBColor(9)));
    // A kept drawing grown past what Qt takes.
    Surface kept({40, 40}, 1.0, kBack);
    kept.setScaleMode(Canvas::Pixels);
    kept.PSet(10, 10, forms::QBColor(9));
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, kept.resize({600'000'000, 40}, true));
}

void TestSurface::unreasonablePointsAreDropped_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("nan") << nan << 10.0f;
    QTest::newRow("inf") << 10.0f << inf;
    QTest::newRow("-inf") << -inf << -inf;
    QTest::newRow("huge") << 3e38f << 3e38f;
    QTest::newRow("far left") << -1e9f << 10.0f;
}

void TestSurface::unreasonablePointsAreDropped()
{
    QFETCH(float, x);
    QFETCH(float, y);
    Surface s({40, 40}, 1.0, kBack);
    s.setScaleWidth(1e-30f); // a scale that magnifies everything
    s.setScaleHeight(40);
    for (int w : {1, 4}) {
        s.setDrawWidth(w);
        s.PSet(x, y);
        s.Line(x, y, 20, 20);
        s.Line(x, y, x, y);
    }
    // Nothing drawn from the point itself; lines towards a visible end may clip in.
    s.Cls();
    s.setDrawWidth(4);
    s.PSet(x, y);
    QCOMPARE(countColour(s.image(), kBack), 40 * 40);
}

void TestSurface::palette()
{
    const QRgb expected[16] = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255)};
    for (int n = 0; n < 16; ++n)
        QCOMPARE(forms::QBColor(n), expected[n]);
    QCOMPARE(forms::QBColor(17), expected[1]);
    QCOMPARE(forms::QBColor(-1), expected[15]);
}

void TestSurface::doubleResolution()
{
    Surface one({100, 100}, 1.0, kBack);
    Surface two({100, 100}, 2.0, kBack);
    for (Surface* s : {&one, &two}) {
        s->setScaleWidth(100);
        s->setScaleHeight(100);
        s->setDrawWidth(4);
        s->PSet(30.2f, 40.7f);
    }
    QCOMPARE(two.image().size(), QSize(200, 200));
    const QRect a = boundsOf(one.image(), 0);
    const QRect b = boundsOf(two.image(), 0);
    // The same logical size, and the same place.
    QCOMPARE(b.size(), a.size() * 2);
    QVERIFY(std::abs(b.center().x() / 2.0 - a.center().x()) <= 1.0);
    QVERIFY(std::abs(b.center().y() / 2.0 - a.center().y()) <= 1.0);
    const double area1 = countColour(one.image(), 0), area2 = countColour(two.image(), 0) / 4.0;
    QVERIFY(std::abs(area2 - area1) <= 2.0);
}

void TestSurface::copiesKeepWhatTheyHeld()
{
    Surface s({20, 20}, 1.0, kBack);
    s.setScaleMode(Canvas::Pixels);
    s.PSet(1, 1);
    const QImage before = s.image();
    s.PSet(5, 5); // drawing after a copy was taken leaves the copy alone
    QCOMPARE(countColour(before, 0), 1);
    QCOMPARE(countColour(s.image(), 0), 2);
    const QImage second = s.image();
    s.Cls();
    s.PSet(7, 7);
    QCOMPARE(countColour(second, 0), 2);
    QCOMPARE(countColour(s.image(), 0), 1);
    QCOMPARE(s.image().pixel(7, 7) & 0xffffff, 0u);
}

void TestSurface::indexedRows_data()
{
    QTest::addColumn<int>("colours");
    QTest::addColumn<int>("offset");
    // A table of sixteen goes by steps of 32 pixels; one of seventeen does not.
    for (int colours : {1, 9, 16, 17, 256})
        for (int offset : {0, 3})
            QTest::addRow("%d colours, offset %d", colours, offset) << colours << offset;
}

void TestSurface::indexedRows()
{
    QFETCH(int, colours);
    QFETCH(int, offset);
    std::vector<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table.push_back(0xff000000u | QRgb(i * 0x10305u) | QRgb(i % 3 == 0 ? 0x800000 : 0));
    // The alpha bytes vary too, and the indices repeat at no step's length.
    table.back() &= 0x7fffffffu;
    std::vector<uchar> in(2100);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = uchar((std::uint32_t(i) * 2654435761u >> 13) % std::uint32_t(colours));
    for (int n : {0, 1, 31, 32, 33, 64, 95, 2048}) {
        // One pixel beyond the row shows a write past its end.
        std::vector<QRgb> out(std::size_t(n + offset + 1), 0x12345678u);
        forms::indexedRow(in.data() + offset, out.data() + offset, n, table);
        for (int x = 0; x < n; ++x)
            if (out[std::size_t(offset + x)] != table[in[std::size_t(offset + x)]])
                QFAIL(qPrintable(QStringLiteral("width %1, pixel %2").arg(n).arg(x)));
        QCOMPARE(out[std::size_t(offset + n)], 0x12345678u);
        if (offset > 0)
            QCOMPARE(out[0], 0x12345678u);
    }
}

// A byte a pixel holds 256 colours; the 257th turns the image to 32 bits
// with every pixel as it was, and a copy taken before keeps its own.
void TestSurface::manyColours()
{
    Surface s({40, 40}, 1.0, kBack);
    s.setScaleMode(Canvas::Pixels);
    auto colourOf = [](int i) { return qRgb(i % 7, i / 7 % 256, 200); };
    for (int i = 0; i < 255; ++i)
        s.PSet(float(i % 40), float(i / 40), colourOf(i));
    QCOMPARE(s.image().format(), QImage::Format_Indexed8);
    QCOMPARE(s.image().colorCount(), 256); // the background and 255 colours
    const QImage indexed = s.image();
    s.takeDrawn();
    for (int i = 255; i < 300; ++i)
        s.PSet(float(i % 40), float(i / 40), colourOf(i));
    QCOMPARE(s.image().format(), QImage::Format_RGB32);
    for (int i = 0; i < 300; ++i)
        QCOMPARE(s.image().pixel(i % 40, i / 40) & 0xffffff, colourOf(i) & 0xffffff);
    QCOMPARE(s.image().pixel(39, 39) & 0xffffff, kBack & 0xffffff);
    QCOMPARE(indexed.format(), QImage::Format_Indexed8);
    QCOMPARE(indexed.pixel(15, 6) & 0xffffff, kBack & 0xffffff); // dot 255, drawn after
    QVERIFY(s.takeDrawn().contains(QPoint(15, 6)));
    // A kept drawing of 32 bits grows as an indexed one does.
    s.resize({60, 50}, true);
    QCOMPARE(s.image().pixel(19, 7) & 0xffffff, colourOf(299) & 0xffffff);
    QCOMPARE(s.image().pixel(59, 49) & 0xffffff, kBack & 0xffffff);
    // Cleared and drawn again, it stays 32 bits: what it has is no table.
    s.Cls();
    s.PSet(3, 3, forms::QBColor(12));
    QCOMPARE(countColour(s.image(), forms::QBColor(12)), 1);
    QCOMPARE(countColour(s.image(), kBack), 60 * 50 - 1);
}

void TestSurface::drawnRegion_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
}

void TestSurface::drawnRegion()
{
    QFETCH(qreal, dpr);
    Surface s({400, 300}, dpr, kBack);
    // Nothing drawn: no image, nothing to show again.
    QVERIFY(s.image().isNull());
    QVERIFY(s.takeDrawn().isEmpty());
    s.setScaleMode(Canvas::Pixels);
    s.setDrawWidth(4);
    s.PSet(100, 50);
    s.setDrawWidth(1);
    s.Line(10, 200, 30, 200);
    const QRegion drawn = s.takeDrawn();
    const QImage& image = s.image();
    QVERIFY(!image.isNull());
    QRegion changed;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != (kBack & 0xffffff))
                changed += QRect(QPoint(int(x / dpr), int(y / dpr)), QSize(1, 1));
    // Every changed pixel is in it, and little else: the dot and the line
    // apart, not the rectangle round both.
    QVERIFY((changed - drawn).isEmpty());
    long area = 0;
    for (const QRect& r : drawn)
        area += long(r.width()) * r.height();
    const QRect both = changed.boundingRect();
    QVERIFY2(area < long(both.width()) * both.height() / 4, qPrintable(QString::number(area)));
    QVERIFY(s.takeDrawn().isEmpty()); // taken
    s.Cls();
    const QRegion cleared = s.takeDrawn();
    QVERIFY((changed - cleared).isEmpty());
    QVERIFY(cleared.boundingRect().intersects(QRect(100, 50, 1, 1)));
}

void TestSurface::drawnRegionIsWhatChanged_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<qreal>("dpr");
    for (qreal dpr : {1.0, 2.0})
        for (const char* drawing :
             {"a figure over the same frame", "a line over itself", "a step over the axes",
              "a slanted line over itself", "cleared", "a figure over a figure",
              "a figure's dots at once", "new slanted lines"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2x").arg(drawing).arg(dpr)))
                << QString::fromLatin1(drawing) << dpr;
}

// Whatever is drawn, the region to repaint holds every pixel whose value
// changed, and nothing where nothing changed.
void TestSurface::drawnRegionIsWhatChanged()
{
    QFETCH(QString, drawing);
    QFETCH(qreal, dpr);
    auto frame = [](Surface& s) {
        s.setDrawWidth(2);
        s.Line(130, 0, 130, 300);
        s.Line(0, 150, 400, 150);
        s.Line(130, 150, 20, 290); // slanted: the painter draws it
        s.Line(130, 150, 390, 60);
    };
    auto figure = [](Surface& s, QRgb colour, double squash) {
        for (int a = 0; a < 3600; a += 7) {
            const double t = a * M_PI / 1800;
            s.setDrawWidth(a % 10 == 0 ? 4 : 1);
            s.PSet(float(200 + 120 * std::cos(t)), float(150 + 100 * squash * std::sin(t)), colour);
        }
    };
    Surface s({400, 300}, dpr, kBack);
    s.setScaleMode(Canvas::Pixels);
    frame(s);
    figure(s, forms::QBColor(1), 1.0);
    auto straight = [](Surface& s) {
        s.setDrawWidth(2);
        s.Line(130, 0, 130, 600);
    };
    auto slanted = [](Surface& s) {
        s.setDrawWidth(2);
        s.Line(130, 300, 20, 590);
    };
    // A line over itself: drawn once more over the figure first.
    if (drawing == u"a line over itself")
        straight(s);
    if (drawing == u"a slanted line over itself")
        slanted(s);
    s.takeDrawn();
    const QImage before = s.image().copy();
    if (drawing == u"a figure over the same frame") {
        frame(s);
        figure(s, forms::QBColor(2), 1.0);
    } else if (drawing == u"a line over itself") {
        straight(s);
    } else if (drawing == u"a step over the axes") {
        s.setDrawWidth(1);
        s.Line(130, 0, 130, 600);
        s.Line(0, 300, 800, 300);
        figure(s, forms::QBColor(4), 0.8);
    } else if (drawing == u"a slanted line over itself") {
        slanted(s);
    } else if (drawing == u"cleared") {
        s.Cls();
    } else if (drawing == u"a figure's dots at once") {
        // As the tracer hands them over: a layer's dots in one call, so
        // that neighbours share blocks.
        std::vector<Canvas::Point> thin, thick;
        for (int a = 0; a < 3600; a += 7) {
            const double t = a * M_PI / 1800;
            (a % 10 == 0 ? thick : thin)
                .push_back({float(200 + 120 * std::cos(t)), float(150 + 70 * std::sin(t))});
        }
        s.setDrawWidth(1);
        s.PSet(thin, forms::QBColor(4));
        s.setDrawWidth(4);
        s.PSet(thick, forms::QBColor(4));
    } else if (drawing == u"new slanted lines") {
        for (int w : {1, 3, 6}) {
            s.setDrawWidth(w);
            s.Line(10, float(20 + 30 * w), 790, float(580 - 20 * w)); // shallow
            s.Line(float(60 + 30 * w), 5, float(140 + 10 * w), 595);  // steep
        }
    } else {
        figure(s, forms::QBColor(4), 0.7);
    }
    const QRegion drawn = s.takeDrawn();
    const QImage& after = s.image();
    // The changed pixels, as logical pixels.
    QRegion changed;
    std::set<std::pair<int, int>> logical;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y))
                logical.emplace(int(x / dpr), int(y / dpr));
    for (const auto& [x, y] : logical)
        QVERIFY2(drawn.contains(QPoint(x, y)),
                 qPrintable(QStringLiteral("changed %1,%2 not in the region").arg(x).arg(y)));
    if (drawing.contains(u"over itself"))
        QVERIFY(drawn.isEmpty());
    else
        QVERIFY(logical.size() > 100);
}

void TestSurface::changedPixelsRectangles_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
    QTest::newRow("1.5x") << 1.5;
}

// The rectangles hold every noted pixel, and each of them at most
// kRectangleCost pixels of blocks where none was noted.
void TestSurface::changedPixelsRectangles()
{
    QFETCH(qreal, dpr);
    const QSize device(1920, 1080), logical((QSizeF(device) / dpr).toSize());
    forms::ChangedPixels c;
    c.setSize(device.width(), device.height());
    std::set<std::pair<int, int>> noted, shown;
    auto note = [&](int x, int y, bool changed) {
        c.note(x, y, changed);
        if (changed)
            noted.emplace(x, y);
    };
    // An ellipse of points, one not changed in three, and a few runs.
    for (int a = 0; a < 3600; ++a) {
        const double t = a * M_PI / 1800;
        note(int(1200 + 460 * std::cos(t)), int(540 + 500 * std::sin(t)), a % 3 != 0);
    }
    c.markRun(100, 10, 1900);
    for (int x = 10; x <= 1900; ++x)
        noted.emplace(x, 100);
    // What must be repainted: the logical pixels of every block that holds
    // a noted pixel.
    constexpr int b = forms::ChangedPixels::kBlock;
    std::set<std::pair<int, int>> blocks;
    for (const auto& [x, y] : noted)
        blocks.emplace(x / b, y / b);
    for (const auto& [bx, by] : blocks) {
        const int x0 = bx * b, y0 = by * b;
        const int x1 = std::min(device.width(), x0 + b), y1 = std::min(device.height(), y0 + b);
        for (int ly = int(std::floor(y0 / dpr)); ly <= int(std::ceil(y1 / dpr)) - 1; ++ly)
            for (int lx = int(std::floor(x0 / dpr)); lx <= int(std::ceil(x1 / dpr)) - 1; ++lx)
                if (lx < logical.width() && ly < logical.height())
                    shown.emplace(lx, ly);
    }
    const std::vector<QRect> rects = c.take(dpr, logical);
    QRegion region;
    long area = 0;
    for (const QRect& r : rects) {
        region += r;
        area += long(r.width()) * r.height();
        long unnoted = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                unnoted += !shown.count({x, y});
        QVERIFY2(unnoted <= forms::ChangedPixels::kRectangleCost,
                 qPrintable(QStringLiteral("%1 in %2,%3 %4x%5")
                                .arg(unnoted)
                                .arg(r.x())
                                .arg(r.y())
                                .arg(r.width())
                                .arg(r.height())));
    }
    for (const auto& [x, y] : shown)
        QVERIFY2(region.contains(QPoint(x, y)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    // Far less than the rectangle round it all, in far fewer pieces than points.
    QVERIFY(area < long(logical.width()) * logical.height() / 2);
    QVERIFY(rects.size() < 200);
    QVERIFY(c.take(dpr, logical).empty()); // taken
}

// A stream writes a block's flag as it leaves the block, and the last one
// when it ends; a block of pixels that did not change stays out.
void TestSurface::streamNotesEveryBlock()
{
    forms::ChangedPixels c;
    c.setSize(1920, 1080);
    const QPoint changed[] = {{3, 3}, {4, 3}, {1000, 500}, {1910, 1070}};
    {
        forms::ChangedPixels::Stream stream(c.notes());
        stream.note(600, 900, false);
        for (const QPoint& p : changed)
            stream.note(p.x(), p.y(), true);
        stream.note(1911, 1071, false); // the last block again
    }
    QRegion region;
    for (const QRect& r : c.take(1.0, {1920, 1080}))
        region += r;
    for (const QPoint& p : changed)
        QVERIFY2(region.contains(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    QVERIFY(!region.contains(QPoint(600, 900)));
}

void TestSurface::lineDrawnAgain_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<qreal>("dpr");
    for (const char* between :
         {"nothing", "a dot on a line", "a wide dot across both", "dots all along", "cleared",
          "resized", "made larger", "discarded", "copied, then a dot"})
        QTest::newRow(between) << QString::fromLatin1(between) << 1.0;
    QTest::newRow("a wide dot across both, 2x") << QStringLiteral("a wide dot across both") << 2.0;
    QTest::newRow("dots all along, 2x") << QStringLiteral("dots all along") << 2.0;
}

// Two axes drawn again over themselves, as the calibration does at every
// step, after other drawing: the result is the picture before with the axes
// in it, and the drawn region holds every pixel that changed.
void TestSurface::lineDrawnAgain()
{
    QFETCH(QString, between);
    QFETCH(qreal, dpr);
    const QRgb red = forms::QBColor(12);
    auto axes = [](Surface& s) {
        s.setScaleMode(Canvas::Pixels);
        s.setDrawWidth(3);
        s.Line(10, 50, 189, 50);
        s.Line(100, 5, 100, 95);
    };
    Surface s({200, 100}, dpr, kBack);
    axes(s);
    s.PSet(150, 20, red);
    QImage shared, held;
    if (between == u"a dot on a line") {
        s.setDrawWidth(1);
        s.PSet(40, 50, red);
    } else if (between == u"a wide dot across both") {
        s.setDrawWidth(9);
        s.PSet(103, 52, red);
    } else if (between == u"dots all along") {
        s.setDrawWidth(2);
        for (int x = 10; x < 190; x += 2)
            s.PSet(float(x), 51, red);
    } else if (between == u"cleared") {
        s.Cls();
    } else if (between == u"resized") {
        s.resize({195, 99}, false);
    } else if (between == u"made larger") {
        s.resize({220, 110}, true);
    } else if (between == u"discarded") {
        s.discard();
    } else if (between == u"copied, then a dot") {
        shared = s.image();
        held = shared.copy();
        s.setDrawWidth(5);
        s.PSet(60, 49, red);
    }
    s.takeDrawn();
    const QImage before = s.image().isNull() ? QImage() : s.image().copy();
    axes(s);
    const QRegion drawn = s.takeDrawn();

    // The axes' pixels, from a surface of the same size that drew nothing else.
    Surface alone(s.size(), dpr, kBack);
    axes(alone);
    const QImage& mask = alone.image();
    const QImage& after = s.image();
    QCOMPARE(after.size(), before.isNull() ? mask.size() : before.size());
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const bool axis =
                x < mask.width() && y < mask.height() && (mask.pixel(x, y) & 0xffffff) == 0;
            const QRgb was = before.isNull() ? kBack : before.pixel(x, y);
            const QRgb want = axis ? 0 : was;
            if ((after.pixel(x, y) & 0xffffff) != (want & 0xffffff))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            if ((after.pixel(x, y) & 0xffffff) != (was & 0xffffff) &&
                !drawn.contains(QPoint(int(x / dpr), int(y / dpr))))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 not in the region").arg(x).arg(y)));
        }
    QCOMPARE(shared, held); // a copy keeps what it held
}

void TestSurface::slantedLineDrawnAgain_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("dpr");
    // Even widths centre on pixel corners, odd ones on pixel centres: these
    // ends are where the surface puts them, so the painter can be told them.
    QTest::newRow("steep, 2") << QLineF(150, 20, 40, 290) << 2 << 1.0;
    QTest::newRow("shallow, 2") << QLineF(10, 200, 390, 60) << 2 << 1.0;
    QTest::newRow("steep, 1") << QLineF(150.5, 20.5, 300.5, 280.5) << 1 << 1.0;
    QTest::newRow("shallow, 5") << QLineF(20.5, 40.5, 380.5, 110.5) << 5 << 1.0;
    QTest::newRow("wide, 12") << QLineF(60, 250, 330, 30) << 12 << 1.0;
    QTest::newRow("off the image") << QLineF(-60, 150, 200, 420) << 4 << 1.0;
    QTest::newRow("steep, 2, 2x") << QLineF(150, 20, 40, 290) << 2 << 2.0;
    QTest::newRow("shallow, 3, 1.5x") << QLineF(10, 200, 390, 60) << 3 << 1.5;
}

// A slanted line drawn again, over dots that crossed it, gives what the
// painter gives, and the region holds what changed; a surface's first line
// gives what the painter gives too.
void TestSurface::slantedLineDrawnAgain()
{
    QFETCH(QLineF, line);
    QFETCH(int, width);
    QFETCH(qreal, dpr);
    const QSize size(400, 300);
    auto draw = [&](Surface& s) {
        s.setScaleMode(Canvas::Pixels);
        s.setDrawWidth(width);
        s.Line(float(line.x1()), float(line.y1()), float(line.x2()), float(line.y2()));
    };
    auto dots = [](Surface& s) {
        s.setScaleMode(Canvas::Pixels);
        s.setDrawWidth(7);
        for (int x = 0; x < 400; x += 5)
            s.PSet(float(x), float(x * 3 % 300), forms::QBColor(14));
    };
    Surface again(size, dpr, kBack);
    draw(again);
    dots(again);
    again.takeDrawn();
    const QImage before = again.image().copy();
    draw(again);
    const QRegion drawn = again.takeDrawn();

    Surface once(size, dpr, kBack);
    dots(once);
    draw(once);
    QCOMPARE(again.image(), once.image());

    const QImage& after = again.image();
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y) &&
                !drawn.contains(QPoint(int(x / dpr), int(y / dpr))))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 not in the region").arg(x).arg(y)));

    // The surface clips a line that leaves the image before the painter
    // sees it, so only a line inside can be compared with the painter's.
    const QRectF inside(QPointF(0, 0), QSizeF(size));
    if (dpr == 1.0 && inside.contains(line.p1()) && inside.contains(line.p2())) {
        QImage painted(size, QImage::Format_RGB32);
        painted.fill(kBack);
        QPainter p(&painted);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(line);
        Surface plain(size, dpr, kBack);
        draw(plain);
        QCOMPARE(plain.image().convertToFormat(QImage::Format_RGB32), painted);
        // The same ends with a wider pen of the same parity are another line.
        p.setPen(QPen(Qt::black, width + 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(line);
        p.end();
        plain.setDrawWidth(width + 2);
        plain.Line(float(line.x1()), float(line.y1()), float(line.x2()), float(line.y2()));
        QCOMPARE(plain.image().convertToFormat(QImage::Format_RGB32), painted);
    }
}

void TestSurface::segmentsClip_data()
{
    QTest::addColumn<QLineF>("segment");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QLineF>("clipped");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The rectangle is [0, 10] x [0, 10].
    QTest::newRow("inside") << QLineF(2, 3, 7, 8) << true << QLineF(2, 3, 7, 8);
    QTest::newRow("out through the right") << QLineF(5, 5, 15, 5) << true << QLineF(5, 5, 10, 5);
    QTest::newRow("through both sides") << QLineF(-5, 5, 15, 5) << true << QLineF(0, 5, 10, 5);
    QTest::newRow("corner to corner") << QLineF(-5, -5, 15, 15) << true << QLineF(0, 0, 10, 10);
    QTest::newRow("keeps its direction") << QLineF(15, 5, -5, 5) << true << QLineF(10, 5, 0, 5);
    QTest::newRow("along an edge") << QLineF(10, -5, 10, 15) << true << QLineF(10, 0, 10, 10);
    QTest::newRow("a point inside") << QLineF(3, 3, 3, 3) << true << QLineF(3, 3, 3, 3);
    QTest::newRow("a point outside") << QLineF(-1, 3, -1, 3) << false << QLineF();
    QTest::newRow("beside, upright") << QLineF(12, -5, 12, 15) << false << QLineF();
    QTest::newRow("beside, slanting") << QLineF(11, 0, 20, 10) << false << QLineF();
    // Across both the rectangle's columns and its rows, past its corner.
    QTest::newRow("past a corner") << QLineF(-5, 6, 6, 17) << false << QLineF();
    QTest::newRow("nan") << QLineF(nan, 5, 5, 5) << false << QLineF();
    QTest::newRow("infinite") << QLineF(5, 5, 5, inf) << false << QLineF();
}

void TestSurface::segmentsClip()
{
    QFETCH(QLineF, segment);
    QFETCH(bool, kept);
    QFETCH(QLineF, clipped);
    double x1 = segment.x1(), y1 = segment.y1(), x2 = segment.x2(), y2 = segment.y2();
    QCOMPARE(forms::clipSegment(x1, y1, x2, y2, 0, 0, 10, 10), kept);
    if (kept)
        QCOMPARE(QLineF(x1, y1, x2, y2), clipped);
}

QTEST_MAIN(TestSurface)
#include "tst_surface.moc"
