// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is handed, read through Qt's accessibility interfaces
// as its bridge reads them.
#include "Field.h"
#include "Figure.h"
#include "NumberText.h"
#include "Palette.h"
#include "ProgramFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <thread>

namespace {

// Ends the test at once, saying which question it was, when a question is
// not answered in time: a screen reader's question that never returns
// freezes the program.
class Watchdog {
public:
    // The thread starts here and loops under the lock until stop_ is set: with nothing armed it
    // sleeps untimed, and with a question armed it sleeps to the deadline. The lock is free while
    // it sleeps, so arm and disarm can get in.
    Watchdog()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              while (!stop_) {
                  if (!armed_) {
                      wake_.wait(lock);
                  } else if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout &&
                             armed_ && std::chrono::steady_clock::now() >= deadline_) {
                      // Reached only when the deadline of the question now armed has passed: a
                      // timeout alone may belong to one disarmed or armed anew meanwhile. The
                      // thread that asked is still stuck in the question, so the process is ended
                      // from here.
                      std::fprintf(stderr, "FAIL: no answer within 5 s: %s\n", what_.c_str());
                      std::abort();
                  }
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            // The flag changes under the mutex and the lock is released before the join; held any
            // longer, it would keep the thread from waking to see the flag, and the join would not
            // return.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    // Sets the question and a deadline 5 seconds ahead, then wakes the thread, which may be in its
    // untimed wait and would not otherwise notice the deadline.
    void arm(const QString& what)
    {
        {
            std::lock_guard lock(mutex_);
            armed_ = true;
            what_ = what.toStdString();
            deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        }
        wake_.notify_one();
    }
    // No wake is needed: a thread still waiting for the old deadline finds armed_ false when it
    // comes, or the next question's later deadline, and waits again.
    void disarm()
    {
        std::lock_guard lock(mutex_);
        armed_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false, armed_ = false;
    std::string what_;
    std::chrono::steady_clock::time_point deadline_;
    // Declared last because members are initialised in order of declaration: the thread uses the
    // mutex, the condition and the flags as soon as it starts.
    std::thread thread_;
};

// A widget without an interface ends the run by name instead of handing back null, so callers use
// the result unchecked.
QAccessibleInterface* accessible(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (!a)
        qFatal("no accessible interface for %s", qPrintable(w->objectName()));
    return a;
}

QString description(const forms::Form& f)
{
    return accessible(f.widget())->text(QAccessible::Description);
}

// The window's drawing, as its own object among the window's children.
QAccessibleInterface* drawingOf(const forms::Form& f)
{
    // Looks through the direct children for the graphic role and insists on exactly one: a second
    // would leave it open which one the tests read, and none would leave them nothing to read.
    QAccessibleInterface* window = accessible(f.widget());
    QAccessibleInterface* found = nullptr;
    for (int i = 0; i < window->childCount(); ++i)
        if (QAccessibleInterface* c = window->child(i); c && c->role() == QAccessible::Graphic) {
            if (found)
                qFatal("two drawings in %s", qPrintable(f.Caption()));
            found = c;
        }
    if (!found)
        qFatal("no drawing in %s", qPrintable(f.Caption()));
    return found;
}

QString drawingDescription(const forms::Form& f)
{
    return drawingOf(f)->text(QAccessible::Description);
}

} // namespace

// Each test builds a ProgramFixture of its own, so the windows start afresh for each test and data
// row. A slot ending in _data fills the table for the slot of the same name, which Qt Test then
// runs once for each row.
class TestAccessible : public QObject {
    Q_OBJECT
private slots:
    void calibrationBarSpeaksTheRatio();
    void fieldsNamedByTheirLabels_data();
    void fieldsNamedByTheirLabels();
    void documentsReadAsText_data();
    void documentsReadAsText();
    void documentCaretMoves_data();
    void documentCaretMoves();
    void documentTellsTheFormulaAtTheCaret();
    void documentRunsHaveTheirLooks_data();
    void documentRunsHaveTheirLooks();
    void textQuestionsAlwaysEnd_data();
    void textQuestionsAlwaysEnd();
    void documentsTellWhereEachCharacterIs_data();
    void documentsTellWhereEachCharacterIs();
    void editsOnlyInsideTheText_data();
    void editsOnlyInsideTheText();
    void fieldHoldsABoundedText();
    void refusedValueIsTold();
    void fieldsLabelledByTheirLabels();
    void calibrationInstructionLabelsTheBar();
    void windowsSayWhatTheyAreFor();
    void parabolaTellsTheFieldsChanged();
    void plotDescribesEveryFigure();
    void everyFigureHasItsButtonAndWord();
    void plotDrawingIsAnImageOffTheTabOrder();
    void plotTellsWhatIsSeen_data();
    void plotTellsWhatIsSeen();
    void plotDescriptionStaysShort();
    void noPunctuationIsSpoken();
};

// The bar counts steps while its spoken value tells the ratio, 0.51 + 0.02 * step: step 2 speaks
// 0.55 and step 10 stands for 0.71. The key press is checked in the text box, the value set by a
// reader in the bar and in Incr.
void TestAccessible::calibrationBarSpeaksTheRatio()
{
    ProgramFixture f;
    f.toCalibration();
    QWidget* bar = f.p.form2().HScroll1.widget();
    QAccessibleInterface* a = accessible(bar);
    QCOMPARE(a->role(), QAccessible::ScrollBar);
    QCOMPARE(a->text(QAccessible::Name),
             QStringLiteral("Rapporto tra altezza e larghezza dello schermo"));
    QVERIFY(a->text(QAccessible::Description).contains(u"circonferenza"));
    QAccessibleValueInterface* v = a->valueInterface();
    QVERIFY(v);
    // In steps of 0,02 from 0,51, what the window shows at first: the range
    // stays put and a reader's share of it is the bar's.
    QCOMPARE(v->currentValue().toDouble(), 0.0);
    QCOMPARE(v->minimumValue().toDouble(), 0.0);
    QCOMPARE(v->maximumValue().toDouble(), 30.0);
    QCOMPARE(v->minimumStepSize().toDouble(), 1.0);
    QVERIFY2(a->text(QAccessible::Value)
                 .startsWith(forms::numberToText(0.51) + QStringLiteral(", figura ")),
             qPrintable(a->text(QAccessible::Value)));
    // One press of Right goes two steps, from 0 to 2, and the range told must not shift with it.
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(v->currentValue().toDouble(), 2.0);
    QVERIFY(a->text(QAccessible::Value)
                .startsWith(forms::numberToText(0.55) + QStringLiteral(", figura ")));
    QCOMPARE(f.p.form2().Text1.Text(), forms::numberToText(0.55));
    QCOMPARE(v->minimumValue().toDouble(), 0.0);
    QCOMPARE(v->maximumValue().toDouble(), 30.0);
    // A screen reader that sets the value moves the bar to the nearest step,
    // and the window follows as if the user had moved it.
    v->setCurrentValue(10.4);
    QCOMPARE(f.p.form2().HScroll1.Value(), 10);
    QCOMPARE(f.p.form2().Incr.number(), 0.71);
    QCOMPARE(v->currentValue().toDouble(), 10.0);
    // A value out of range is held to the end, 70 to 30, and a NaN, which no step is nearest to,
    // leaves the bar where it was.
    v->setCurrentValue(70.0);
    QCOMPARE(f.p.form2().HScroll1.Value(), 30);
    v->setCurrentValue(qQNaN());
    QCOMPARE(f.p.form2().HScroll1.Value(), 30);
}

// The accepts column is a word the field's description must contain, the kind of value it takes: a
// number for the three parameters, degrees for the two angles.
void TestAccessible::fieldsNamedByTheirLabels_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accepts");
    QTest::newRow("Text1") << "Text1"
                           << "Parametro q, asse x"
                           << "numero";
    QTest::newRow("Text2") << "Text2"
                           << "Parametro m, asse y"
                           << "numero";
    QTest::newRow("Text3") << "Text3"
                           << "Parametro p, asse z"
                           << "numero";
    QTest::newRow("Text6") << "Text6"
                           << "Angolo alfa, longitudine dell'osservatore"
                           << "gradi";
    QTest::newRow("Text7") << "Text7"
                           << "Angolo beta, latitudine dell'osservatore"
                           << "gradi";
}

