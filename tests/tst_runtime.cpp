// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "Forms.h"
#include "Program.h"
#include "ProgramFixture.h"
#include "WrapButton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <map>
#include <optional>

using forms::Form;
using forms::Runtime;
using forms::WindowState;

namespace {

// Records what the runtime reports through its two sinks. The sinks hold this object's address, so
// it must stay in place and alive for as long as a handler may still show a message or end the
// program.
struct Observed {
    QStringList messages;
    QStringList captions;
    // A count and not a flag, so that a second report of the end would show.
    int ends = 0;
    void attach(Runtime& rt)
    {
        // With a sink set, the text and caption land in these lists and no box has to be answered.
        // A test that wants the real box sets an empty sink instead.
        rt.setMessageSink([this](const QString& text, const QString& caption) {
            messages << text;
            captions << caption;
        });
        rt.setEndSink([this] { ++ends; });
    }
};

// Counts the paint events of the object it is installed on. Install it after the events that
// should not count, and read it before calling grab() on that widget, since a grab paints too.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The comparison adds 1 for a paint and 0 for anything else. Returning false lets the
        // event go on to the widget; true would swallow it and leave the widget unpainted.
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// Puts a window the runtime does not know in front, to play another program. Activation is granted
// by the window system some time after the request, hence the wait. If the wait fails, the macro
// returns from this helper only and the calling test goes on, already marked as failed.
void activateOther(QWidget& other)
{
    other.show();
    other.raise();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
}

} // namespace

// Qt Test runs each private slot as a test of its own, with a slot ending in _data filling the
// rows of its namesake. Each test builds its own objects on the stack, so its windows are gone
// before the next one starts. What should happen soon is awaited with the QTRY_ macros; what
// should not happen is checked after drainEvents(), since an immediate check would pass merely
// because the event was still queued.
class TestRuntime : public QObject {
    Q_OBJECT
private slots:
    void activationRule();
    void activationWaitsForMaximizedSize();
    void readyWindowActivatesWithoutWaiting();
    void onlyWindowsDrawnOnRepaint();
    void realMessageBoxLook();
    void endClosesEverythingAndStopsHandlers();
    void closingAWindowEnds();
    void startBuildsOnlyTheTitleWindow();
    void windowFlow();
    void enterActsAsItComesUp();
    void clickActsBeforeTheButtonIsPaintedUp();
    void coveredWindowKeepsItsFocusedButton();
    void controlsHaveAccessibleNames();
    void titleWindow();
    void qtTextsInTheUsersLanguage();
    void leftToRightInEveryLanguage_data();
    void leftToRightInEveryLanguage();
    void noDisplayMessage_data();
    void noDisplayMessage();
};

// Pins down when Activate fires: when a window takes over from another window of the program or is
// shown for the first time, not whenever it regains the focus. Traced through the steps, A goes to
// 1 at its first Show, B to 1 when it takes over, A to 2 when it comes back, and there both counts
// stay.
void TestRuntime::activationRule()
{
    Runtime rt(QStringLiteral("Prova"));
    Observed seen;
    seen.attach(rt);
    Form a(rt, QStringLiteral("A"), 3000, 3000, WindowState::Normal);
    Form b(rt, QStringLiteral("B"), 3000, 3000, WindowState::Normal);
    int firedA = 0, firedB = 0;
    a.Activate = [&] { ++firedA; };
    b.Activate = [&] { ++firedB; };

    a.Show(); // first Show fires
    QTRY_COMPARE(firedA, 1);
    QVERIFY(a.widget()->isVisible());

    a.Show(); // Show of the active window does not
    drainEvents();
    // The count alone would not be enough: an activation still waiting would raise it later, so
    // the pending state is checked as well.
    QVERIFY(!a.activationPending());
    QCOMPARE(firedA, 1);

    b.Show(); // switching between the program's windows fires
    QTRY_COMPARE(firedB, 1);
    QVERIFY(a.widget()->isVisible()); // nothing is hidden
    a.Show();
    QTRY_COMPARE(firedA, 2);

    // Focus that comes back from a message box or another program's window
    // finds the same window active: no activation.
    QWidget other;
    other.resize(100, 100);
    // This window is a plain QWidget and not a Form, so the runtime's idea of the program's active
    // window should stay with A while it is in front.
    activateOther(other);
    a.widget()->activateWindow();
    QTRY_VERIFY(a.widget()->isActiveWindow());
    drainEvents();
    QVERIFY(!a.activationPending());
    QCOMPARE(firedA, 2);

    // The real message box, answered as soon as it is open.
    rt.setMessageSink({});
    // Queued before MsgBox because that call blocks until the box is answered. The timer fires
    // inside the box's own event loop, when the box is the active modal widget.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    rt.MsgBox(QStringLiteral("ciao"), &a);
    a.widget()->activateWindow(); // the focus comes back to the window
    QTRY_VERIFY(a.widget()->isActiveWindow());
    drainEvents();
    // Both windows are checked, since a wrongly remembered active window could just as well wake
    // B.
    QVERIFY(!a.activationPending() && !b.activationPending());
    QCOMPARE(firedA, 2);
    QCOMPARE(firedB, 1);
}

