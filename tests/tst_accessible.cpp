// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is handed, read through Qt's accessibility interfaces
// as its bridge reads them.
#include "NumberText.h"
#include "ProgramFixture.h"

#include <QAccessible>
#include <QScrollBar>
#include <QTest>

namespace {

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

} // namespace

class TestAccessible : public QObject {
    Q_OBJECT
private slots:
    void calibrationBarSpeaksTheRatio();
    void fieldsNamedByTheirLabels_data();
    void fieldsNamedByTheirLabels();
    void documentsReadAsText_data();
    void documentsReadAsText();
    void windowsSayWhatTheyAreFor();
    void plotDescribesEveryFigure();
};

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
    QCOMPARE(v->currentValue().toDouble(), 0.51); // what the window shows at first
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(v->currentValue().toDouble(), 0.55);
    QCOMPARE(a->text(QAccessible::Value), forms::numberToText(0.55));
    QCOMPARE(f.p.form2().Text1.Text(), forms::numberToText(0.55));
    QCOMPARE(v->minimumValue().toDouble(), 0.53); // the bar's first position
    QCOMPARE(v->maximumValue().toDouble(), 1.11);
    QCOMPARE(v->minimumStepSize().toDouble(), 0.02);
    // A screen reader that sets the value moves the bar to the nearest step,
    // and the window follows as if the user had moved it.
    v->setCurrentValue(0.712);
    QCOMPARE(f.p.form2().HScroll1.Value(), 10);
    QCOMPARE(f.p.form2().Incr.number(), 0.71);
    QCOMPARE(v->currentValue().toDouble(), 0.71);
    v->setCurrentValue(7.0);
    QCOMPARE(f.p.form2().HScroll1.Value(), 30);
}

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
    if (field == u"Text1") { // the parabola's label takes the place of q's
        QTest::mouseClick(f.p.form3().Option3.widget(), Qt::LeftButton);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Parametro della parabola"));
        QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
        QCOMPARE(a->text(QAccessible::Name), name);
    }
}

void TestAccessible::documentsReadAsText_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<bool>("focusable");
    QTest::newRow("title") << 1 << "CILINDRO IN ASSONOMETRIA:" << false;
    QTest::newRow("help") << 3
                          << "I valori PROSPETTICI ASSONOMETRICI sono quelli che danno movimento "
                             "alla figura:sono fissi e normalmente non si variano."
                          << true;
}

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
    const int second = int(all.indexOf(u'\n')) + 1;
    QCOMPARE(t->cursorPosition(), second);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(t->cursorPosition(), second);
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(t->cursorPosition(), 0);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(t->cursorPosition(), t->characterCount());
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(t->cursorPosition(), t->characterCount());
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
        ++n;
        QAccessibleInterface* a = accessible(form->widget());
        QCOMPARE(a->role(), QAccessible::Window);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Form%1").arg(n));
        QVERIFY2(a->text(QAccessible::Description).size() > 40, qPrintable(form->Caption()));
    }
}

void TestAccessible::plotDescribesEveryFigure()
{
    ProgramFixture f;
    f.toParameters(11);
    QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
    QVERIFY(description(f.p.form4()).contains(u"vuoto"));
    f.avanti();
    QVERIFY(description(f.p.form4()).contains(u"una figura: cilindro ellittico in blu scuro"));
    f.riprendi();
    QTest::mouseClick(f.p.form3().Option2.widget(), Qt::LeftButton);
    f.avanti();
    const QString two = description(f.p.form4());
    QVERIFY2(two.contains(u"Disegnate 2 figure"), qPrintable(two));
    QVERIFY(two.contains(u"cilindro ellittico in blu scuro"));
    QVERIFY(two.contains(u"cilindro iperbolico in verde"));
    QVERIFY(two.contains(u"q 30, m 15, p 10, alfa 45, beta 45"));
    f.riprendi(true); // Cancella e riprendi
    const QString cleared = description(f.p.form4());
    QVERIFY2(cleared.contains(u"Il disegno è vuoto"), qPrintable(cleared));
    QVERIFY(!cleared.contains(u"cilindro ellittico"));
}

QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