void TestAccessible::fieldsNamedByTheirLabels()
{
    QFETCH(QString, field);
    QFETCH(QString, name);
    QFETCH(QString, accepts);
    ProgramFixture f;
    f.toParameters(3);
    auto* w = f.p.form3().widget()->findChild<QWidget*>(field);
    QVERIFY(w);
    QAccessibleInterface* a = accessible(w);
    QCOMPARE(a->role(), QAccessible::EditableText);
    QCOMPARE(a->text(QAccessible::Name), name);
    QVERIFY(a->text(QAccessible::Description).contains(accepts));
    // The object name the window knows it by is unchanged.
    QCOMPARE(w->objectName(), field);
    // This field's label depends on the figure: the third option puts the parabola's label in
    // place, the first brings q's back, and the same interface must tell the change without being
    // asked for again.
    if (field == u"Text1") { // the parabola's label takes the place of q's
        QTest::mouseClick(f.p.form3().Option3.widget(), Qt::LeftButton);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Parametro della parabola"));
        QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
        QCOMPARE(a->text(QAccessible::Name), name);
    }
}

// The window column is the number of the form that holds the document, 1 or 3. The help is on the
// parameter window, so its row makes the test walk there first.
void TestAccessible::documentsReadAsText_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<bool>("focusable");
    QTest::newRow("title") << 1 << "CILINDRO IN ASSONOMETRIA:" << true;
    QTest::newRow("help") << 3
                          << "I valori PROSPETTICI ASSONOMETRICI sono quelli che danno movimento "
                             "alla figura:sono fissi e normalmente non si variano."
                          << true;
}

// First the document is read whole through the text interface, then it is walked with the
// keyboard, and the caret the interface reports is compared with offsets worked out from the text
// it gave.
void TestAccessible::documentsReadAsText()
{
    QFETCH(int, window);
    QFETCH(QString, firstLine);
    QFETCH(bool, focusable);
    ProgramFixture f;
    if (window == 3)
        f.toParameters(3);
    QWidget* view = (window == 1 ? f.p.form1().OLE1 : f.p.form3().OLE1).widget();
    QAccessibleInterface* a = accessible(view);
    QCOMPARE(a->role(), QAccessible::EditableText);
    QVERIFY(a->state().readOnly);
    QVERIFY(a->state().multiLine);
    QCOMPARE(a->state().focusable, focusable);
    QAccessibleTextInterface* t = a->textInterface();
    QVERIFY(t);
    const QString all = t->text(0, t->characterCount());
    QVERIFY(all.count(u'\n') >= 4);
    int start = -1, end = -1;
    QCOMPARE(t->textAtOffset(0, QAccessible::LineBoundary, &start, &end).trimmed(), firstLine);
    QCOMPARE(start, 0);
    if (!focusable)
        return;
    // Down reads on a line at a time, Up goes back.
    view->setFocus();
    QCOMPARE(t->cursorPosition(), 0);
    QTest::keyClick(view, Qt::Key_Down);
    // The second line starts one past the first break. Down, then Down and Up, must both come to
    // rest on it.
    const int second = int(all.indexOf(u'\n')) + 1;
    QCOMPARE(t->cursorPosition(), second);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(t->cursorPosition(), second);
    // From the second line one Up reaches offset 0 and the other has nowhere to go, so the caret
    // must stay. Ctrl+End and Down make the same check at the last offset.
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(t->cursorPosition(), 0);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(t->cursorPosition(), t->characterCount());
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(t->cursorPosition(), t->characterCount());
}

void TestAccessible::documentCaretMoves_data()
{
    // From the first character of `from` (an empty one: the end) after
    // `skip` more characters, the key moves the caret to the first of
    // `to`, `by` characters on.
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("skip");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("control");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("by");
    QTest::newRow("right at the start")
        << "CILINDRO" << 0 << int(Qt::Key_Right) << false << "CILINDRO" << 1;
    QTest::newRow("left at the start")
        << "CILINDRO" << 0 << int(Qt::Key_Left) << false << "CILINDRO" << 0;
    QTest::newRow("ctrl+left at the start")
        << "CILINDRO" << 0 << int(Qt::Key_Left) << true << "CILINDRO" << 0;
    // Ctrl with Right stops at the end of a word and not at the start of the next: from 0 or from
    // 3 it comes to 8, the length of CILINDRO. Ctrl with Left goes to a word's start.
    QTest::newRow("ctrl+right to the word's end")
        << "CILINDRO" << 0 << int(Qt::Key_Right) << true << "CILINDRO" << 8;
    QTest::newRow("ctrl+right from inside a word")
        << "CILINDRO" << 3 << int(Qt::Key_Right) << true << "CILINDRO" << 8;
    QTest::newRow("ctrl+left back to the word's start")
        << "ASSONOMETRIA" << 4 << int(Qt::Key_Left) << true << "ASSONOMETRIA" << 0;
    // A paragraph's break is a character with a caret place on either side. Twelve on from the
    // first A of ASSONOMETRIA is the place before the colon, so one Right lands on the break
    // itself.
    QTest::newRow("right onto the paragraph's break")
        << "ASSONOMETRIA:" << 12 << int(Qt::Key_Right) << false << "\n(segue" << 0;
    QTest::newRow("right over the break")
        << "\n(segue" << 0 << int(Qt::Key_Right) << false << "(segue" << 0;
    QTest::newRow("left back over the break")
        << "(segue" << 0 << int(Qt::Key_Left) << false << "\n(segue" << 0;
    // Word moves pass over the colon, the break and the bracket in one go, from after ASSONOMETRIA
    // to the end of segue, 5 on from its s; the next row goes the other way, start to start.
    QTest::newRow("ctrl+right across the break")
        << "ASSONOMETRIA:" << 12 << int(Qt::Key_Right) << true << "segue" << 5;
    QTest::newRow("ctrl+left across the break")
        << "segue" << 0 << int(Qt::Key_Left) << true << "ASSONOMETRIA" << 0;
    QTest::newRow("in a formula, onto its index")
        << "α₁" << 0 << int(Qt::Key_Right) << false << "₁" << 0;
    // Within a formula the same rule holds for its symbols. From before cos the caret goes 3 on,
    // to the word's end; in the next row it passes the relation sign and the blank and stops after
    // x, also 3 on.
    QTest::newRow("in a formula, to the word's end")
        << "cos α₁" << 0 << int(Qt::Key_Right) << true << "cos α₁" << 3;
    QTest::newRow("in a formula, over the relation")
        << "= x = OA" << 0 << int(Qt::Key_Right) << true << "= x = OA" << 3;
    // Five on is just after the mu. The move passes the blank and the bar over the segment and
    // stops between CA and its square.
    QTest::newRow("in a formula, over the bar")
        << "sen μ ¯CA" << 5 << int(Qt::Key_Right) << true << "CA²" << 2;
    QTest::newRow("right at the end") << "" << 0 << int(Qt::Key_Right) << false << "" << 0;
    QTest::newRow("ctrl+right at the end") << "" << 0 << int(Qt::Key_Right) << true << "" << 0;
    QTest::newRow("ctrl+right after the last word")
        << "nero." << 4 << int(Qt::Key_Right) << true << "" << 0;
    QTest::newRow("left at the end") << "" << 0 << int(Qt::Key_Left) << false << "." << 0;
}

