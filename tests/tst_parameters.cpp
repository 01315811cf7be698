// SPDX-License-Identifier: GPL-3.0-or-later
#include "Field.h"
#include "Program.h"
#include "ProgramFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

// The background of a field whose text was refused.
const QColor kRed(255, 0, 0);
// The background every field goes back to when the parameter window is activated.
const QColor kWhite(255, 255, 255);

// The real windows up to the parameter window, with messages observed.
struct Fixture : ProgramFixture {
    // A shorthand into the program object of the base class, which is built before this member is
    // bound.
    Form3& f3 = p.form3();

    // The tests rely on the parameter window having been activated once by the end of this: they
    // wait for a count of 2 after coming back to it.
    Fixture() { toParameters(12); }
    void type(forms::TextBox& field, const QString& text)
    {
        // Goes through key events instead of setText(), so the field's own input handling takes
        // part. The old text is selected and deleted first; an empty text therefore just clears
        // the field.
        auto* edit = static_cast<QLineEdit*>(field.widget());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Typed as a keyboard of the locale would, one character at a time.
    void typeAny(forms::TextBox& field, const QString& text)
    {
        auto* edit = static_cast<QLineEdit*>(field.widget());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // QTest::keyClicks() passes characters through Latin-1, which has no Arabic digits. Here
        // the key code stays 0 and the character travels as the event's text. Each event carries
        // one UTF-16 unit, which is enough for the digits used below.
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    // Presses the button that reads the five fields and, if all are accepted and a figure is
    // chosen, opens the plot window.
    void avanti() { QTest::mouseClick(f3.Command2.widget(), Qt::LeftButton); }
    void choose(forms::OptionButton& option) { QTest::mouseClick(option.widget(), Qt::LeftButton); }
};

double num(const forms::Variant& v)
{
    return v.number();
}

} // namespace

class TestParameters : public QObject {
    Q_OBJECT
private slots:
    void layoutAtStart();
    void startValuesWithoutFigure();
    void emptyFirstField();
    void stopsAtTheFirstRefusedField();
    void acceptedTexts_data();
    void acceptedTexts();
    void italianDecimalComma();
    void digitsOfTheLocale();
    void pastedTexts_data();
    void pastedTexts();
    void hiddenFieldIsStillRead();
    void redStaysUntilActivation();
    void colourIndexBroughtIntoRange_data();
    void colourIndexBroughtIntoRange();
    void figureChoiceVisibility();
};

void TestParameters::layoutAtStart()
{
    Fixture f;
    QCOMPARE(f.f3.Text1.Text(), QStringLiteral("30"));
    QCOMPARE(f.f3.Text2.Text(), QStringLiteral("15"));
    QCOMPARE(f.f3.Text3.Text(), QStringLiteral("10"));
    QCOMPARE(f.f3.Text6.Text(), QStringLiteral("45"));
    QCOMPARE(f.f3.Text7.Text(), QStringLiteral("45"));
    // No figure is chosen at the start, which startValuesWithoutFigure() relies on.
    QVERIFY(!f.f3.Option1.Value() && !f.f3.Option2.Value() && !f.f3.Option3.Value());
    QVERIFY(!f.f3.Label5.Visible());
    QVERIFY(f.f3.Label2.Visible() && f.f3.Label3.Visible() && f.f3.Text2.Visible());
    QCOMPARE(f.f3.widget()->focusWidget(), f.f3.Text1.widget());
    // Places in pixels at 96 dpi: twips / 15; frame children from the frame.
    QCOMPARE(f.f3.Command2.widget()->geometry(), QRect(600, 304, 129, 49));
    // The field is a child of the frame, so the position checked next counts from the frame's
    // corner, not from the window's.
    QCOMPARE(f.f3.Text6.widget()->parentWidget(), f.f3.Frame1.widget());
    QCOMPARE(f.f3.Text6.widget()->geometry(), QRect(216, 40, 41, 33));
    // The two labels share one place; choosing a figure shows one and hides the other.
    QCOMPARE(f.f3.Label5.widget()->geometry().topLeft(),
             f.f3.Label2.widget()->geometry().topLeft());
    // The tab order of the table.
    QWidget* w = f.f3.Text1.widget();
    const QList<QWidget*> expected = {
        f.f3.Text2.widget(), f.f3.Text3.widget(), f.f3.Command2.widget(), f.f3.Command1.widget(),
        f.f3.Text6.widget(), f.f3.Text7.widget(), f.f3.OLE1.widget(),     f.f3.Option1.widget()};
    for (QWidget* next : expected) {
        w = w->nextInFocusChain();
        // The chain also holds widgets that cannot take the focus, such as labels; they are
        // stepped over so that only real tab stops are compared.
        while (w->focusPolicy() == Qt::NoFocus)
            w = w->nextInFocusChain();
        QCOMPARE(w, next);
    }
}

void TestParameters::startValuesWithoutFigure()
{
    Fixture f;
    f.avanti();
    QCOMPARE(f.messages, QStringList{QStringLiteral(" Manca la Scelta della Figura")});
    // The values are there although the choice is missing, so the fields are read before the
    // choice is checked.
    QCOMPARE(num(f.f3.PQ), 30.0);
    QCOMPARE(num(f.f3.PM), 15.0);
    QCOMPARE(num(f.f3.PP), 10.0);
    QCOMPARE(num(f.f3.AA), 45.0);
    QCOMPARE(num(f.f3.AB), 45.0);
    // Window activation arrives through the event loop; without letting events run, a plot window
    // opened by mistake could go unnoticed.
    drainEvents();
    QVERIFY(!f.p.form4().Shown());
}

void TestParameters::emptyFirstField()
{
    Fixture f;
    // With a figure chosen, the empty field is the only thing left to complain about.
    f.choose(f.f3.Option1);
    f.type(f.f3.Text1, QString());
    f.avanti();
    QCOMPARE(f.messages, QStringList{QStringLiteral("Parametro q non è un numero")});
    QCOMPARE(f.f3.Text1.Text(), QString());
    QCOMPARE(f.f3.Text1.BackColor(), kRed);
    // A refused field leaves a marker in its variable, which is distinct from the unset state of a
    // variable not yet read.
    QVERIFY(f.f3.PQ.isInvalidMarker());
    QVERIFY(f.f3.PM.isUnset()); // no other field was read
    QVERIFY(!f.p.form4().Shown());
}

void TestParameters::stopsAtTheFirstRefusedField()
{
    Fixture f;
    f.choose(f.f3.Option1);
    f.avanti(); // all five hold numbers, the plot opens
    QTRY_COMPARE(f.p.form4().activations(), 1);
    // Goes back to the parameter window, which counts as its second activation.
    QTest::mouseClick(f.p.form4().Command1.widget(), Qt::LeftButton);
    QTRY_COMPARE(f.f3.activations(), 2);
    // Kept to prove at the end that the refused attempt did not redraw the plot.
    const QImage plot = f.p.form4().drawing().image();

    // The fields are read in the order Text1, Text2, Text3, Text6, Text7. The 7 is taken over,
    // "abc" stops the reading at Text3, and the "x" in Text7 is never reached: it stays in place
    // on white, and AB keeps the 45 of the first run.
    f.type(f.f3.Text1, QStringLiteral("7"));
    f.type(f.f3.Text3, QStringLiteral("abc"));
    f.type(f.f3.Text7, QStringLiteral("x"));
    f.avanti();
    QCOMPARE(f.messages, QStringList{QStringLiteral("Parametro p non è un numero")});
    QCOMPARE(f.f3.Text3.Text(), QString());
    QCOMPARE(f.f3.Text3.BackColor(), kRed);
    QCOMPARE(f.f3.Text7.Text(), QStringLiteral("x"));
    QCOMPARE(f.f3.Text7.BackColor(), kWhite);
    QCOMPARE(num(f.f3.PQ), 7.0);
    QCOMPARE(num(f.f3.PM), 15.0);
    QVERIFY(f.f3.PP.isInvalidMarker());
    QCOMPARE(num(f.f3.AA), 45.0);
    QCOMPARE(num(f.f3.AB), 45.0);
    drainEvents();
    // Checks both halves: no activation is waiting, and none has happened since the first plot.
    QVERIFY(!f.p.form4().activationPending());
    QCOMPARE(f.p.form4().activations(), 1);
    QCOMPARE(f.p.form4().drawing().image(), plot);
}

void TestParameters::acceptedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("-5") << "-5" << -5.0;
    QTest::newRow("0") << "0" << 0.0;
    QTest::newRow("1E2") << "1E2" << 100.0;
    QTest::newRow("blanks") << "  12  " << 12.0;
    QTest::newRow("fraction") << "2.5" << 2.5;
}