// The handler notes the surface size at the moment it runs. Reading the size afterwards would
// prove nothing, because by then the window has been maximized anyway.
void TestRuntime::activationWaitsForMaximizedSize()
{
    Runtime rt(QStringLiteral("Prova"));
    Form f(rt, QStringLiteral("M"), 3000, 3000, WindowState::Maximized);
    QSize seen;
    f.Activate = [&] { seen = f.surface().size(); };
    f.Show();
    // A default QSize is -1 by -1 and so invalid; it turns valid once the handler has stored a
    // real size.
    QTRY_VERIFY(seen.isValid());
    QVERIFY(f.widget()->isMaximized());
    QCOMPARE(seen, f.widget()->size());
    // The comparison with the window would also hold if both still had an early size; this one
    // rules out 200 by 200.
    QVERIFY(seen != QSize(200, 200));
}

// A maximized window may have to wait for its final size the first time, but coming back to it
// must not cost that wait again. B is brought in front in between, since showing a window that is
// already active fires nothing.
void TestRuntime::readyWindowActivatesWithoutWaiting()
{
    Runtime rt(QStringLiteral("Prova"));
    Form a(rt, QStringLiteral("A"), 3000, 3000, WindowState::Maximized);
    Form b(rt, QStringLiteral("B"), 3000, 3000, WindowState::Normal);
    int fired = 0;
    a.Activate = [&] { ++fired; };
    a.Show();
    QTRY_COMPARE(fired, 1);
    b.Show();
    QTRY_VERIFY(b.widget()->isActiveWindow());
    // Back to a window already shown at its final size: a few turns of the
    // event loop, no timer.
    a.Show();
    // At most five turns, fewer once the second activation has come. QTRY_COMPARE would not do
    // here: it waits for seconds and would let an activation held back by a timer pass.
    for (int turn = 0; turn < 5 && fired < 2; ++turn)
        drainEvents();
    QCOMPARE(fired, 2);
}

// Opens the four windows first, so that all of them are there to be repainted by mistake, and only
// then starts counting.
void TestRuntime::onlyWindowsDrawnOnRepaint()
{
    ProgramFixture f;
    f.toParameters(3);
    QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
    // Click is the handler itself, called without a mouse event.
    f.p.form3().Command2.Click();
    QTRY_COMPARE(f.p.form4().activations(), 1);
    f.p.form4().Command1.Click();
    // The first activation was the arrival at form3; this second one is the return from form4.
    QTRY_COMPARE(f.p.form3().activations(), 2);
    // Paints left over from switching windows must be delivered before the filter goes on, or they
    // would be counted against the handlers below.
    drainEvents();

    // One filter serves the four windows by counting per receiver. A window that was never painted
    // has no entry, and reading it through the map's brackets gives 0, which is what the checks
    // expect.
    struct Counter : QObject {
        std::map<QObject*, int> paints;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints[o];
            return false;
        }
    } counter;
    // The list names its element type so that pointers to the different forms convert to their
    // common base. The filter sits on the window widgets themselves, so a child control's own
    // paint is not counted.
    for (const Form* form :
         std::initializer_list<const Form*>{&f.p.form1(), &f.p.form2(), &f.p.form3(), &f.p.form4()})
        form->widget()->installEventFilter(&counter);
    // A handler that draws nothing repaints nothing; one that draws repaints
    // its own window only.
    f.rt.dispatch([] {});
    // An unwanted repaint would be queued, not immediate, so it needs this chance to arrive before
    // the zeros mean anything.
    drainEvents();
    QCOMPARE(counter.paints[f.p.form1().widget()], 0);
    QCOMPARE(counter.paints[f.p.form3().widget()], 0);
    f.rt.dispatch([&] { f.p.form4().surface().Cls(); });
    // Waiting for form4's paint first gives a stray repaint of the other windows time to show up
    // in the two checks that follow.
    QTRY_VERIFY(counter.paints[f.p.form4().widget()] > 0);
    QCOMPARE(counter.paints[f.p.form1().widget()], 0);
    QCOMPARE(counter.paints[f.p.form3().widget()], 0);
}