void TestAccessible::documentCaretMoves()
{
    QFETCH(QString, from);
    QFETCH(int, skip);
    QFETCH(int, key);
    QFETCH(bool, control);
    QFETCH(QString, to);
    QFETCH(int, by);
    ProgramFixture f;
    QWidget* view = f.p.form1().OLE1.widget();
    QAccessibleTextInterface* t = accessible(view)->textInterface();
    const QString all = t->text(0, -1);
    // Turns a row's text into an offset: an empty one is the end, a lone full stop is the last in
    // the document, and anything else is its first occurrence, so a row must name text that first
    // occurs where it means.
    auto place = [&](const QString& s) {
        return s.isEmpty() ? int(all.size()) : int(s == u"." ? all.lastIndexOf(s) : all.indexOf(s));
    };
    QVERIFY(place(from) >= 0 && place(to) >= 0);
    view->setFocus();
    t->setCursorPosition(place(from) + skip);
    QTest::keyClick(view, Qt::Key(key), control ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(t->cursorPosition(), place(to) + by);
}

// The formula the caret is in is read in words as the document's
// description; elsewhere there is none.
void TestAccessible::documentTellsTheFormulaAtTheCaret()
{
    ProgramFixture f;
    QWidget* view = f.p.form1().OLE1.widget();
    QAccessibleInterface* a = accessible(view);
    QAccessibleTextInterface* t = a->textInterface();
    const QString all = t->text(0, -1);
    view->setFocus();
    QCOMPARE(a->text(QAccessible::Description), QString());
    // Two lines down from the heading is the first formula, which opens with the brace; the text
    // at the caret is checked before its reading.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(all.mid(t->cursorPosition(), 4), QStringLiteral("{ OX"));
    QCOMPARE(a->text(QAccessible::Description),
             QStringLiteral("Formula 1 di 6. sistema di tre equazioni, O X coseno alfa 1 uguale x "
                            "uguale O A coseno beta, O X coseno alfa 2 uguale y uguale O A seno "
                            "beta, O X coseno alfa 3 uguale z uguale p seno mu."));
    // To its last character, still the same; the next one's reading after.
    t->setCursorPosition(int(all.indexOf(u'¯')) - 2);
    // The first bar opens the second formula. Two before it is the last character of the first
    // one, so one Right reaches the blank, where no formula is told, and another the bar.
    QVERIFY(a->text(QAccessible::Description).startsWith(u"Formula 1 di 6."));
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(a->text(QAccessible::Description), QString()); // the blank between them
    QTest::keyClick(view, Qt::Key_Right);
    QVERIFY(a->text(QAccessible::Description).startsWith(u"Formula 2 di 6. segmento C A"));
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(a->text(QAccessible::Description), QString());
    // The help has no formula: its own description stays.
    f.toParameters(3);
    QAccessibleInterface* help = accessible(f.p.form3().OLE1.widget());
    const QString own = help->text(QAccessible::Description);
    QVERIFY(!own.isEmpty());
    // Moving the caret must not wipe the help's description, unlike the title's, which is empty
    // outside a formula.
    help->textInterface()->setCursorPosition(40);
    QCOMPARE(help->text(QAccessible::Description), own);
}

// The what column finds an offset inside the run, run is the text the run must cover, and
// attributes is the full string the interface must give there, in that order of properties.
void TestAccessible::documentRunsHaveTheirLooks_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("attributes");
    const QString courier = QStringLiteral("font-family:Courier New;");
    QTest::newRow("title heading")
        << 1 << "ASSONOMETRIA"
        << "CILINDRO IN ASSONOMETRIA:\n"
        << courier + "font-size:18pt;font-weight:400;font-style:normal;color:rgb(0,0,0);";
    QTest::newRow("title text")
        << 1 << "capitolo"
        << "(segue il capitolo: LE CONICHE IN ASSONOMETRIA)\n"
        << courier + "font-size:9pt;font-weight:400;font-style:normal;color:rgb(0,0,0);";
    QTest::newRow("a formula's variable")
        << 1 << "OX"
        << "OX"
        << "font-family:Times New Roman;font-size:12pt;font-weight:400;font-style:italic;"
           "color:rgb(0,0,0);";
    QTest::newRow("help in red")
        << 3 << "COSTANTI"
        << "VALORI DELLE COSTANTI"
        << courier + "font-size:12pt;font-weight:400;font-style:normal;color:rgb(255,0,0);";
    QTest::newRow("help after the red")
        << 3 << "30-15-10"
        << " 30-15-10.Per 30-15-0 dà le figure base.\nIL"
        << courier + "font-size:12pt;font-weight:400;font-style:normal;"
                     "color:rgb(0,0,0);";
}

// Attributes come with the range they hold for, so a wrong split of the text shows up as well as a
// wrong look.
void TestAccessible::documentRunsHaveTheirLooks()
{
    QFETCH(int, window);
    QFETCH(QString, what);
    QFETCH(QString, run);
    QFETCH(QString, attributes);
    ProgramFixture f;
    if (window == 3)
        f.toParameters(3);
    QWidget* view = (window == 1 ? f.p.form1().OLE1 : f.p.form3().OLE1).widget();
    QAccessibleTextInterface* t = accessible(view)->textInterface();
    const QString all = t->text(0, -1);
    const int at = int(all.indexOf(what));
    QVERIFY(at >= 0);
    int start = -1, end = -1;
    QCOMPARE(t->attributes(at, &start, &end), attributes);
    // Compared first up to the run's own first line break. The row that ends in IL goes on past
    // what it quotes, so the whole comparison below is left out for it.
    QVERIFY2(all.mid(start, end - start).startsWith(run.section(u'\n', 0, 0)),
             qPrintable(all.mid(start, end - start)));
    if (!run.contains(u"\nIL"))
        QCOMPARE(all.mid(start, end - start), run);
    // Every offset's run holds it, and the runs meet end to start.
    int offset = 0;
    // Jumping to end each time needs end above offset, which the check gives; a run that was empty
    // or lay elsewhere would fail there and not loop for ever.
    while (offset < all.size()) {
        t->attributes(offset, &start, &end);
        QVERIFY(start <= offset && offset < end);
        offset = end;
    }
    // One past the last character is a permitted question with nothing to tell: no attributes, and
    // a run that starts at the end of the text.
    QCOMPARE(t->attributes(int(all.size()), &start, &end), QString());
    QCOMPARE(start, int(all.size()));
}