void TestParameters::acceptedTexts()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    Fixture f;
    f.choose(f.f3.Option2);
    for (forms::TextBox* field : {&f.f3.Text1, &f.f3.Text2, &f.f3.Text3, &f.f3.Text6, &f.f3.Text7})
        f.type(*field, text);
    f.avanti();
    // Checked before the values, since a refused field would leave a marker instead of a number.
    QVERIFY(f.messages.isEmpty());
    for (const forms::Variant* v : {&f.f3.PQ, &f.f3.PM, &f.f3.PP, &f.f3.AA, &f.f3.AB})
        QCOMPARE(num(*v), value);
    QTRY_COMPARE(f.p.form4().activations(), 1);
}

void TestParameters::italianDecimalComma()
{
    // A default-constructed QLocale is a copy of the current default, kept for putting it back.
    const QLocale saved;
    // Set before the fixture is built, so that the windows start under this locale too.
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    Fixture f;
    f.choose(f.f3.Option1);
    f.type(f.f3.Text1, QStringLiteral("2,5"));
    f.type(f.f3.Text2, QStringLiteral("1.5")); // not half-read as 1
    f.avanti();
    // Restored before the comparisons, because a failing one returns at once and would leave
    // Italian as the default for the tests that follow.
    QLocale::setDefault(saved);
    QCOMPARE(num(f.f3.PQ), 2.5);
    QCOMPARE(f.messages, QStringList{QStringLiteral("Parametro m non è un numero")});
    QVERIFY(f.f3.PM.isInvalidMarker());
}

