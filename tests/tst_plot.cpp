// SPDX-License-Identifier: GPL-3.0-or-later
#include "Palette.h"
#include "ProgramFixture.h"

#include <QBackingStore>
#include <QTest>

namespace {

// Drives the program's windows from the parameter window to the plot and back, then checks the
// colour index used and what the plot window holds. Each test builds its own Flow, chooses a
// figure with an option button, draws it with avanti and returns with riprendi before it changes a
// field. Drawing and colour index outlive these trips, so a later figure lands on the earlier ones
// unless riprendi(true) clears the drawing.
struct Flow : ProgramFixture {
    Flow() { toParameters(11); } // Incr 0.73
};

} // namespace

class TestPlotWindow : public QObject {
    Q_OBJECT
private slots:
    void tenFiguresThroughAvanti();
    void invalidParameterDrawsNothing();
    void secondActivationOverlaysAndClearing();
    void shrinkingTheWindowLosesNothing_data();
    void shrinkingTheWindowLosesNothing();
    void theWindowsBufferHoldsItsDrawing();
};

void TestPlotWindow::tenFiguresThroughAvanti()
{
    Flow f;
    QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
    QList<int> used;
    for (int i = 0; i < 10; ++i) {
        f.avanti();
        used << f.p.form3().Miocolor;
        f.riprendi();
    }
    // After 7 the index returns to 1, not to 0 or on to 8. Plot alone counts on far beyond 7, so
    // this limit belongs to the flow through the windows, not to nextColourIndex.
    QCOMPARE(used, (QList<int>{1, 2, 3, 4, 5, 6, 7, 1, 2, 3}));
}

void TestPlotWindow::invalidParameterDrawsNothing()
{
    Flow f;
    QTest::mouseClick(f.p.form3().Option2.widget(), Qt::LeftButton);
    f.avanti();
    f.riprendi();
    const QImage before = f.p.form4().drawing().image();
    const auto colour = f.p.form3().Miocolor;
    f.p.form3().Text3.setText(QStringLiteral("abc"));
    QTest::mouseClick(f.p.form3().Command2.widget(), Qt::LeftButton);
    QVERIFY(f.p.form3().PP.isInvalidMarker());
    // The user brings the plot window to the front directly.
    f.p.form4().Show();
    // The first activation came from avanti. Waiting for the second matters: without it the two
    // comparisons below could pass simply because the window had not been activated yet.
    QTRY_COMPARE(f.p.form4().activations(), 2);
    QCOMPARE(f.p.form3().Miocolor, colour);
    QCOMPARE(f.p.form4().drawing().image(), before);
}

void TestPlotWindow::secondActivationOverlaysAndClearing()
{
    Flow f;
    QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
    f.avanti();
    const QImage first = f.p.form4().drawing().image();
    QVERIFY(countColour(first, forms::QBColor(1)) > 100);
    f.riprendi();
    f.avanti();
    const QImage second = f.p.form4().drawing().image();
    // The same figure in the next colour lies over the first, rims and frame
    // at the same pixels.
    QCOMPARE(countColour(second, forms::QBColor(1)), 0);
    // Equal counts, with none of colour 1 left, mean that the second figure covered exactly the
    // pixels of the first. A shift by one pixel would leave some of the old colour showing.
    QCOMPARE(countColour(second, forms::QBColor(2)), countColour(first, forms::QBColor(1)));
    QCOMPARE(countColour(second, 0), countColour(first, 0));

    f.riprendi(true); // Cancella e riprendi
    const QImage cleared = f.p.form4().drawing().image();
    QCOMPARE(countColour(cleared, f.p.form4().drawing().background()),
             cleared.width() * cleared.height());
    f.avanti();
    QVERIFY(countColour(f.p.form4().drawing().image(), 0) > 0); // the frame is back
}

void TestPlotWindow::shrinkingTheWindowLosesNothing_data()
{
    QTest::addColumn<QSize>("small");
    QTest::newRow("200x150") << QSize(200, 150);
    QTest::newRow("1x1") << QSize(1, 1);
}

void TestPlotWindow::shrinkingTheWindowLosesNothing()
{
    QFETCH(QSize, small);
    Flow f;
    QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
    f.avanti();
    f.riprendi();
    f.p.form3().Text1.setText(QStringLiteral("20")); // a second, narrower figure
    f.avanti();
    QWidget* w = f.p.form4().widget();
    const QSize full = w->size();
    const QImage before = w->grab().toImage();
    // Both figures must be in the picture before the window shrinks, or the final comparison could
    // succeed on an empty drawing.
    QVERIFY(countColour(before, forms::QBColor(1)) > 100 &&
            countColour(before, forms::QBColor(2)) > 100);
    w->showNormal();
    w->resize(small);
    // Waits until the small size has reached the surface. If the window were maximized again
    // before that, the test would pass without the surface ever having shrunk.
    QTRY_COMPARE(f.p.form4().surface().size(), small);
    w->showMaximized();
    QTRY_COMPARE(w->size(), full);
    QTRY_COMPARE(f.p.form4().surface().size(), full);
    QCOMPARE(w->grab().toImage(), before);
}

// The window's paint writes its drawing into the window's own buffer: after
// a first figure, painted whole, and a second, painted where it changed,
// the buffer shows the drawing pixel for pixel but under the buttons.
void TestPlotWindow::theWindowsBufferHoldsItsDrawing()
{
    Flow f;
    QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
    f.avanti();
    f.riprendi();
    f.p.form3().Text1.setText(QStringLiteral("20"));
    f.avanti();
    QWidget* w = f.p.form4().widget();
    QBackingStore* store = w->backingStore();
    // The cast to QImage in differing is valid only for a raster buffer, so any other kind of
    // paint device has to stop the test here.
    QVERIFY(store && store->paintDevice()->devType() == QInternal::Image);
    const QImage drawing = f.p.form4().drawing().image().convertToFormat(QImage::Format_RGB32);
    QVERIFY(countColour(drawing, forms::QBColor(2)) > 100);
    QList<QRect> buttons;
    for (const QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->inherits("QAbstractButton"))
            buttons << child->geometry();
    QCOMPARE(buttons.size(), 3);
    // Asks the store for its paint device on every call, because QTRY_COMPARE repeats the call
    // until painting has caught up. The alpha bits are set on the buffer's side since pixel() of
    // an RGB32 image reports them as 0xff.
    auto differing = [&] {
        const QImage& buffer = *static_cast<const QImage*>(store->paintDevice());
        long n = 0;
        for (int y = 0; y < std::min(w->height(), drawing.height()); ++y)
            for (int x = 0; x < std::min(w->width(), drawing.width()); ++x)
                if (std::none_of(buttons.begin(), buttons.end(),
                                 [&](const QRect& b) { return b.contains(x, y); }))
                    n += (buffer.pixel(x, y) | 0xff000000u) != drawing.pixel(x, y);
        return n;
    };
    QTRY_COMPARE(differing(), 0L);
}

QTEST_MAIN(TestPlotWindow)
#include "tst_plot.moc"