// The words column lists pieces that joined give the text back, blanks included: the row with
// blanks round 12 has three. An empty list for a text that is not empty marks its words as
// unknown.
void TestAccessible::textQuestionsAlwaysEnd_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // The text's words and runs of blanks, in order; none for a text whose
    // words depend on the machine (Thai is split by libthai's dictionary
    // where it is installed, and not at all where it is not).
    QTest::addColumn<QStringList>("words");
    QTest::newRow("Text1 as it starts") << 3 << "Text1"
                                        << "30" << QStringList{"30"};
    QTest::newRow("Text2 as it starts") << 3 << "Text2"
                                        << "15" << QStringList{"15"};
    QTest::newRow("Text3 as it starts") << 3 << "Text3"
                                        << "10" << QStringList{"10"};
    QTest::newRow("Text6 as it starts") << 3 << "Text6"
                                        << "45" << QStringList{"45"};
    QTest::newRow("Text7 as it starts") << 3 << "Text7"
                                        << "45" << QStringList{"45"};
    QTest::newRow("calibration ratio") << 2 << "Text1"
                                       << "0.51" << QStringList{"0.51"};
    QTest::newRow("empty") << 3 << "Text1"
                           << "" << QStringList{};
    QTest::newRow("blanks round") << 3 << "Text2"
                                  << "  12  " << QStringList{"  ", "12", "  "};
    QTest::newRow("sign") << 3 << "Text3"
                          << "-5" << QStringList{"-", "5"};
    QTest::newRow("exponent") << 3 << "Text6"
                              << "1E2" << QStringList{"1E2"};
    QTest::newRow("two words") << 3 << "Text7"
                               << "abc def" << QStringList{"abc", " ", "def"};
    QTest::newRow("empty ratio") << 2 << "Text1"
                                 << "" << QStringList{};
    // One character outside the basic plane, stored as two surrogates, and one Thai letter: three
    // code units in all, where a split after the first would cut a character in half.
    QTest::newRow("astral before Thai")
        << 3 << "Text7" << QStringLiteral("\U0001F600\u0E01") << QStringList{};
}

// Asks for the piece before, at and after each offset of the text, for six kinds of boundary, and
// compares text and range with pieces worked out here. The watchdog turns a question that does not
// return into a failure with a name.
void TestAccessible::textQuestionsAlwaysEnd()
{
    QFETCH(int, window);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    ProgramFixture f;
    f.toParameters(3);
    forms::Form& form = window == 2 ? static_cast<forms::Form&>(f.p.form2()) : f.p.form3();
    auto* edit = form.widget()->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    edit->setText(text);
    QAccessibleTextInterface* t = accessible(edit)->textInterface();
    QVERIFY(t);
    QCOMPARE(t->characterCount(), text.size());

    struct Segment {
        int start, end;
    };
    // What a reader must get for each kind: the pieces of the text, and
    // whether the end of the text belongs to the last piece (lines do).
    const int length = int(text.size());
    // Lays the parts end to end from offset 0. For abc, a blank and def the segments are 0 to 3, 3
    // to 4 and 4 to 7, each end being one past its last character.
    auto pieces = [&](const QStringList& parts) {
        std::vector<Segment> out;
        int at = 0;
        for (const QString& part : parts) {
            out.push_back({at, at + int(part.size())});
            at += int(part.size());
        }
        return out;
    };
    QStringList characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is kept as one character, and adding pair to i steps over its second
        // half. The Thai row gives two characters, of 2 units and 1.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        characters << text.mid(i, pair ? 2 : 1);
        i += pair;
    }
    const QStringList whole = text.isEmpty() ? QStringList{} : QStringList{text};
    struct Kind {
        QAccessible::TextBoundaryType boundary;
        const char* name;
        std::vector<Segment> segments;
        // Decides what the offset after the last character belongs to: the last piece for
        // paragraphs, lines and the whole text, no piece for characters, words and sentences.
        bool endInLast;
        // False leaves the expected range unchecked, for words that vary with the machine; the
        // other checks on the answer still apply.
        bool known = true;
    };
    const std::vector<Kind> kinds{
        {QAccessible::CharBoundary, "character", pieces(characters), false},
        {QAccessible::WordBoundary, "word", pieces(words), false,
         !words.isEmpty() || text.isEmpty()},
        {QAccessible::SentenceBoundary, "sentence", pieces(whole), false},
        {QAccessible::ParagraphBoundary, "paragraph", pieces(whole), true},
        {QAccessible::LineBoundary, "line", pieces(whole), true},
        {QAccessible::NoBoundary, "whole text", pieces(whole), true},
    };
    auto splitsAPair = [&](int at) {
        return at > 0 && at < length && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate();
    };
    Watchdog watchdog;
    for (const Kind& kind : kinds) {
        const auto n = int(kind.segments.size());
        for (int offset = 0; offset <= length; ++offset) {
            // The piece the offset is in; n past the last, at the end.
            int at = 0;
            // Stops at the first piece whose end lies beyond the offset. In abc def offset 3 gives
            // piece 1, the blank, and offset 7 gives 3, which is n and means past the last.
            while (at < n && offset >= kind.segments[std::size_t(at)].end)
                ++at;
            if (at == n && kind.endInLast && n > 0)
                at = n - 1;
            for (int side = -1; side <= 1; ++side) {
                // Before the first piece an empty range at 0 is expected, and after the last an
                // empty one at the end. In abc def at offset 0, the word before is 0 to 0 and the
                // one after is 3 to 4.
                const int want = at + side;
                const Segment expected = want < 0    ? Segment{0, 0}
                                         : want >= n ? Segment{length, length}
                                                     : kind.segments[std::size_t(want)];
                const QString what = QStringLiteral("%1 %2 offset %3 of \"%4\" in %5")
                                         .arg(side < 0   ? "before"
                                              : side > 0 ? "after"
                                                         : "at",
                                              kind.name)
                                         .arg(offset)
                                         .arg(text, field);
                // Start values outside the text, so an interface that leaves them untouched fails
                // the range check.
                int start = -2, end = -2;
                // Armed around the one call, so that the name printed is that of the question
                // which hung.
                watchdog.arm(what);
                const QString got =
                    side < 0   ? t->textBeforeOffset(offset, kind.boundary, &start, &end)
                    : side > 0 ? t->textAfterOffset(offset, kind.boundary, &start, &end)
                               : t->textAtOffset(offset, kind.boundary, &start, &end);
                watchdog.disarm();
                const QString said = QStringLiteral("%1: %2 ... %3").arg(what).arg(start).arg(end);
                // Whatever the words, no piece ends inside a character.
                QVERIFY2(0 <= start && start <= end && end <= length, qPrintable(said));
                QVERIFY2(!splitsAPair(start) && !splitsAPair(end), qPrintable(said));
                if (kind.known)
                    QVERIFY2(start == expected.start && end == expected.end, qPrintable(said));
                QCOMPARE(got, text.mid(start, end - start));
            }
        }
    }
    // The value and the editing a reader may do go to the field itself.
    QAccessibleEditableTextInterface* e = accessible(edit)->editableTextInterface();
    QVERIFY(e);
    // Of the text handed over, only what stands before its line break may arrive, here the 7.
    e->insertText(0, QStringLiteral("7\n8"));
    QCOMPARE(edit->text(), QStringLiteral("7") + text); // single line, as typed
    QCOMPARE(accessible(edit)->text(QAccessible::Value), edit->text());
}