void TestParameters::digitsOfTheLocale()
{
    // The digits the calibration window writes, the fields read.
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("ar_EG")));
    Fixture f;
    // The start text is compared character by character, including the Arabic decimal separator
    // U+066B.
    QCOMPARE(f.p.form2().Text1.Text(), QStringLiteral("\u0660\u066b\u0667\u0665")); // 0.75
    f.choose(f.f3.Option1);
    f.typeAny(f.f3.Text1, QStringLiteral("\u0663\u0660"));             // 30
    f.typeAny(f.f3.Text2, QStringLiteral("\u0661\u0665\u066b\u0665")); // 15.5
    f.avanti();
    // The fields have been read by now, so the default can go back before the checks that may
    // return early.
    QLocale::setDefault(saved);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(u'|')));
    QCOMPARE(num(f.f3.PQ), 30.0);
    QCOMPARE(num(f.f3.PM), 15.5);
    QTRY_COMPARE(f.p.form4().activations(), 1);
}

// held is the text before the paste, cursor the place where it goes in, and shown what the field
// must hold afterwards.
void TestParameters::pastedTexts_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    // Fills the field to its last character with the digits at the very end, so a limit even one
    // shorter would cut the number.
    const QString longest =
        QString(forms::widgets::Field::kMaxLength - 2, u' ') + QStringLiteral("30");
    QTest::newRow("blanks up to the field's length and 30") << "" << 0 << longest << longest;
    QTest::newRow("30 and a line break") << "" << 0 << "30\n"
                                         << "30";
    QTest::newRow("CR LF") << "" << 0 << "30\r\n"
                           << "30";
    QTest::newRow("two lines") << "" << 0 << "30\n45"
                               << "30";
    // Only the part before the break goes in, at the cursor: 1, then 2, then 5 gives "125", and
    // the 9 is dropped.
    QTest::newRow("into the middle") << "15" << 1 << "2\n9"
                                     << "125";
    // The Unicode line separator U+2028 ends the pasted text just as a line feed does.
    QTest::newRow("line separator") << "" << 0 << "30\u2028x"
                                    << "30";
}

void TestParameters::pastedTexts()
{
    QFETCH(QString, held);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    Fixture f;
    auto* edit = static_cast<QLineEdit*>(f.f3.Text1.widget());
    edit->setFocus();
    f.f3.Text1.setText(held);
    // Set after the text, since a position of 1 exists only once "15" is in the field.
    edit->setCursorPosition(cursor);
    QGuiApplication::clipboard()->setText(pasted);
    // Uses the real shortcut, so the text takes the path of a user's paste and not that of
    // setText().
    QTest::keySequence(edit, QKeySequence::Paste);
    QCOMPARE(f.f3.Text1.Text(), shown);
    f.choose(f.f3.Option1);
    f.avanti();
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(u'|')));
    QCOMPARE(num(f.f3.PQ), f.f3.Text1.Text().toDouble());
}