// No sink is set, so MsgBox opens the real box and blocks. The checks therefore run from a zero
// timer inside the box's event loop, and the last of them clicks OK to let the call return.
void TestRuntime::realMessageBoxLook()
{
    Runtime rt(QStringLiteral("Cilindro in assonometria"));
    Form f(rt, QStringLiteral("F"), 3000, 3000, WindowState::Normal);
    f.Show();
    // Set as the last step before the click, so it also tells whether the checks inside the timer
    // ran to their end.
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Cilindro in assonometria"));
        QCOMPARE(box->text(), QStringLiteral("Impostare la risoluzione SCHERMO"));
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(box->buttons().size(), 1);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        QVERIFY(ok);
        // Some desktop styles put an icon on standard buttons, so this does not follow from the
        // box itself having none.
        QVERIFY(ok->icon().isNull());
        // The box belongs to the window passed to MsgBox, which keeps it above that window.
        QCOMPARE(box->parentWidget(), f.widget());
        // Room for the whole caption in a bold title-bar font, and the
        // title bar's buttons.
        QFont bold = QApplication::font();
        bold.setBold(true);
        QVERIFY(box->width() >= QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 80);
        // The line before works out the room on its own; this one holds the box to the program's
        // rule. Together they catch a rule made too small as well as a box that ignores it.
        QVERIFY(box->width() >= forms::messageBoxMinimumWidth(box->windowTitle()));
        checked = true;
        ok->click();
    });
    rt.MsgBox(QStringLiteral("Impostare la risoluzione SCHERMO"), &f);
    QVERIFY(checked); // the caller goes on only after OK
}

// Ends the program from within a click handler, the hardest moment for it, as the button's own
// window is closed while its click is still being handled. The results are checked without
// waiting: the windows must be hidden by the time the click returns.
void TestRuntime::endClosesEverythingAndStopsHandlers()
{
    Runtime rt(QStringLiteral("Prova"));
    Observed seen;
    seen.attach(rt);
    Form f(rt, QStringLiteral("F"), 3000, 3000, WindowState::Normal);
    Form g(rt, QStringLiteral("G"), 3000, 3000, WindowState::Normal);
    auto& button = f.addCommandButton({.name = QStringLiteral("Command1"),
                                       .caption = QStringLiteral("ESCI"),
                                       .place = {100, 100, 1000, 500},
                                       .tabIndex = 0});
    int clicks = 0;
    button.Click = [&] {
        ++clicks;
        rt.End();
    };
    f.Show();
    g.Show();
    // With G up, F's button is clicked from behind it, and End has to close a window in front as
    // well as the one it was called from.
    QTRY_VERIFY(g.widget()->isActiveWindow());
    // Calls the click slot by name. In the same thread this runs at once, without mouse events, so
    // it works whether or not the button can be seen.
    button.widget()->metaObject()->invokeMethod(button.widget(), "click");
    QCOMPARE(clicks, 1);
    QCOMPARE(seen.ends, 1);
    QVERIFY(!f.widget()->isVisible());
    QVERIFY(!g.widget()->isVisible());
    // Nothing runs after the end: no click, no activation, no message.
    button.widget()->metaObject()->invokeMethod(button.widget(), "click");
    // Hiding a button does not stop its click slot from emitting clicked, so a count still at 1
    // shows that the runtime holds the handler back.
    QCOMPARE(clicks, 1);
    rt.MsgBox(QStringLiteral("tardi"));
    QVERIFY(seen.messages.isEmpty());
    // Still one: neither the hidden windows nor the late calls report a second end.
    QCOMPARE(seen.ends, 1);
}