void TestAccessible::documentsTellWhereEachCharacterIs_data()
{
    QTest::addColumn<int>("window");
    QTest::newRow("title") << 1;
    QTest::newRow("help") << 3;
}

void TestAccessible::documentsTellWhereEachCharacterIs()
{
    QFETCH(int, window);
    ProgramFixture f;
    if (window == 3)
        f.toParameters(3);
    QWidget* view = (window == 1 ? f.p.form1().OLE1 : f.p.form3().OLE1).widget();
    QAccessibleInterface* a = accessible(view);
    QAccessibleTextInterface* t = a->textInterface();
    const QString all = t->text(0, -1);
    // Rectangles from the interface are in screen coordinates, so the view's own area is mapped to
    // the screen before it is compared with them.
    const QRect area(view->mapToGlobal(QPoint(0, 0)), view->size());
    QCOMPARE(a->rect(), area);
    QRect previous;
    int lines = 1;
    for (int i = 0; i < all.size(); ++i) {
        const QRect r = t->characterRect(i);
        const QString what = QStringLiteral("character %1 '%2' at %3,%4 %5x%6")
                                 .arg(i)
                                 .arg(all[i])
                                 .arg(r.x())
                                 .arg(r.y())
                                 .arg(r.width())
                                 .arg(r.height());
        // A break has no box to check. Emptying previous makes the first character of the next
        // line skip the comparison along the line; its place is checked against the line above
        // further down.
        if (all[i] == u'\n') {
            ++lines;
            previous = QRect();
            continue;
        }
        QVERIFY2(!r.isEmpty() && area.contains(r), qPrintable(what));
        // On along the line, each in a place of its own, or on the next line
        // where the paragraph wraps.
        if (!previous.isNull() && r.top() == previous.top())
            QVERIFY2(r != previous && r.left() >= previous.left(), qPrintable(what));
        else if (!previous.isNull())
            QVERIFY2(r.top() > previous.bottom() - 2 && r.left() < previous.left(),
                     qPrintable(what));
        // A character wide enough to point at is found where it stands.
        if (r.width() >= 5)
            QVERIFY2(t->offsetAtPoint(r.center()) == i, qPrintable(what));
        // Here i - 1 is the break and i - 2 the last character of the paragraph before it, so a
        // new paragraph must start lower than the previous one ended.
        if (i > 0 && all[i - 1] == u'\n')
            QVERIFY2(r.top() > t->characterRect(i - 2).top(), qPrintable(what)); // a line lower
        previous = r;
    }
    QVERIFY(lines >= 5);
    // Past the last character there is no box, and a point outside the view is at no character,
    // which is told as -1.
    QCOMPARE(t->characterRect(int(all.size())), QRect());
    QCOMPARE(t->offsetAtPoint(area.topLeft() - QPoint(5, 5)), -1);
}

// The edit column picks the operation, and start and end are its offsets; an insertion uses only
// start. The last two columns are judged from a field that holds 30 with nothing selected.
void TestAccessible::editsOnlyInsideTheText_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    // What the field holds after, and what it has selected.
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("selected");
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    QTest::newRow("insert at the end") << "insert" << 2 << 2 << "5"
                                       << "305"
                                       << "";
    QTest::newRow("insert past the end") << "insert" << 99 << 99 << "X"
                                         << "30"
                                         << "";
    QTest::newRow("insert before the start") << "insert" << -1 << -1 << "X"
                                             << "30"
                                             << "";
    QTest::newRow("insert at INT_MIN") << "insert" << lo << lo << "X"
                                       << "30"
                                       << "";
    QTest::newRow("delete the first") << "delete" << 0 << 1 << ""
                                      << "0"
                                      << "";
    // Not cut down to what there is: a range that starts below 0 or ends past 2 leaves the field
    // as it was, and so does one whose end is before its start.
    QTest::newRow("delete everything there is") << "delete" << lo << hi << ""
                                                << "30"
                                                << "";
    QTest::newRow("delete backwards") << "delete" << hi << lo << ""
                                      << "30"
                                      << "";
    QTest::newRow("delete reversed") << "delete" << 2 << 1 << ""
                                     << "30"
                                     << "";
    QTest::newRow("replace all") << "replace" << 0 << 2 << "45"
                                 << "45"
                                 << "";
    QTest::newRow("replace past the end") << "replace" << 1 << 99 << "X"
                                          << "30"
                                          << "";
    QTest::newRow("select all") << "select" << 0 << 2 << ""
                                << "30"
                                << "30";
    QTest::newRow("select everything there is") << "select" << lo << hi << ""
                                                << "30"
                                                << "";
    QTest::newRow("select backwards") << "select" << hi << lo << ""
                                      << "30"
                                      << "";
}

// A range outside the text is refused whole: the field would otherwise put
// the edit at the caret, and the arithmetic on the offsets overflow.
void TestAccessible::editsOnlyInsideTheText()
{
    QFETCH(QString, edit);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(QString, selected);
    ProgramFixture f;
    f.toParameters(3);
    auto* field = static_cast<QLineEdit*>(f.p.form3().Text1.widget());
    QCOMPARE(field->text(), QStringLiteral("30"));
    // The caret is set between the digits so that an edit falling back to it would show: an X
    // meant for offset 99 would make 3X0, which differs from the 30 expected.
    field->setCursorPosition(1);
    QAccessibleInterface* a = accessible(field);
    QAccessibleEditableTextInterface* e = a->editableTextInterface();
    QVERIFY(e);
    if (edit == u"insert")
        e->insertText(start, text);
    else if (edit == u"delete")
        e->deleteText(start, end);
    else if (edit == u"replace")
        e->replaceText(start, end, text);
    else
        a->textInterface()->setSelection(0, start, end);
    QCOMPARE(field->text(), after);
    QCOMPARE(field->selectedText(), selected);
}

