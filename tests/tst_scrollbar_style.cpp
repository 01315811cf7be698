// SPDX-License-Identifier: GPL-3.0-or-later
// The scroll bar drawn from kept pictures, against plain Fusion.
#include "ScrollBarStyle.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

namespace {

QStyle* fusion()
{
    return QStyleFactory::create(QStringLiteral("Fusion"));
}

enum class Fault { None, Wider, Shaded, PartsMarked };

// A bar of flat, opaque parts, the same from place to place, or drawn as
// pictures cannot show: the thumb three pixels beyond its rectangle, or a
// groove shaded along its length. Or Fusion's bar, with a mark on the parts
// drawn without the rest, as its pictures are: pictures that cannot be
// proven, of a bar that is plain Fusion. It counts the whole bars it draws.
class TestBar : public QProxyStyle {
public:
    explicit TestBar(Fault fault) : QProxyStyle(fusion()), fault_(fault) {}
    mutable int wholeBars = 0;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const SubControls parts = bar->subControls;
        const bool whole = (parts & (SC_ScrollBarSlider | SC_ScrollBarAddLine)) ==
                           (SC_ScrollBarSlider | SC_ScrollBarAddLine);
        wholeBars += whole;
        auto part = [&](SubControl c) { return subControlRect(CC_ScrollBar, bar, c, widget); };
        if (fault_ == Fault::PartsMarked) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            if (!whole)
                painter->fillRect(
                    QRect(part(parts & SC_ScrollBarSlider ? SC_ScrollBarSlider : SC_ScrollBarGroove)
                              .center(),
                          QSize(1, 1)),
                    Qt::red);
            return;
        }
        const bool horizontal = bar->orientation == Qt::Horizontal;
        if (parts & SC_ScrollBarGroove) {
            const QRect groove = part(SC_ScrollBarGroove);
            QLinearGradient shade(groove.topLeft(),
                                  horizontal ? groove.topRight() : groove.bottomLeft());
            shade.setColorAt(0, QColor(230, 230, 230));
            shade.setColorAt(1,
                             fault_ == Fault::Shaded ? QColor(90, 90, 90) : QColor(230, 230, 230));
            painter->fillRect(groove, shade);
        }
        for (SubControl arrow : {SC_ScrollBarAddLine, SC_ScrollBarSubLine})
            if (parts & arrow)
                painter->fillRect(part(arrow), QColor(120, 120, 160));
        if (parts & SC_ScrollBarSlider) {
            const int beyond = fault_ == Fault::Wider ? 3 : 0;
            painter->fillRect(part(SC_ScrollBarSlider) + (horizontal
                                                              ? QMargins(beyond, 0, beyond, 0)
                                                              : QMargins(0, beyond, 0, beyond)),
                              QColor(60, 90, 60));
        }
    }

private:
    Fault fault_;
};

struct Bars {
    // The styles outlive the bar.
    QStyle* base; // what the pictures stand in for, owned by `own`
    forms::widgets::ScrollBarStyle own;
    std::unique_ptr<QStyle> plainStyle;
    QWidget window;
    QScrollBar* bar;

    // The bar's style stands in for `make`'s, and must show `plain`'s pixels.
    Bars(Qt::Orientation orientation, int length, int maximum, int page,
         const std::function<QStyle*()>& make = fusion,
         const std::function<QStyle*()>& plain = nullptr)
        : base(make()), own(base), plainStyle(plain ? plain() : make()),
          bar(new QScrollBar(orientation, &window))
    {
        bar->setStyle(&own);
        bar->setRange(0, maximum);
        bar->setPageStep(page);
        bar->setGeometry(orientation == Qt::Horizontal ? QRect(11, 11, length, 17)
                                                       : QRect(11, 11, 17, length));
        window.resize(length + 40, length + 40);
        window.show();
    }
    // As the window shows it: at a fractional device pixel ratio the bar's
    // corner falls between device pixels.
    QImage grab()
    {
        return window.grab(bar->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage plain()
    {
        bar->setStyle(plainStyle.get());
        const QImage expected = grab();
        bar->setStyle(&own);
        return expected;
    }
    // The first place where the bar is not as Fusion draws it, or -1.
    int firstUnlike()
    {
        for (int v = bar->minimum(); v <= bar->maximum(); ++v) {
            bar->setValue(v);
            const QImage expected = plain();
            if (grab() != expected || grab() != expected)
                return v;
        }
        return -1;
    }
};

} // namespace

class TestScrollBarStyle : public QObject {
    Q_OBJECT
private slots:
    void everyPlaceAsFusion_data();
    void everyPlaceAsFusion();
    void followsTheBar_data();
    void followsTheBar();
    void provenAgainstTheStyle_data();
    void provenAgainstTheStyle();
};

void TestScrollBarStyle::everyPlaceAsFusion_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("page");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    // A thumb a pixel at a time passes every place next to the arrows and
    // the groove's ends.
    QTest::newRow("horizontal, a pixel a step")
        << Qt::Horizontal << 200 << 1000 << 1 << Qt::LeftToRight;
    QTest::newRow("vertical, a pixel a step") << Qt::Vertical << 120 << 600 << 1 << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::Horizontal << 200 << 1000 << 1 << Qt::RightToLeft;
    QTest::newRow("long thumb, long steps") << Qt::Horizontal << 393 << 29 << 10 << Qt::LeftToRight;
    QTest::newRow("thumb filling the groove") << Qt::Horizontal << 120 << 0 << 1 << Qt::LeftToRight;
}