// Closing any one window, here the front one, is to end the whole program and take the other
// window along. close() delivers its event before it returns, so nothing has to be awaited.
void TestRuntime::closingAWindowEnds()
{
    Runtime rt(QStringLiteral("Prova"));
    Observed seen;
    seen.attach(rt);
    Form f(rt, QStringLiteral("F"), 3000, 3000, WindowState::Normal);
    Form g(rt, QStringLiteral("G"), 3000, 3000, WindowState::Maximized);
    f.Show();
    g.Show();
    g.widget()->close();
    QCOMPARE(seen.ends, 1);
    QVERIFY(rt.Ended());
    QVERIFY(!f.widget()->isVisible());
}

// topLevelWidgets() lists hidden windows too, so one built ahead of need fails this even if it was
// never shown. For the same reason no window of an earlier test may still be alive here.
void TestRuntime::startBuildsOnlyTheTitleWindow()
{
    Runtime rt(Program::kTitle);
    Program p(rt);
    p.start();
    QStringList windows;
    for (const QWidget* w : QApplication::topLevelWidgets())
        windows << w->windowTitle();
    QCOMPARE(windows, QStringList{QStringLiteral("Form1")});
}

// Walks the whole program by mouse, from the title window to the plot and back and to the end. The
// activation counts serve as milestones: the next click is sent once the window it is meant for
// has been activated.
void TestRuntime::windowFlow()
{
    ProgramFixture fixture;
    Program& p = fixture.p;
    // A second, const name for the fixture: the program is driven through p, and what the fixture
    // recorded is read through this.
    const ProgramFixture& seen = fixture;
    QTRY_VERIFY(p.form1().widget()->isActiveWindow());
    QCOMPARE(p.form1().Caption(), QStringLiteral("Form1"));
    QVERIFY(!p.form1().widget()->isMaximized());
    QCOMPARE(p.form1().widget()->size(), QSize(778, 571));
    QVERIFY(!p.form2().Shown());

    QCOMPARE(p.form1().Command1.Caption(), QStringLiteral("AVANTI"));
    QTest::mouseClick(p.form1().Command1.widget(), Qt::LeftButton);
    QTRY_COMPARE(p.form2().activations(), 1);
    QVERIFY(p.form2().widget()->isMaximized());
    QCOMPARE(p.form2().Caption(), QStringLiteral("Form2"));

    // Before the bar has moved the calibration refuses to go on.
    QTest::mouseClick(p.form2().Command1.widget(), Qt::LeftButton);
    // The whole list is compared, so this also says that no message came before. The fixture
    // records it during the click and no wait is needed.
    QCOMPARE(seen.messages, QStringList{QStringLiteral("Impostare la risoluzione SCHERMO")});
    QCOMPARE(seen.captions, QStringList{Program::kTitle});
    QVERIFY(!p.form3().Shown());

    // A value of 12 stands for a ratio of 0.51 + 0.02 * 12 = 0.75. Having moved the bar is what
    // makes the next click go through.
    p.form2().HScroll1.setValue(12);
    QTest::mouseClick(p.form2().Command1.widget(), Qt::LeftButton);
    QTRY_COMPARE(p.form3().activations(), 1);
    QVERIFY(p.form3().widget()->isMaximized());
    QCOMPARE(p.form3().Command2.Caption(), QStringLiteral("         AVANTI           (attendere)"));
    // 9 blanks, 6 letters, 11 blanks and 11 characters in brackets make 37. The blanks shape how
    // the caption wraps on the button, and the count catches an editor that squeezes them in both
    // places at once.
    QCOMPARE(p.form3().Command2.Caption().size(), 37);

    QTest::mouseClick(p.form3().Option1.widget(), Qt::LeftButton);
    QTest::mouseClick(p.form3().Command2.widget(), Qt::LeftButton);
    QTRY_COMPARE(p.form4().activations(), 1);
    QVERIFY(p.form4().widget()->isMaximized());
    QCOMPARE(p.form4().Command1.Caption(), QStringLiteral("RIPRENDI"));
    QCOMPARE(p.form4().Command2.Caption(), QStringLiteral("Cancella e riprendi"));

    QTest::mouseClick(p.form4().Command1.widget(), Qt::LeftButton);
    QTRY_COMPARE(p.form3().activations(), 2);
    // Option1 is not clicked again: the second plot opens without a fresh choice.
    QTest::mouseClick(p.form3().Command2.widget(), Qt::LeftButton);
    QTRY_COMPARE(p.form4().activations(), 2);
    // The value lives in form3 and survives the trips between the windows, standing at 2 after the
    // second plot.
    QCOMPARE(p.form3().Miocolor, std::int16_t(2));

    // Every window stays open behind the later ones.
    for (const Form* f :
         std::initializer_list<const Form*>{&p.form1(), &p.form2(), &p.form3(), &p.form4()})
        QVERIFY(f->widget()->isVisible());

    QTest::mouseClick(p.form4().Command3.widget(), Qt::LeftButton);
    QCOMPARE(seen.ends, 1);
    QVERIFY(!p.form1().widget()->isVisible());
}