// However long a text a paste or a reader hands it, a field keeps what it can
// hold, and tells where each character is at once.
void TestAccessible::fieldHoldsABoundedText()
{
    ProgramFixture f;
    f.toParameters(3);
    auto* field = static_cast<QLineEdit*>(f.p.form3().Text2.widget());
    QAccessibleInterface* a = accessible(field);
    const int bound = forms::widgets::Field::kMaxLength;
    // Two ways in are tried, setting the whole value and inserting at the end of a full field. The
    // first is cut to the bound and the second adds nothing.
    a->setText(QAccessible::Value, QString(1'000'000, u'7'));
    QCOMPARE(a->textInterface()->characterCount(), bound);
    a->editableTextInterface()->insertText(bound, QStringLiteral("8"));
    QCOMPARE(field->text(), QString(bound, u'7'));
    field->setCursorPosition(0);
    // The boxes of a whole field, side by side in order.
    Watchdog watchdog;
    watchdog.arm(QStringLiteral("every character box of a full field"));
    QRect last = a->textInterface()->characterRect(0);
    for (int i = 1; i < bound; ++i) {
        const QRect box = a->textInterface()->characterRect(i);
        // The right edge of a QRect is the last pixel inside, so neighbours that touch have left -
        // right equal to 1; one pixel more or less is allowed for rounding.
        QVERIFY2(box.width() > 0 && std::abs(box.left() - last.right() - 1) <= 1,
                 qPrintable(QStringLiteral("character %1").arg(i)));
        last = box;
    }
    watchdog.disarm();
    QCOMPARE(a->textInterface()->characterRect(bound), QRect());
    // Measured anew for a new text.
    field->setText(QStringLiteral("1"));
    const int narrow = a->textInterface()->characterRect(0).width();
    field->setText(QStringLiteral("W"));
    QCOMPARE_GT(a->textInterface()->characterRect(0).width(), narrow);
}

void TestAccessible::refusedValueIsTold()
{
    ProgramFixture f;
    f.toParameters(3);
    Form3& w = f.p.form3();
    QAccessibleInterface* a = accessible(w.Text3.widget());
    QVERIFY(!a->text(QAccessible::Description).contains(u"rifiutato"));
    // The bad text is put in the third field alone, so the message must name p, and the first
    // field must not be told as refused.
    w.Text3.setText(QStringLiteral("abc"));
    QTest::mouseClick(w.Command2.widget(), Qt::LeftButton);
    QCOMPARE(f.messages, QStringList{QStringLiteral("Parametro p non è un numero")});
    QCOMPARE(w.Text3.BackColor(), QColor(255, 0, 0));
    QVERIFY(a->text(QAccessible::Description).contains(u"Valore rifiutato"));
    QVERIFY(a->text(QAccessible::Description).contains(u"numero")); // and what it takes
    QVERIFY(!accessible(w.Text1.widget())->text(QAccessible::Description).contains(u"rifiutato"));
    // Corrected, it stays red until the window is activated again, but the
    // refusal was of the text that was there.
    w.Text3.setText(QStringLiteral("10"));
    // Choosing a figure gives the window something to react to without activating it again, so the
    // red stays while the description already follows the new text.
    QTest::mouseClick(w.Option1.widget(), Qt::LeftButton);
    QCOMPARE(w.Text3.BackColor(), QColor(255, 0, 0));
    QVERIFY(!a->text(QAccessible::Description).contains(u"rifiutato"));
    QVERIFY(a->text(QAccessible::Description).contains(u"numero"));
    f.avanti();
    f.riprendi();
    QCOMPARE(w.Text3.BackColor(), QColor(255, 255, 255));
    QVERIFY(!a->text(QAccessible::Description).contains(u"rifiutato"));
}

void TestAccessible::fieldsLabelledByTheirLabels()
{
    ProgramFixture f;
    f.toParameters(3);
    Form3& w = f.p.form3();
    // The names of whatever the interface gives as label of the field, in its order. Comparing the
    // whole list also catches a second label.
    const auto labels = [](forms::TextBox& field) {
        QStringList names;
        for (const auto& [label, relation] :
             accessible(field.widget())->relations(QAccessible::Label))
            names << label->text(QAccessible::Name);
        return names;
    };
    // Not the frame alfa and beta stand in; for q, the label shown.
    QCOMPARE(labels(w.Text6), QStringList{accessible(w.Text6.widget())->text(QAccessible::Name)});
    QCOMPARE(labels(w.Text7), QStringList{accessible(w.Text7.widget())->text(QAccessible::Name)});
    QCOMPARE(labels(w.Text1), QStringList{QStringLiteral("Parametro q, asse x")});
    QTest::mouseClick(w.Option3.widget(), Qt::LeftButton);
    QCOMPARE(labels(w.Text1), QStringList{QStringLiteral("Parametro della parabola")});
    QCOMPARE(accessible(w.Text1.widget())->text(QAccessible::Name),
             QStringLiteral("Parametro della parabola"));
}

void TestAccessible::calibrationInstructionLabelsTheBar()
{
    ProgramFixture f;
    f.toCalibration();
    const auto labels = accessible(f.p.form2().HScroll1.widget())->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.front().first->text(QAccessible::Name),
             QStringLiteral("Per calibrare l' impostazione corretta della risoluzione dello "
                            "SCHERMO"));
}

void TestAccessible::windowsSayWhatTheyAreFor()
{
    ProgramFixture f;
    f.toParameters(3);
    QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
    f.avanti();
    int n = 0;
    for (forms::Form* form :
         {static_cast<forms::Form*>(&f.p.form1()), static_cast<forms::Form*>(&f.p.form2()),
          static_cast<forms::Form*>(&f.p.form3()), static_cast<forms::Form*>(&f.p.form4())}) {
        // The count keeps step with the list, which is in window order, so the names Form1 to
        // Form4 are compared without a table.
        ++n;
        QAccessibleInterface* a = accessible(form->widget());
        QCOMPARE(a->role(), QAccessible::Window);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Form%1").arg(n));
        // The title window's purpose is told by AVANTI, focused when it opens.
        QAccessibleInterface* told = n == 1 ? accessible(f.p.form1().Command1.widget()) : a;
        QVERIFY2(told->text(QAccessible::Description).size() > 40, qPrintable(form->Caption()));
    }
}

// An option's description tells what choosing it changed in the fields. It must be there for a
// change to or from the parabola, absent when the fields stay as they were, and gone from an
// option no longer chosen.
void TestAccessible::parabolaTellsTheFieldsChanged()
{
    ProgramFixture f;
    f.toParameters(3);
    Form3& w = f.p.form3();
    auto told = [](const forms::OptionButton& o) {
        return accessible(o.widget())->text(QAccessible::Description);
    };
    QTest::mouseClick(w.Option1.widget(), Qt::LeftButton);
    QCOMPARE(told(w.Option1), QString()); // nothing changed
    QTest::mouseClick(w.Option3.widget(), Qt::LeftButton);
    QVERIFY2(told(w.Option3).contains(u"q ora è il parametro della parabola") &&
                 told(w.Option3).contains(u"m è nascosto"),
             qPrintable(told(w.Option3)));
    QTest::mouseClick(w.Option2.widget(), Qt::LeftButton);
    QVERIFY2(told(w.Option2).contains(u"q è di nuovo il parametro q, asse x") &&
                 told(w.Option2).contains(u"m è di nuovo visibile"),
             qPrintable(told(w.Option2)));
    QCOMPARE(told(w.Option3), QString()); // no longer true
    QTest::mouseClick(w.Option1.widget(), Qt::LeftButton);
    QCOMPARE(told(w.Option1), QString());
    QCOMPARE(told(w.Option2), QString());
}