void TestScrollBarStyle::everyPlaceAsFusion()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, length);
    QFETCH(int, maximum);
    QFETCH(int, page);
    QFETCH(Qt::LayoutDirection, direction);
    Bars b(orientation, length, maximum, page);
    b.bar->setLayoutDirection(direction);
    QCOMPARE(b.firstUnlike(), -1);
}

void TestScrollBarStyle::followsTheBar_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("palette") << QStringLiteral("palette");
    QTest::newRow("disabled") << QStringLiteral("disabled");
    QTest::newRow("from arrow to thumb hovered") << QStringLiteral("hovered");
    QTest::newRow("thumb pressed") << QStringLiteral("pressed");
    QTest::newRow("longer") << QStringLiteral("longer");
}

// Pictures kept from before a change must not stand in for the bar after it.
void TestScrollBarStyle::followsTheBar()
{
    QFETCH(QString, change);
    Bars b(Qt::Horizontal, 300, 20, 1);
    b.bar->setAttribute(Qt::WA_Hover);
    const QPoint thumb(b.bar->width() / 2, b.bar->height() / 2);
    if (change == u"hovered")
        QTest::mouseMove(b.bar, QPoint(b.bar->width() - 3, thumb.y())); // on an arrow
    QCOMPARE(b.firstUnlike(), -1);
    b.bar->setValue(10);
    const QImage before = b.grab();
    if (change == u"palette") {
        QPalette p = b.bar->palette();
        p.setColor(QPalette::Button, QColor(40, 90, 160));
        b.bar->setPalette(p);
    } else if (change == u"disabled") {
        b.bar->setEnabled(false);
    } else if (change == u"hovered") {
        QTest::mouseMove(b.bar, thumb);
    } else if (change == u"pressed") {
        QTest::mousePress(b.bar, Qt::LeftButton, {}, thumb);
    } else {
        b.bar->resize(b.bar->width() + 40, b.bar->height());
    }
    const QImage after = b.plain();
    QVERIFY(after != before); // the change shows
    QCOMPARE(b.grab(), after);
    if (change == u"pressed")
        QTest::mouseRelease(b.bar, Qt::LeftButton, {}, thumb);
    else
        QCOMPARE(b.firstUnlike(), -1);
}

void TestScrollBarStyle::provenAgainstTheStyle_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("drawnByTheStyle"); // whole bars a paint, once proven
    QTest::newRow("alike all along") << Fault::None << Qt::Horizontal << 0;
    QTest::newRow("drawn wider than the thumb") << Fault::Wider << Qt::Horizontal << 1;
    QTest::newRow("groove shaded along") << Fault::Shaded << Qt::Horizontal << 1;
    QTest::newRow("groove shaded down") << Fault::Shaded << Qt::Vertical << 1;
    QTest::newRow("Fusion, its parts unlike its whole")
        << Fault::PartsMarked << Qt::Horizontal << 1;
}

// Pictures that do not show what the style draws are not used, and the
// proof is made once for each pair of pictures, not at every paint.
void TestScrollBarStyle::provenAgainstTheStyle()
{
    QFETCH(Fault, fault);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, drawnByTheStyle);
    Bars b(
        orientation, 200, 1000, 1, [fault] { return new TestBar(fault); },
        [fault]() -> QStyle* {
            return fault == Fault::PartsMarked ? fusion() : new TestBar(fault);
        });
    QCOMPARE(b.firstUnlike(), -1);
    const auto* base = static_cast<TestBar*>(b.base);
    const qreal dpr = b.bar->devicePixelRatio();
    if (dpr != std::floor(dpr))
        drawnByTheStyle = 1; // no pictures at all
    const int before = base->wholeBars;
    for (int v : {300, 301, 650}) {
        b.bar->setValue(v);
        b.grab();
    }
    QCOMPARE(base->wholeBars - before, 3 * drawnByTheStyle);
}

QTEST_MAIN(TestScrollBarStyle)
#include "tst_scrollbar_style.moc"