// The button acts when Enter is released, and only if it saw the key go down. The first half uses
// the main Return key, the second the keypad's Enter, which Qt reports as a different key.
void TestRuntime::enterActsAsItComesUp()
{
    ProgramFixture fixture;
    Program& p = fixture.p;
    const ProgramFixture& seen = fixture;
    QWidget* avanti = p.form1().Command1.widget();
    QTest::keyPress(avanti, Qt::Key_Return);
    // The wait runs the event loop, so a window opened by the press alone would have time to
    // appear.
    QTest::qWait(50);
    QVERIFY(!p.form2().Shown());
    QTest::keyRelease(avanti, Qt::Key_Return);
    QTRY_COMPARE(p.form2().activations(), 1);

    // An Enter that went down elsewhere, say on a message box's OK, does
    // nothing as it comes up here; a whole one presses the button once.
    QWidget* ok = p.form2().Command1.widget();
    // Sent to the button without a press before it. Because the bar has not moved, each accepted
    // press leaves one message, so the message list counts the presses.
    QTest::keyRelease(ok, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(seen.messages, QStringList{});
    QTest::keyClick(ok, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(seen.messages, QStringList{QStringLiteral("Impostare la risoluzione SCHERMO")});
}

// Tests the button alone, without a runtime. The handler must run before a paint of the released
// button is delivered, and that paint must still follow.
void TestRuntime::clickActsBeforeTheButtonIsPaintedUp()
{
    QWidget window;
    window.resize(300, 100);
    auto* button = new forms::widgets::WrapButton(QStringLiteral("AVANTI"), &window);
    button->setGeometry(10, 10, 120, 40);
    window.show();
    // A window that is not exposed yet gets no paints, and the counts would then stay equal for
    // the wrong reason.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaintCount count;
    button->installEventFilter(&count);
    // Starts at -1, which no paint count can be, so a click that never came is not mistaken for
    // one at count 0.
    int clicks = 0, paintsAtClick = -1;
    QObject::connect(button, &QPushButton::clicked, [&] {
        ++clicks;
        paintsAtClick = count.paints;
    });
    // Sent straight, with no events handled in between.
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        // As in real Qt events, a move names no button of its own and says through the held
        // buttons what is down; a release names the left button but no longer lists it as held.
        const Qt::MouseButton which = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, button->mapToGlobal(at), which, held, Qt::NoModifier);
        // sendEvent handles the event before it returns and does not take ownership, so the event
        // can live on the stack.
        QApplication::sendEvent(button, &e);
    };

    const int before = count.paints;
    send(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton);
    QVERIFY(button->isDown());
    send(QEvent::MouseButtonRelease, {20, 20}, Qt::NoButton);
    QCOMPARE(clicks, 1);
    // Neither the press nor the release painted at once: the handler saw the count taken before
    // the press.
    QCOMPARE(paintsAtClick, before);
    QVERIFY(!button->isDown());
    QTRY_VERIFY(count.paints > before);

    // The press is over: the pointer passing over the button with the mouse
    // button held, as a drag from elsewhere would, does not press it again.
    send(QEvent::MouseMove, {20, 20}, Qt::LeftButton);
    QVERIFY(!button->isDown());

    // Released off the button, a press clicks nothing.
    send(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton);
    // The point (-5, -5) is above and to the left of the button, whose own area starts at (0, 0).
    send(QEvent::MouseButtonRelease, {-5, -5}, Qt::NoButton);
    QCOMPARE(clicks, 1);
    QVERIFY(!button->isDown());
    // The first press accounted for at least one paint, awaited above; this asks for at least one
    // more.
    QTRY_VERIFY(count.paints > before + 1);
}

