// SPDX-License-Identifier: GPL-3.0-or-later
#include "Canvas.h"
#include "Palette.h"
#include "Program.h"
#include "ProgramFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QRgb kMagenta = forms::QBColor(13); // drawn by no control

double luminance(QRgb c)
{
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast inside an image against its most common colour,
// its background: what a text or a mark stands out with.
double inkContrast(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    double best = 1;
    for (const auto& [colour, n] : counts)
        best = std::max(best, contrast(colour, background));
    return best;
}

QImage grabOf(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The controls that take the focus, in the order of the window's tab chain.
std::vector<QWidget*> focusable(const forms::Form& f)
{
    std::vector<QWidget*> out;
    for (QWidget* w : f.widget()->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_") &&
            w->focusPolicy() != Qt::NoFocus)
            out.push_back(w);
    return out;
}

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    p.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::Text, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::ButtonText, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    return p;
}

} // namespace

class TestLook : public QObject {
    Q_OBJECT
private slots:
    void controlsHideTheDrawing_data();
    void controlsHideTheDrawing();
    void windowShowsItsDrawing_data();
    void windowShowsItsDrawing();
    void calibrationLabelOverTheFigure();
    void scrollBarAsTheStyleDrawsIt_data();
    void scrollBarAsTheStyleDrawsIt();
    void focusShows();
    void optionCaptionsLeftMarksRight();
    void focusFrameLeavesTheCaption();
    void documentMarksWhereItIsRead();
    void lightOnADarkDesktop();
};

void TestLook::controlsHideTheDrawing_data()
{
    QTest::addColumn<int>("window");
    QTest::newRow("Form2") << 2;
    QTest::newRow("Form4") << 4;
}

void TestLook::controlsHideTheDrawing()
{
    QFETCH(int, window);
    ProgramFixture f;
    f.toParameters(3);
    QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
    f.p.form3().Command2.Click();
    QTRY_COMPARE(f.p.form4().activations(), 1);
    forms::Form& form = window == 2 ? static_cast<forms::Form&>(f.p.form2()) : f.p.form4();
    // A drawing that covers every pixel of the window.
    forms::Canvas& c = form.surface();
    c.setScaleMode(forms::Canvas::Pixels);
    for (int y = 0; y < c.size().height(); ++y)
        for (int x = 0; x < c.size().width(); ++x)
            c.PSet(float(x) + 0.5f, float(y) + 0.5f, kMagenta);
    const QImage shot = grabOf(form.widget());
    QVERIFY(countColour(shot, kMagenta) > 0);
    int controls = 0;
    for (QWidget* w : form.widget()->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(u"qt_") || !w->isVisible())
            continue;
        const QRect r(w->mapTo(form.widget(), QPoint(0, 0)), w->size());
        QCOMPARE(countColour(shot.copy(r), kMagenta), 0);
        ++controls;
    }
    QCOMPARE(controls, window == 2 ? 6 : 3);
}

void TestLook::windowShowsItsDrawing_data()
{
    QTest::addColumn<int>("colours"); // drawn besides the figures
    QTest::newRow("a byte a pixel") << 0;
    QTest::newRow("past 256 colours") << 300;
}

