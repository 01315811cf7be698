// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"
#include "Palette.h"
#include "Program.h"
#include "ProgramFixture.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <cmath>
#include <map>
#include <memory>

namespace {

// Drives form2 of the running program through its scroll bar and buttons and checks that the bar,
// Incr, Text1 and the drawing stay in step. Each test builds its own Fixture, which calls
// toCalibration before the test body starts. A bar value v has to give Incr 0.51 + 0.02 * v, the
// same number as text in the default locale, and a new figure in the drawing. The free helpers
// reach the real QScrollBar behind HScroll1, so that drags and clicks take the path of user input,
// and countChanges wraps the Change handler to see how often it runs.
struct Fixture : ProgramFixture {
    Form2& f2 = p.form2();
    Fixture() { toCalibration(); }
};

const QRgb kDarkRed = forms::QBColor(4);

QScrollBar* barOf(Form2& f2)
{
    // The cast is unchecked: it holds as long as the widget behind HScroll1 is a QScrollBar.
    return static_cast<QScrollBar*>(f2.HScroll1.widget());
}

// Where the style puts a part of the bar: the thumb, an arrow, the trough.
QRect partOf(QScrollBar* bar, QStyle::SubControl part)
{
    // QScrollBar keeps initStyleOption protected, so the option is filled by hand from the bar's
    // present state. The style places the thumb from the range, position and page step, so the
    // rectangle is out of date once the bar moves.
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.orientation = Qt::Horizontal;
    o.state |= QStyle::State_Horizontal;
    o.subControls = QStyle::SC_All;
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = bar->sliderPosition();
    o.sliderValue = bar->value();
    o.singleStep = bar->singleStep();
    o.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, part, bar);
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    // Qt reports a move with no button of its own, while held tells which buttons are down after
    // the event: the left one for a press or a drag, none for the release. sendEvent returns after
    // delivery, so callers can check the result on the next line.
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Counts the bar's Change events on the way to the window's own handler.
int* countChanges(Form2& f2)
{
    // The closure stored in Change owns the counter, so the returned pointer is good only while
    // that handler stays in place. The old handler is copied into the closure before the
    // assignment replaces it.
    auto count = std::make_shared<int>(0);
    f2.HScroll1.Change = [count, handler = f2.HScroll1.Change] {
        ++*count;
        handler();
    };
    return count.get();
}

} // namespace

class TestCalibration : public QObject {
    Q_OBJECT
private slots:
    void onOpening();
    void barRange_data();
    void barRange();
    void clearingRule();
    void dragChangesOnceAtRelease();
    void stepsChangeOnce_data();
    void stepsChangeOnce();
    void returnResetsIncr();
    void incrTextInLocale_data();
    void incrTextInLocale();
};

void TestCalibration::onOpening()
{
    Fixture f;
    // At opening Incr is 0.51, one step below the 0.53 that value 1 gives. With the bar untouched,
    // Command1 answers with a message and leaves form3 hidden.
    QCOMPARE(f.f2.Incr.number(), 0.51);
    QCOMPARE(f.f2.Text1.Text(), QStringLiteral("0.51"));
    QCOMPARE(f.f2.widget()->focusWidget(), f.f2.HScroll1.widget());
    QVERIFY(countColour(f.f2.drawing().image(), kDarkRed) > 1000);
    f.f2.Command1.Click();
    QCOMPARE(f.messages, QStringList{QStringLiteral("Impostare la risoluzione SCHERMO")});
    QVERIFY(!f.p.form3().Shown());
    QTest::mouseClick(f.f2.Command2.widget(), Qt::LeftButton); // the panel has no handler
    QCOMPARE(f.messages.size(), 1);
    // After a move of the bar the same button opens form3. Its activation arrives through the
    // event loop, hence the wait.
    f.f2.HScroll1.setValue(2);
    f.f2.Command1.Click();
    QTRY_COMPARE(f.p.form3().activations(), 1);
}

void TestCalibration::barRange_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("incr");
    // 0.51 + 0.02 * 1 = 0.53 at the left end and 0.51 + 0.02 * 30 = 1.11 at the right.
    QTest::newRow("1") << 1 << 0.53;
    QTest::newRow("30") << 30 << 1.11;
}