// Compares pictures of one button focused, covered by a window of the program, and behind a
// foreign window. Two reference pictures are taken first, and the later states are held against
// them.
void TestRuntime::coveredWindowKeepsItsFocusedButton()
{
    ProgramFixture f;
    f.toParameters(3);
    QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
    f.avanti();
    QWidget* riprendi = f.p.form4().Command1.widget();
    QWidget* cancella = f.p.form4().Command2.widget();
    // grab() draws the widget into an image whether or not it is covered on the screen.
    auto look = [](QWidget* w) { return w->grab().toImage(); };
    // Many styles draw the focus frame only when the focus came by keyboard, hence the Tab reason.
    cancella->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(cancella->hasFocus());
    const QImage unfocused = look(riprendi);
    riprendi->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(riprendi->hasFocus());
    const QImage focused = look(riprendi);
    // If the style showed no difference, the comparisons below would prove nothing.
    QVERIFY(focused != unfocused);

    // Covered whole by the parameter window, it keeps the look it has when
    // its window is back in front, and coming back paints it no more.
    f.riprendi();
    QTRY_VERIFY(!riprendi->hasFocus());
    drainEvents();
    QCOMPARE(look(riprendi), focused);
    PaintCount count;
    // Goes on after the picture above, because the grab would have been counted as a paint.
    riprendi->installEventFilter(&count);
    f.avanti();
    QTRY_VERIFY(riprendi->hasFocus());
    drainEvents();
    // Has to stand before the next picture for the same reason.
    QCOMPARE(count.paints, 0);
    QCOMPARE(look(riprendi), focused);

    // Behind a window that is not the program's, it is seen: it shows that
    // it has lost the focus, and shows it again once it has it back.
    QWidget other;
    other.resize(100, 100);
    activateOther(other);
    QTRY_VERIFY(!riprendi->hasFocus());
    QTRY_VERIFY(count.paints > 0);
    QCOMPARE(look(riprendi), unfocused);
    // Taken after the picture, so that what is awaited below is a paint caused by the returning
    // focus.
    const int paints = count.paints;
    f.p.form4().widget()->activateWindow();
    QTRY_VERIFY(riprendi->hasFocus());
    QTRY_VERIFY(count.paints > paints);
    QCOMPARE(look(riprendi), focused);
}

