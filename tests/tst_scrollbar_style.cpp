// SPDX-License-Identifier: GPL-3.0-or-later
// The scroll bar drawn from kept pictures, against plain Fusion.
#include "ScrollBarStyle.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>
#include <memory>

namespace {

struct Bars {
    // The styles outlive the bar.
    forms::widgets::ScrollBarStyle own;
    std::unique_ptr<QStyle> fusion{QStyleFactory::create(QStringLiteral("Fusion"))};
    QWidget window;
    QScrollBar* bar;

    Bars(Qt::Orientation orientation, int length, int maximum, int page)
        : bar(new QScrollBar(orientation, &window))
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
        bar->setStyle(fusion.get());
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

QTEST_MAIN(TestScrollBarStyle)
#include "tst_scrollbar_style.moc"