void TestAccessible::everyFigureHasItsButtonAndWord()
{
    // Over the whole table: a figure the windows cannot offer or the plot
    // cannot name fails here, whichever entry it is.
    ProgramFixture f;
    f.toParameters(11);
    Form3& w = f.p.form3();
    QStringList words;
    for (const FigureKind& k : kFigures) {
        const QString name = k.option.toString();
        QVERIFY2(!k.spoken.isEmpty(), qPrintable(name));
        forms::OptionButton* button = w.option(k.figure);
        if (k.figure == Figure::None) {
            // Never drawn as itself: told as what it is traced as.
            QVERIFY(!button);
            QCOMPARE(k.spoken, figureKind(k.traced).spoken);
            continue;
        }
        QVERIFY2(button, qPrintable(name));
        QCOMPARE(button->Name(), name);
        QVERIFY(!k.caption.isEmpty());
        QCOMPARE(button->Caption(), k.caption.toString());
        QCOMPARE(button->widget()->parentWidget(), w.Frame2.widget());
        QVERIFY2(w.Frame2.widget()->rect().contains(button->widget()->geometry()),
                 qPrintable(name));
        // Two figures with one word could not be told apart by ear, so each new word must be
        // missing from those collected before it.
        QVERIFY2(!words.contains(k.spoken.toString()), qPrintable(name));
        words << k.spoken.toString();

        QTest::mouseClick(button->widget(), Qt::LeftButton);
        QCOMPARE(w.figure(), k.figure);
        // The usesM flag decides two things that must agree: whether the m field is shown and
        // whether the plot's words have an m part. The comma and blanks in the search keep it from
        // finding an m inside another word.
        QCOMPARE(w.Text2.Visible(), k.usesM);
        f.avanti();
        const QString told = description(f.p.form4());
        QVERIFY2(told.startsWith(QStringLiteral("Nuova figura, cilindro %1 in ").arg(k.spoken)),
                 qPrintable(told));
        QCOMPARE(told.contains(u", m "), k.usesM);
        f.riprendi(true);
    }
}

// Follows the plot through empty, one figure, two figures and cleared, and compares the window's
// description, heard on arrival, with the fuller one of the drawing.
void TestAccessible::plotDescribesEveryFigure()
{
    ProgramFixture f;
    f.toParameters(11);
    Form4& w = f.p.form4();
    QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
    QVERIFY(description(w).contains(u"vuoto"));
    QVERIFY(drawingDescription(w).startsWith(u"Il disegno è vuoto."));
    f.avanti();
    const QString ellipse =
        QStringLiteral("cilindro ellittico in blu scuro con i bordi neri, q 30, "
                       "m 15, p 10, alfa 45, beta 45, tutto dentro la finestra");
    QCOMPARE(description(w),
             QStringLiteral("Nuova figura, ") + ellipse + QStringLiteral(". In tutto una figura."));
    QVERIFY(drawingDescription(w).startsWith(description(w)));
    f.riprendi();
    QTest::mouseClick(f.p.form3().Option2.widget(), Qt::LeftButton);
    f.avanti();
    // On arrival the news and the count only; the drawing tells the older
    // figures after them, newest first.
    const QString arrival = description(w);
    QVERIFY2(arrival.startsWith(u"Nuova figura, cilindro iperbolico in verde con i bordi neri"),
             qPrintable(arrival));
    QVERIFY2(arrival.endsWith(u". In tutto 2 figure."), qPrintable(arrival));
    QVERIFY(!arrival.contains(u"ellittico"));
    const QString all = drawingDescription(w);
    // The full stop is chopped off because the drawing goes on with a comma and more words where
    // the window's text ends.
    QVERIFY2(all.startsWith(arrival.chopped(1)), qPrintable(all));
    QVERIFY2(
        all.contains(QStringLiteral("In tutto 2 figure, ciascuna sopra la precedente. Figura 1, ") +
                     ellipse + u'.'),
        qPrintable(all));
    f.riprendi(true); // Cancella e riprendi
    QCOMPARE(description(w), QStringLiteral("Il disegno è vuoto."));
    QVERIFY(!drawingDescription(w).contains(u"cilindro ellittico"));
    QVERIFY(!drawingDescription(w).contains(u"Figura"));
    // No punctuation that a screen reader would speak.
    for (const QString& text : {ellipse, arrival, all, drawingDescription(w)})
        for (QChar c : u":;()/-")
            QVERIFY2(!text.contains(c), qPrintable(text));
}

void TestAccessible::plotDrawingIsAnImageOffTheTabOrder()
{
    ProgramFixture f;
    f.toParameters(11);
    QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
    f.avanti();
    Form4& w = f.p.form4();
    QAccessibleInterface* d = drawingOf(w);
    QCOMPARE(d->text(QAccessible::Name), QStringLiteral("Disegno del cilindro in assonometria"));
    QVERIFY(d->text(QAccessible::Description).startsWith(u"Nuova figura, cilindro ellittico"));
    QVERIFY(!d->state().focusable);
    QVERIFY(!d->state().invisible);
    QCOMPARE(d->parent()->object(), w.widget());
    // Over the whole client area, where the figure is drawn.
    QCOMPARE(d->rect(), QRect(w.widget()->mapToGlobal(QPoint(0, 0)), w.widget()->size()));
    // Tab goes round the three buttons and never to the drawing.
    QTRY_COMPARE(QApplication::focusWidget(), w.Command3.widget());
    // Six presses go twice round three buttons, so a fourth stop in the tab order would turn up in
    // the set.
    QSet<QWidget*> reached;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    QCOMPARE(reached,
             (QSet<QWidget*>{w.Command1.widget(), w.Command2.widget(), w.Command3.widget()}));
    // A click on the drawing reaches the window beneath, as before.
    QCOMPARE(w.widget()->childAt(w.widget()->width() - 5, w.widget()->height() - 5), nullptr);
    // Read again, nothing is drawn.
    const int activations = w.activations();
    QCOMPARE(drawingOf(w)->text(QAccessible::Description), d->text(QAccessible::Description));
    // Posted events are run first: an activation caused by the reading could still be waiting in
    // the queue, and the count would look unchanged.
    drainEvents();
    QCOMPARE(w.activations(), activations);
}