// Checks the windows without starting the program or showing them. A screen reader has nothing
// else to announce a control by when it carries no text.
void TestRuntime::controlsHaveAccessibleNames()
{
    Runtime rt(Program::kTitle);
    Program p(rt);
    for (const Form* f :
         std::initializer_list<const Form*>{&p.form1(), &p.form2(), &p.form3(), &p.form4()}) {
        QVERIFY(!f->widget()->accessibleName().isEmpty());
        const auto children = f->widget()->findChildren<QWidget*>();
        int named = 0;
        for (const QWidget* w : children) {
            // The search goes through all levels, so it also meets widgets that Qt creates inside
            // its own controls. Those have no object name or one starting with qt_, and are left
            // out.
            if (w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"))
                continue;
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            ++named;
        }
        // Without a lower bound, a window whose controls had all lost their object names would be
        // skipped through and pass.
        QVERIFY(named >= 2);
    }
}

void TestRuntime::titleWindow()
{
    ProgramFixture fixture;
    Program& p = fixture.p;
    QTRY_VERIFY(p.form1().widget()->isActiveWindow());
    QCOMPARE(p.form1().OLE1.widget()->geometry(), QRect(46, 62, 689, 369));
    QCOMPARE(p.form1().Command1.widget()->geometry(), QRect(296, 488, 193, 57));
    // focusWidget() names the control that holds the focus within the window, so the answer does
    // not depend on the window being active.
    QCOMPARE(p.form1().widget()->focusWidget(), p.form1().Command1.widget());
    QVERIFY(!p.form1().OLE1.document().paragraphs.empty());

    // AVANTI twice, the second time after bringing the title window forward:
    // one calibration window, brought to the front and activated again.
    QTest::mouseClick(p.form1().Command1.widget(), Qt::LeftButton);
    QTRY_COMPARE(p.form2().activations(), 1);
    // The bar is moved to 9, a ratio of 0.51 + 0.02 * 9 = 0.69, so that the reset by the second
    // activation can be seen.
    p.form2().HScroll1.setValue(9);
    p.form1().Show();
    QTRY_VERIFY(p.form1().widget()->isActiveWindow());
    QTest::mouseClick(p.form1().Command1.widget(), Qt::LeftButton);
    QTRY_COMPARE(p.form2().activations(), 2);
    // Back at 0.51, the ratio for a bar value of 0.
    QCOMPARE(p.form2().Incr.number(), 0.51);
    int calibrationWindows = 0;
    for (const QWidget* w : QApplication::topLevelWidgets())
        calibrationWindows += w->isVisible() && w->windowTitle() == u"Form2";
    QCOMPARE(calibrationWindows, 1);
    QTRY_VERIFY(p.form2().widget()->isActiveWindow());
}

// A field's context menu and the message box's button come from Qt: they
// follow the user's language once Qt's translation is installed.
void TestRuntime::qtTextsInTheUsersLanguage()
{
    // Builds the field and its menu afresh at each call, since the texts are translated when the
    // menu is made. The caller owns the menu, hence the unique_ptr.
    auto menuTexts = [] {
        QLineEdit field;
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        // The ampersand marks the shortcut letter and may stand inside a word, where it would
        // break the search.
        for (QAction* a : menu->actions())
            texts << a->text().remove(u'&');
        return texts.join(u'|');
    };
    QVERIFY(menuTexts().contains(u"Paste"));
    {
        const std::unique_ptr<QTranslator> italian =
            forms::installQtTranslation(QLocale(QLocale::Italian, QLocale::Italy));
        QVERIFY2(italian, "Qt's Italian translation (qt6-translations-l10n) is not installed");
        QVERIFY2(menuTexts().contains(u"Incolla"), qPrintable(menuTexts()));
    }
    QVERIFY(menuTexts().contains(u"Paste")); // gone with its owner
    // The C locale has no translation to install, so the result is null.
    QVERIFY(!forms::installQtTranslation(QLocale::c()));
}

// Languages written from right to left, for which Qt would mirror the layout once its translation
// is loaded.
void TestRuntime::leftToRightInEveryLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("Arabic") << "ar_EG";
    QTest::newRow("Hebrew") << "he_IL";
    QTest::newRow("Persian") << "fa_IR";
}

// The translator must live to the end of the test: its texts go with it.
void TestRuntime::leftToRightInEveryLanguage()
{
    QFETCH(QString, locale);
    const std::unique_ptr<QTranslator> texts = forms::installQtTranslation(QLocale(locale));
    QVERIFY2(texts, "Qt's translations (qt6-translations-l10n) are not installed");
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    ProgramFixture f;
    f.toCalibration();
    QWidget* bar = f.p.form2().HScroll1.widget();
    QVERIFY(!bar->isRightToLeft());
    QTest::keyClick(bar, Qt::Key_Right); // toward a larger ratio
    // One key press moves the bar from 0 to 2: 0.51 + 0.02 * 2 = 0.55. A mirrored bar would take
    // the right arrow as a step down.
    QCOMPARE(f.p.form2().Incr.number(), 0.55);
    f.p.form2().Command1.Click();
    QTRY_COMPARE(f.p.form3().activations(), 1);
    QVERIFY(f.messages.isEmpty());
    // A real message box is laid out as designed too.
    f.rt.setMessageSink({});
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QVERIFY(!box->isRightToLeft());
        checked = true;
        box->button(QMessageBox::Ok)->click();
    });
    f.rt.MsgBox(QStringLiteral("Impostare la risoluzione SCHERMO"), &f.p.form2());
    QVERIFY(checked);
}