// Wherever no control lies over it, the plot window shows its drawing pixel
// for pixel, held in a byte a pixel or in 32 bits.
void TestLook::windowShowsItsDrawing()
{
    QFETCH(int, colours);
    ProgramFixture f;
    f.toParameters(3);
    QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
    f.p.form3().Command2.Click();
    QTRY_COMPARE(f.p.form4().activations(), 1);
    forms::Canvas& c = f.p.form4().surface();
    c.setScaleMode(forms::Canvas::Pixels);
    for (int i = 0; i < colours; ++i)
        c.PSet(float(5 + i % 100 * 3), float(5 + i / 100 * 3), qRgb(i % 256, i / 256, 77));
    const QImage& drawing = f.p.form4().drawing().image();
    QCOMPARE(drawing.format(), colours > 255 ? QImage::Format_RGB32 : QImage::Format_Indexed8);
    const QImage shot = grabOf(f.p.form4().widget());
    QCOMPARE(shot.size(), drawing.size());
    QRegion controls;
    for (QWidget* w : f.p.form4().widget()->findChildren<QWidget*>())
        if (w->isVisible() && w->focusPolicy() != Qt::NoFocus)
            controls += QRect(w->mapTo(f.p.form4().widget(), QPoint(0, 0)), w->size());
    long compared = 0, figure = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (controls.contains(QPoint(x, y)))
                continue;
            const QRgb want = drawing.pixel(x, y) & 0xffffff;
            if ((shot.pixel(x, y) & 0xffffff) != want)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            ++compared;
            figure += want == (forms::QBColor(1) & 0xffffff);
        }
    QVERIFY(compared > shot.width() * shot.height() / 2);
    QVERIFY(figure > 100);
}

void TestLook::calibrationLabelOverTheFigure()
{
    ProgramFixture f;
    f.toCalibration();
    // The vertical axis and the top of the figure run beneath the label.
    const QRect label = f.p.form2().Label1.widget()->geometry();
    QVERIFY(countColour(f.p.form2().drawing().image().copy(label), 0) > 0);
    const QImage shot = grabOf(f.p.form2().widget()).copy(label);
    QCOMPARE(countColour(shot, 0), 0);
    QCOMPARE(countColour(shot, forms::QBColor(4)), 0);
    QVERIFY(inkContrast(shot) > 3); // and the red caption is there
}

void TestLook::scrollBarAsTheStyleDrawsIt_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("pressed"); // on the right arrow
    QTest::newRow("first") << 1 << false;
    QTest::newRow("second") << 2 << false;
    QTest::newRow("middle") << 15 << false;
    QTest::newRow("last") << 30 << false;
    QTest::newRow("pressed") << 15 << true;
}

// The bar's groove is copied from a drawing made once: the picture must be
// the one a plain bar of the same style shows, again and again.
void TestLook::scrollBarAsTheStyleDrawsIt()
{
    QFETCH(int, value);
    QFETCH(bool, pressed);
    ProgramFixture f;
    f.toCalibration();
    auto* bar = static_cast<QScrollBar*>(f.p.form2().HScroll1.widget());
    f.p.form2().Command1.widget()->setFocus();
    QTRY_VERIFY(!bar->hasFocus());
    bar->setValue(value);
    const QPoint arrow(bar->width() - 3, bar->height() / 2);
    if (pressed)
        QTest::mousePress(bar, Qt::LeftButton, {}, arrow);
    // The same bar in the same state, drawn by a plain style of the same kind.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QStyle* own = bar->style();
    auto plain = [&] {
        bar->setStyle(fusion.get());
        const QImage expected = grabOf(bar);
        bar->setStyle(own);
        return expected;
    };
    const QImage expected = plain();
    QCOMPARE(grabOf(bar), expected);
    QCOMPARE(grabOf(bar), expected);
    // The thumb drawn once, then copied to every other place.
    if (!pressed)
        for (int v = bar->minimum(); v <= bar->maximum(); ++v) {
            bar->setValue(v);
            const QImage at = plain();
            QVERIFY2(grabOf(bar) == at, qPrintable(QStringLiteral("at %1").arg(v)));
        }
    if (pressed)
        QTest::mouseRelease(bar, Qt::LeftButton, {}, arrow);
}