// The told text must be contained in both descriptions and untold in neither, so a row checks the
// phrase that fits and the absence of one that would contradict it.
void TestAccessible::plotTellsWhatIsSeen_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("qm"); // the texts of q and m
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("untold");
    QTest::newRow("inside") << 1 << QStringList{"30", "15"}
                            << "m 15, p 10, alfa 45, beta 45, tutto dentro la finestra."
                            << "fuori";
    // The four edges are named together: different points of the same ellipse pass different
    // edges, and a point past a corner counts at both.
    QTest::newRow("wholly outside")
        << 1 << QStringList{"500", "500"}
        << "q 500, m 500, p 10, alfa 45, beta 45, tutto fuori dalla finestra, a sinistra, a "
           "destra, in alto e in basso, non se ne vede nulla."
        << "dentro";
    // Points go past the left and lower edges only, so right and top must not be named between
    // them.
    QTest::newRow("partly outside")
        << 2 << QStringList{"30", "15"}
        << "alfa 45, beta 45, in parte fuori dalla finestra, a sinistra e in basso."
        << "nulla";
    // The parabola has no m: its field is hidden, whatever it holds.
    QTest::newRow("parabola") << 3 << QStringList{"30", "15"}
                              << "cilindro parabolico in blu scuro con i bordi neri, q 30, p 10,"
                              << "m 15";
}

void TestAccessible::plotTellsWhatIsSeen()
{
    QFETCH(int, option);
    QFETCH(QStringList, qm);
    QFETCH(QString, told);
    QFETCH(QString, untold);
    ProgramFixture f;
    f.toParameters(11);
    Form3& p = f.p.form3();
    // A null in place 0 lets the row's option number, 1 to 3, be the index.
    forms::OptionButton* options[] = {nullptr, &p.Option1, &p.Option2, &p.Option3};
    QTest::mouseClick(options[option]->widget(), Qt::LeftButton);
    p.Text1.setText(qm[0]);
    p.Text2.setText(qm[1]);
    f.avanti();
    for (const QString& d : {description(f.p.form4()), drawingDescription(f.p.form4())}) {
        QVERIFY2(d.contains(told), qPrintable(d));
        QVERIFY2(!d.contains(untold), qPrintable(d));
    }
}

// Draws 40 figures without clearing, against a limit of 16 told, so that the length is watched
// both while the list fills and after older figures have dropped out of it.
void TestAccessible::plotDescriptionStaysShort()
{
    ProgramFixture f;
    f.toParameters(11);
    QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
    qsizetype arrival = 0, longest = 0;
    for (int n = 1; n <= 40; ++n) {
        f.p.form3().Text1.setText(QString::number(n)); // each figure told apart by its q
        f.avanti();
        const QString d = description(f.p.form4());
        // The colour index is read after the drawing, when the tracer has already advanced it, so
        // it names the colour of the figure just drawn.
        QVERIFY2(d.startsWith(QStringLiteral("Nuova figura, cilindro ellittico in %1 con i bordi "
                                             "neri, q %2,")
                                  .arg(QString::fromUtf16(forms::QBColorName(f.p.form3().Miocolor)))
                                  .arg(n)),
                 qPrintable(d));
        if (n == 1)
            arrival = d.size();
        // What is heard on arrival grows only with the digits of q and n.
        QVERIFY2(d.size() <= arrival + 8, qPrintable(d));
        const QString all = drawingDescription(f.p.form4());
        // The length with 16 figures, the first full list, is the base. The slack is 2 characters
        // for each of the 16 and 20 for the added note, 52 in all.
        if (n == 16)
            longest = all.size();
        // Past 16 figures only the digits of q and of the figures' numbers
        // grow, and the note that these are the last 16.
        if (n > 16)
            QVERIFY2(all.size() <= longest + 2 * 16 + 20, qPrintable(QString::number(all.size())));
        f.riprendi();
    }
    const QString d = drawingDescription(f.p.form4());
    QVERIFY2(d.contains(u"In tutto 40 figure, ciascuna sopra la precedente, qui le ultime 16."),
             qPrintable(d));
    QVERIFY(d.startsWith(u"Nuova figura, cilindro ellittico"));
    // Of 40 figures the last 16 are 25 to 40. The newest is told first without a number, so the
    // numbers run from 39 down to 25 and 24 must be gone.
    QVERIFY(d.contains(u"q 40,") && d.contains(u"Figura 39, ") && d.contains(u"Figura 25, "));
    QVERIFY(d.indexOf(u"Figura 39, ") < d.indexOf(u"Figura 25, "));
    QVERIFY(!d.contains(u"Figura 24, ") && !d.contains(u"q 24,"));
}

namespace {

// What a control shows, which a reader may say as it stands.
QString caption(const QObject* o)
{
    // The three kinds of widget are told apart by cast, and simplified makes one blank of line
    // breaks and runs of blanks. Another object gives an empty text, which excuses no name.
    if (const auto* b = qobject_cast<const QAbstractButton*>(o))
        return b->text().simplified();
    if (const auto* l = qobject_cast<const QLabel*>(o))
        return l->text().simplified();
    if (const auto* g = qobject_cast<const QGroupBox*>(o))
        return g->title().simplified();
    return {};
}

// Every name and description of the window's tree, but the captions shown,
// with a sign that Orca reads aloud at its default punctuation level: a
// colon, semicolon, dash (a minus before a digit is a number's), bracket,
// slash and the like.
QStringList spokenPunctuation(QAccessibleInterface* a)
{
    // The lookahead lets a minus before a digit through: -5 is not found, a-b is. Made once, as
    // the function calls itself for each child.
    static const QRegularExpression spoken(
        QStringLiteral(R"([:;()\[\]{}/\\|_*#<>@&%"«»…–—!]|-(?!\d))"));
    QStringList found;
    const QString name = a->text(QAccessible::Name);
    // A name is excused when it is just what the control shows. A description gets no such excuse.
    if (name.contains(spoken) && name != caption(a->object()))
        found << name;
    const QString description = a->text(QAccessible::Description);
    if (description.contains(spoken))
        found << description;
    // Goes down the tree and collects what the children give, so one call covers a window with its
    // nested frames and fields.
    for (int i = 0; i < a->childCount(); ++i)
        if (QAccessibleInterface* child = a->child(i))
            found << spokenPunctuation(child);
    return found;
}

} // namespace

// Walks the program through its states and looks at the visible windows in each, collecting
// offenders instead of stopping at the first, so a failure lists them together.
void TestAccessible::noPunctuationIsSpoken()
{
    ProgramFixture f;
    QStringList found;
    auto look = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                found << spokenPunctuation(accessible(w));
    };
    look(); // the title window
    f.toParameters(11);
    look(); // the calibration window behind, the parameters in front
    Form3& w = f.p.form3();
    w.Text3.setText(QStringLiteral("abc"));
    QTest::mouseClick(w.Command2.widget(), Qt::LeftButton); // refused, and told so
    QTest::mouseClick(w.Option3.widget(), Qt::LeftButton);  // q's field renamed
    look();
    w.Text3.setText(QStringLiteral("10"));
    f.avanti();
    look(); // one figure
    f.riprendi();
    QTest::mouseClick(w.Option1.widget(), Qt::LeftButton);
    f.avanti();
    look(); // two figures
    f.riprendi(true);
    look(); // cleared
    found.removeDuplicates();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

// Makes a main with a QApplication, which the widgets need before any of them is built.
QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