// What Qt 6.4 reports on the way to its fatal message, without and with the
// Wayland plugin.
static const char* const kWaylandAbsentXRefused =
    "Could not find the Qt platform plugin \"wayland\" in \"\"\n"
    "could not connect to display %1\n"
    "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.\n"
    "This application failed to start because no Qt platform plugin could be initialized.";
// Unlike the text above it has no place for a display name, so its row passes it on unchanged.
static const char* const kWaylandRefusedXRefused =
    "Failed to create wl_display (No such file or directory)\n"
    "Could not load the Qt platform plugin \"wayland\" in \"\" even though it was found.\n"
    "could not connect to display \n"
    "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.\n"
    "This application failed to start because no Qt platform plugin could be initialized.";

// Each row gives the three environment values, what Qt reported, and the sentence expected after
// the program's name. An empty environment value means that the variable is unset.
void TestRuntime::noDisplayMessage_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("message");
    const auto row = [](const char* name, const char* platform, const char* display,
                        const char* wayland, const QString& reported, const char* message) {
        // The order and types must follow the columns added above.
        QTest::newRow(name) << platform << display << wayland << reported << message;
    };
    const QString absentRefused = QString::fromLatin1(kWaylandAbsentXRefused);
    const auto notFound = [](const char* plugin) {
        return QStringLiteral("Could not find the Qt platform plugin \"%1\" in \"\"\n"
                              "This application failed to start.")
            .arg(QLatin1String(plugin));
    };
    row("no display", "", "", "", "",
        "no display to show the windows on (DISPLAY and WAYLAND_DISPLAY are unset).");
    // A display is set here, but the plugin asked for by name is missing, and that is the cause to
    // be told.
    row("named plugin absent", "nosuch", ":5", "", notFound("nosuch"),
        "the window-system plugin \"nosuch\" is not installed.");
    row("named Wayland absent", "wayland", "", "nowhere", notFound("wayland"),
        "the window-system plugin \"wayland\" is not installed.");
    // Qt tries Wayland in a Wayland session even without WAYLAND_DISPLAY.
    row("unasked Wayland absent, X refused", "", ":99", "", absentRefused.arg(u":99"),
        "cannot open the X display \":99\".");
    // The same kind of report as in the row above, but now WAYLAND_DISPLAY is set, so the missing
    // plugin is named as well.
    row("Wayland display, its plugin absent, no X", "", "", "nowhere", absentRefused.arg(u""),
        "cannot open an X display (DISPLAY is unset); the window-system plugin \"wayland\" is "
        "not installed.");
    row("Wayland and X refused", "", "", "nowhere", QString::fromLatin1(kWaylandRefusedXRefused),
        "cannot open the Wayland display \"nowhere\", nor an X display (DISPLAY is unset).");
}

// The message depends on the environment, which belongs to the whole process, so the test saves
// it, sets the row's values, asks for the message and puts everything back.
void TestRuntime::noDisplayMessage()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(QString, reported);
    QFETCH(QString, message);
    const QList<QByteArray> names{"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
                                  "XDG_RUNTIME_DIR"};
    // An empty optional means the variable was unset, which is not the same as set to an empty
    // text.
    std::map<QByteArray, std::optional<QByteArray>> kept;
    for (const QByteArray& name : names)
        kept[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    // In the order of the names above, since the two lists are walked by one index. The last value
    // is the same for each row, so the outcome does not depend on the session running the test.
    const QStringList values{platform, display, wayland, QStringLiteral("/run/user/1000")};
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (values[i].isEmpty())
            qunsetenv(names[i]);
        else
            qputenv(names[i], values[i].toLocal8Bit());
    }
    const QString said = forms::noDisplayMessage(QStringLiteral("cilindro"), reported);
    for (const auto& [name, value] : kept) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // Compared after the environment is restored: a failing QCOMPARE returns at once and would
    // leave the changed variables to later tests.
    QCOMPARE(said, QStringLiteral("cilindro: ") + message);
}

QTEST_MAIN(TestRuntime)
#include "tst_runtime.moc"