void TestLook::focusShows()
{
    ProgramFixture f;
    f.toParameters(3);
    QTest::mouseClick(f.p.form3().Option2.widget(), Qt::LeftButton);
    f.p.form3().Command2.Click();
    QTRY_COMPARE(f.p.form4().activations(), 1);
    // The controls that take the focus, each window's.
    const std::pair<forms::Form*, QStringList> windows[] = {
        {&f.p.form4(), {"Command1", "Command2", "Command3"}},
        {&f.p.form3(),
         {"Command1", "Command2", "OLE1", "Option1", "Option2", "Option3", "Text1", "Text2",
          "Text3", "Text6", "Text7"}},
        {&f.p.form2(), {"Command1", "Command2", "Command3", "HScroll1", "Text1"}},
    };
    for (const auto& [form, names] : windows) {
        form->Show();
        QTRY_VERIFY(form->widget()->isActiveWindow());
        const std::vector<QWidget*> controls = focusable(*form);
        QStringList found;
        for (const QWidget* w : controls)
            found << w->objectName();
        found.sort();
        QCOMPARE(found, names);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            QWidget* w = controls[i];
            controls[(i + 1) % controls.size()]->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(!w->hasFocus());
            const QImage without = grabOf(w);
            w->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(w->hasFocus());
            QVERIFY2(grabOf(w) != without, qPrintable(w->objectName()));
        }
    }
}

void TestLook::optionCaptionsLeftMarksRight()
{
    ProgramFixture f;
    f.toParameters(3);
    int firstLeft = -1;
    for (forms::OptionButton* o :
         {&f.p.form3().Option1, &f.p.form3().Option2, &f.p.form3().Option3}) {
        const QImage img = grabOf(o->widget());
        const QRgb background = img.pixel(img.width() / 2, 0);
        int left = img.width(), right = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (contrast(img.pixel(x, y), background) > 1.5) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // At the left margin and whole, not cut by the control's edge.
        QVERIFY2(left > 0 && left <= 5, qPrintable(o->Caption() + QString::number(left)));
        if (firstLeft < 0)
            firstLeft = left;
        // The three start at one place, but for their first letters' side
        // bearings: a round letter begins a pixel further in.
        QVERIFY2(std::abs(left - firstLeft) <= 2, qPrintable(o->Caption() + QString::number(left)));
        QVERIFY2(right >= img.width() - 3, qPrintable(o->Caption() + QString::number(right)));
    }
}

void TestLook::focusFrameLeavesTheCaption()
{
    ProgramFixture f;
    f.toParameters(3);
    for (forms::OptionButton* o :
         {&f.p.form3().Option1, &f.p.form3().Option2, &f.p.form3().Option3}) {
        QWidget* w = o->widget();
        f.p.form3().Text1.widget()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!w->hasFocus());
        const QImage without = grabOf(w);
        w->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->hasFocus());
        const QImage with = grabOf(w);
        // The caption's ink, left of the mark, and the box round it.
        const QRgb background = without.pixel(without.width() / 2, 0);
        QRect ink;
        for (int y = 0; y < without.height(); ++y)
            for (int x = 0; x < without.width() - 20; ++x)
                if (contrast(without.pixel(x, y), background) > 1.5)
                    ink |= QRect(x, y, 1, 1);
        QVERIFY(ink.width() > 10);
        int frame = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                if (with.pixel(x, y) == without.pixel(x, y))
                    continue;
                QVERIFY2(!ink.contains(x, y),
                         qPrintable(QStringLiteral("%1: the frame at %2,%3 covers the caption")
                                        .arg(o->Caption())
                                        .arg(x)
                                        .arg(y)));
                ++frame;
            }
        QVERIFY2(frame > 2 * ink.width(), qPrintable(o->Caption())); // all round it
    }
}