void TestCalibration::barRange()
{
    QFETCH(int, value);
    QFETCH(double, incr);
    Fixture f;
    QCOMPARE(f.f2.HScroll1.Min(), 1);
    QCOMPARE(f.f2.HScroll1.Max(), 30);
    // For 1 the bar goes to 5 first, so the next line is a real move even if the bar already
    // stands at its minimum. For 30 the value is set twice, and the repeat must leave Incr as it
    // was.
    f.f2.HScroll1.setValue(value == 1 ? 5 : value);
    f.f2.HScroll1.setValue(value);
    QVERIFY(std::abs(f.f2.Incr.number() - incr) < 1e-12);
}

void TestCalibration::clearingRule()
{
    Fixture f;
    auto figures = [&] {
        // Dark-red pixels on the horizontal line through the centre, to the
        // left of it: one per figure drawn.
        const QImage& img = f.f2.drawing().image();
        const int y = img.height() / 2;
        int n = 0;
        // A figure counts where a dark-red pixel follows one of another colour, so a thick outline
        // counts once. The limit 0.63 stops short of the centre, which lies at about 0.637 of the
        // width (93183.68 / 146367.36).
        for (int x = 0; x < img.width() * 0.63; ++x)
            n += (img.pixel(x, y) & 0xffffff) == (kDarkRed & 0xffffff) &&
                 (img.pixel(x - 1, y) & 0xffffff) != (kDarkRed & 0xffffff);
        return n;
    };
    const int atStart = figures();
    QVERIFY(atStart >= 1);
    // Steps to the right leave the earlier figures standing, so after 2, 3, 4 and 5 the image
    // still holds the opening one.
    for (int v = 2; v <= 5; ++v)
        f.f2.HScroll1.setValue(v);
    // A nest of figures: the scale only flattens them, so each crosses the
    // axis at the same place; count the distinct heights instead.
    const QRect nest = boundsOf(f.f2.drawing().image(), kDarkRed);
    f.f2.HScroll1.setValue(4); // one step left: cleared, one figure
    const QRect alone = boundsOf(f.f2.drawing().image(), kDarkRed);
    // A larger ratio gives a flatter figure: the one for 4 is drawn at 0.59, so it is lower than
    // the opening one at 0.51, which the nest still had.
    QVERIFY(nest.height() > alone.height());
    QCOMPARE(figures(), 1);
    QVERIFY(countColour(f.f2.drawing().image(), 0) > 0); // the axes again
}

void TestCalibration::dragChangesOnceAtRelease()
{
    Fixture f;
    const int* changes = countChanges(f.f2);
    QScrollBar* bar = barOf(f.f2);
    QPoint at = partOf(bar, QStyle::SC_ScrollBarSlider).center();
    sendMouse(bar, QEvent::MouseButtonPress, at, Qt::LeftButton);
    // Six moves of 15 pixels drag the thumb 90 pixels to the right with the button held.
    for (int k = 0; k < 6; ++k) {
        at.rx() += 15;
        sendMouse(bar, QEvent::MouseMove, at, Qt::LeftButton);
    }
    // During the drag sliderPosition follows the thumb while the value waits for the release.
    // Without this check a drag that moved nothing would also pass the zero count below.
    QVERIFY(bar->sliderPosition() > 5); // the thumb went across several values
    QCOMPARE(*changes, 0);
    QCOMPARE(f.f2.Incr.number(), 0.51);
    sendMouse(bar, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QCOMPARE(*changes, 1);
    const int value = f.f2.HScroll1.Value();
    QCOMPARE(value, bar->sliderPosition());

    // One figure over the opening one: the same as a single step to there.
    Fixture direct;
    // Had the drag drawn anything on its way, the two images would differ.
    direct.f2.HScroll1.setValue(value);
    QCOMPARE(f.f2.drawing().image(), direct.f2.drawing().image());
}

void TestCalibration::stepsChangeOnce_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("expected");
    // From Value 5.
    QTest::newRow("Right") << "Right" << 6;
    QTest::newRow("Left") << "Left" << 4;
    // A page is a single step here, so the page keys and the trough move by 1 like the arrows.
    QTest::newRow("PageUp goes left") << "PageUp" << 4;
    QTest::newRow("PageDown goes right") << "PageDown" << 6;
    QTest::newRow("Home") << "Home" << 1;
    QTest::newRow("End") << "End" << 30;
    QTest::newRow("right arrow") << "click:right arrow" << 6;
    QTest::newRow("left arrow") << "click:left arrow" << 4;
    QTest::newRow("trough right of the thumb") << "click:trough right" << 6;
}