void TestParameters::hiddenFieldIsStillRead()
{
    Fixture f;
    // Typed while the field is still visible; the choice that follows hides it.
    f.type(f.f3.Text2, QStringLiteral("abc"));
    f.choose(f.f3.Option3);
    QVERIFY(!f.f3.Text2.Visible());
    f.avanti();
    // Hiding does not exempt a field: its text is refused with the usual message, though the user
    // cannot see it.
    QCOMPARE(f.messages, QStringList{QStringLiteral("Parametro m non è un numero")});
    QCOMPARE(f.f3.Text2.BackColor(), kRed);
    // Brings the field back, showing that it was emptied and coloured while hidden.
    f.choose(f.f3.Option1);
    QVERIFY(f.f3.Text2.Visible());
    QCOMPARE(f.f3.Text2.BackColor(), kRed);
    QCOMPARE(f.f3.Text2.Text(), QString());
}

void TestParameters::redStaysUntilActivation()
{
    Fixture f;
    f.choose(f.f3.Option1);
    f.type(f.f3.Text1, QStringLiteral("q"));
    f.avanti();
    QCOMPARE(f.f3.Text1.BackColor(), kRed);
    f.type(f.f3.Text1, QStringLiteral("20"));
    // A second bad text keeps the plot from opening, so the parameter window is not left and
    // activated again before the colours are checked.
    f.type(f.f3.Text6, QStringLiteral("?"));
    f.avanti();
    QCOMPARE(num(f.f3.PQ), 20.0);
    QCOMPARE(f.f3.Text1.BackColor(), kRed); // corrected, still red
    QCOMPARE(f.f3.Text6.BackColor(), kRed);
    // Another of the program's windows, then back: the activation whitens.
    f.p.form2().Show();
    // This window was already activated on the way to the parameter window, so its return is at
    // least the second time.
    QTRY_VERIFY(f.p.form2().activations() >= 2);
    f.f3.Show();
    QTRY_COMPARE(f.f3.activations(), 2);
    for (forms::TextBox* field : {&f.f3.Text1, &f.f3.Text2, &f.f3.Text3, &f.f3.Text6, &f.f3.Text7})
        QCOMPARE(field->BackColor(), kWhite);
    QCOMPARE(f.f3.Text1.Text(), QStringLiteral("20")); // texts stay
    QVERIFY(f.f3.Option1.Value());
}

// The rows fit one rule: add one, and fall back to 1 if the result leaves the range 1 to 7. So 6
// gives 7, 7 would give 8 and becomes 1, and -1 would give 0 and becomes 1.
void TestParameters::colourIndexBroughtIntoRange_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("drawnWith");
    QTest::newRow("7") << 7 << 1;
    QTest::newRow("-1") << -1 << 1;
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("6") << 6 << 7;
    QTest::newRow("past the palette") << 300 << 1;
}

void TestParameters::colourIndexBroughtIntoRange()
{
    QFETCH(int, before);
    QFETCH(int, drawnWith);
    Fixture f;
    f.choose(f.f3.Option1);
    // The index is a 16-bit number; each value in the table fits it.
    f.f3.Miocolor = std::int16_t(before);
    f.avanti();
    QTRY_COMPARE(f.p.form4().activations(), 1);
    // Converted because QCOMPARE wants both sides to be of the same type.
    QCOMPARE(int(f.f3.Miocolor), drawnWith);
}

void TestParameters::figureChoiceVisibility()
{
    Fixture f;
    // The option to click and the state expected of all three afterwards; o3 also decides which
    // labels are visible.
    struct Row {
        forms::OptionButton* option;
        bool o1, o2, o3;
    };
    // The order matters, as all clicks act on one window. Option2 comes twice to show that a
    // second click does not switch it off, and Option3 returns at the end to hide the fields again
    // after they were shown.
    const Row rows[] = {{&f.f3.Option3, false, false, true},
                        {&f.f3.Option1, true, false, false},
                        {&f.f3.Option2, false, true, false},
                        {&f.f3.Option2, false, true, false},
                        {&f.f3.Option3, false, false, true}};
    for (const Row& r : rows) {
        f.choose(*r.option);
        QCOMPARE(f.f3.Option1.Value(), r.o1);
        QCOMPARE(f.f3.Option2.Value(), r.o2);
        QCOMPARE(f.f3.Option3.Value(), r.o3);
        QCOMPARE(f.f3.Label5.Visible(), r.o3);
        QCOMPARE(f.f3.Label2.Visible(), !r.o3);
        QCOMPARE(f.f3.Label3.Visible(), !r.o3);
        QCOMPARE(f.f3.Text2.Visible(), !r.o3);
        QCOMPARE(f.f3.Text1.Visible(), true);
        // Hiding and showing must not touch the text.
        QCOMPARE(f.f3.Text2.Text(), QStringLiteral("15"));
    }
}

// The tests drive real widgets, so this main creates a full QApplication.
QTEST_MAIN(TestParameters)
#include "tst_parameters.moc"