namespace {

// Where two images differ.
QRect differing(const QImage& a, const QImage& b)
{
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

// With the focus, the line being read and the caret are marked, and move
// with the caret; without it, the document is as it was drawn.
void TestLook::documentMarksWhereItIsRead()
{
    ProgramFixture f;
    QTRY_VERIFY(f.p.form1().widget()->isActiveWindow());
    QWidget* view = f.p.form1().OLE1.widget();
    QAccessibleTextInterface* t = QAccessible::queryAccessibleInterface(view)->textInterface();
    auto box = [&](int offset) {
        const QRect r = t->characterRect(offset);
        return QRect(view->mapFromGlobal(r.topLeft()), r.size());
    };
    const int second = int(t->text(0, -1).indexOf(u'\n')) + 1;
    const QImage unfocused = grabOf(view);
    view->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(view->hasFocus());
    const QImage first = grabOf(view);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(t->cursorPosition(), second);
    const QImage onSecond = grabOf(view);
    QTest::keyClick(view, Qt::Key_Right);
    const QImage along = grabOf(view);

    // Down moves the mark from the first line to the second, and nothing else.
    const QRect lines = box(0).united(box(second)).adjusted(-2, 0, 2, 0);
    const QRect moved = differing(first, onSecond);
    QVERIFY(!moved.isEmpty());
    QVERIFY2(moved.top() >= lines.top() && moved.bottom() <= lines.bottom(),
             qPrintable(QStringLiteral("%1..%2 outside %3..%4")
                            .arg(moved.top())
                            .arg(moved.bottom())
                            .arg(lines.top())
                            .arg(lines.bottom())));
    QVERIFY(moved.width() > box(second).width() * 10); // the whole line, not only the caret
    // Right moves the caret by a character along its line.
    const QRect caret = differing(onSecond, along);
    QVERIFY(!caret.isEmpty());
    QVERIFY(box(second).adjusted(-2, 0, 2, 0).united(box(second + 1)).contains(caret));
    // Without the focus, the same pixels as before it, wherever the caret is.
    f.p.form1().Command1.widget()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!view->hasFocus());
    QCOMPARE(grabOf(view), unfocused);
}

void TestLook::lightOnADarkDesktop()
{
    const QPalette before = QApplication::palette();
    QApplication::setPalette(darkPalette());
    {
        ProgramFixture f;
        QTRY_VERIFY(f.p.form1().widget()->isActiveWindow());
        QVERIFY(inkContrast(grabOf(f.p.form1().OLE1.widget())) >= 4.5);
        QVERIFY(inkContrast(grabOf(f.p.form1().Command1.widget())) >= 4.5);
        f.toParameters(3);
        QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
        for (forms::TextBox* field : {&f.p.form3().Text1, &f.p.form3().Text2, &f.p.form3().Text3,
                                      &f.p.form3().Text6, &f.p.form3().Text7}) {
            QCOMPARE(field->BackColor(), QColor(Qt::white));
            QVERIFY2(inkContrast(grabOf(field->widget())) >= 4.5, qPrintable(field->Name()));
        }
        QVERIFY(inkContrast(grabOf(f.p.form3().Label2.widget())) >= 4.5);
        QVERIFY(inkContrast(grabOf(f.p.form3().OLE1.widget())) >= 4.5);
        f.p.form3().Command2.Click();
        QTRY_COMPARE(f.p.form4().activations(), 1);
        // The rims and colour 1 on the plot's background, as on a light desktop.
        const QImage plot = grabOf(f.p.form4().widget());
        const QRgb background = f.p.form4().drawing().background();
        QVERIFY(luminance(background) > 0.7);
        QVERIFY(countColour(plot, 0) > 100);
        QVERIFY(countColour(plot, forms::QBColor(1)) > 100);
        QVERIFY(contrast(forms::QBColor(1), background) >= 4.5);
        // Qt's own menus follow the same look.
        std::unique_ptr<QMenu> menu(
            static_cast<QLineEdit*>(f.p.form3().Text1.widget())->createStandardContextMenu());
        QVERIFY(luminance(menu->palette().color(QPalette::Window).rgb()) > 0.7);
        QVERIFY(contrast(menu->palette().color(QPalette::WindowText).rgb(),
                         menu->palette().color(QPalette::Window).rgb()) >= 4.5);
    }
    QApplication::setPalette(before);
}

QTEST_MAIN(TestLook)
#include "tst_look.moc"