void TestCalibration::stepsChangeOnce()
{
    QFETCH(QString, step);
    QFETCH(int, expected);
    Fixture f;
    // Set before the counter goes in, so that this move is not counted.
    f.f2.HScroll1.setValue(5);
    const int* changes = countChanges(f.f2);
    QScrollBar* bar = barOf(f.f2);
    const std::map<QString, Qt::Key> keys = {
        {"Right", Qt::Key_Right},       {"Left", Qt::Key_Left}, {"PageUp", Qt::Key_PageUp},
        {"PageDown", Qt::Key_PageDown}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End}};
    if (keys.count(step)) {
        QTest::keyClick(bar, keys.at(step));
    } else {
        // The name is matched by its ending, and a name that fits neither arrow is clicked in the
        // trough right of the thumb.
        const QStyle::SubControl part = step.endsWith(u"right arrow") ? QStyle::SC_ScrollBarAddLine
                                        : step.endsWith(u"left arrow")
                                            ? QStyle::SC_ScrollBarSubLine
                                            : QStyle::SC_ScrollBarAddPage;
        const QPoint at = partOf(bar, part).center();
        // The release follows the press at once, so the bar's auto-repeat has no time to add a
        // second step.
        sendMouse(bar, QEvent::MouseButtonPress, at, Qt::LeftButton);
        sendMouse(bar, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    QCOMPARE(f.f2.HScroll1.Value(), expected);
    QCOMPARE(*changes, 1);
    QVERIFY(std::abs(f.f2.Incr.number() - (0.51 + 0.02 * expected)) < 1e-12);
    QCOMPARE(f.f2.Text1.Text(), forms::numberToText(0.51 + 0.02 * expected));
}

void TestCalibration::returnResetsIncr()
{
    Fixture f;
    // Value 10 makes Incr 0.71. On the return the bar keeps its 10 but Incr goes back to 0.51, so
    // the two no longer match until the bar is moved.
    f.f2.HScroll1.setValue(10);
    f.f2.Command1.Click();
    QTRY_COMPARE(f.p.form3().activations(), 1);
    f.f2.Show();
    QTRY_COMPARE(f.f2.activations(), 2);
    QCOMPARE(f.f2.Incr.number(), 0.51);
    QCOMPARE(f.f2.HScroll1.Value(), 10);
    f.f2.Command1.Click();
    // The count covers both clicks: the first opened form3 without a message, the second was
    // refused because Incr is 0.51 again.
    QCOMPARE(f.messages.size(), 1);
}

void TestCalibration::incrTextInLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("C") << "C" << QChar(u'.');
    QTest::newRow("it_IT") << "it_IT" << QChar(u',');
}

void TestCalibration::incrTextInLocale()
{
    QFETCH(QString, locale);
    QFETCH(QChar, separator);
    // Set before the Fixture, because the opening text is already written with this locale's
    // separator.
    QLocale::setDefault(QLocale(locale));
    Fixture f;
    QCOMPARE(f.f2.Text1.Text(), QStringLiteral("0%1%2").arg(separator).arg(51));
    // The 1 comes last so that it too is reached by a move from another value.
    for (int v : {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                  17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 1}) {
        f.f2.HScroll1.setValue(v);
        // Whole hundredths keep rounding out of the expected text. For v = 25 they are 101, giving
        // "1", the separator and "01"; without the padding it would read 1.1.
        const int hundredths = 51 + 2 * v;
        QCOMPARE(f.f2.Text1.Text(), QStringLiteral("%1%2%3")
                                        .arg(hundredths / 100)
                                        .arg(separator)
                                        .arg(hundredths % 100, 2, 10, QChar(u'0')));
    }
    // The default locale belongs to the whole process, so it is put back for whatever runs next.
    QLocale::setDefault(QLocale::c());
}

QTEST_MAIN(TestCalibration)
#include "tst_calibration.moc"
