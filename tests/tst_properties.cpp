// SPDX-License-Identifier: GPL-3.0-or-later
// What every window keeps whatever its places and sizes: each control inside
// its frame and its window, none over another unless the layout puts it
// there, each field with its own label, and the focus order of the layout.
// The tables say which controls each window has; a control made without its
// row, or a row without its control, fails.
#include "ProgramFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <set>
#include <utility>

namespace {

struct Place {
    int window;
    const char* control;
    const char* container; // null: the window itself
};

// Every control of every window, and what it stands in.
const Place kPlaces[] = {
    {1, "OLE1", nullptr},     {1, "Command1", nullptr},

    {2, "Label1", nullptr},   {2, "HScroll1", nullptr}, {2, "Command2", nullptr},
    {2, "Text1", nullptr},    {2, "Command1", nullptr}, {2, "Command3", nullptr},

    {3, "Label1", nullptr},   {3, "Label2", nullptr},   {3, "Label5", nullptr},
    {3, "Text1", nullptr},    {3, "Label3", nullptr},   {3, "Text2", nullptr},
    {3, "Label4", nullptr},   {3, "Text3", nullptr},    {3, "Frame1", nullptr},
    {3, "Label8", "Frame1"},  {3, "Text6", "Frame1"},   {3, "Label9", "Frame1"},
    {3, "Text7", "Frame1"},   {3, "Frame2", nullptr},   {3, "Option1", "Frame2"},
    {3, "Option2", "Frame2"}, {3, "Option3", "Frame2"}, {3, "Command1", nullptr},
    {3, "Command2", nullptr}, {3, "OLE1", nullptr},

    {4, "Command1", nullptr}, {4, "Command2", nullptr}, {4, "Command3", nullptr},
};

// The design client areas, in twips: every control lies within them even
// where the window is maximized to more.
QSize designTwips(int window)
{
    switch (window) {
    case 1: return {11670, 8565};
    case 2: return {9855, 6840};
    case 3: return {13410, 8925};
    case 4: return {10605, 6780};
    }
    qFatal("no window %d", window);
}

struct Overlap {
    const char* a;
    const char* b;
    bool required; // placed over each other on purpose, not by a twip
};

// The only controls that share pixels: the parabola's label in the place of
// q's, and each label of the right column, whose box reaches 15 twips into
// its field's.
const Overlap kOverlaps[] = {
    {"Label2", "Label5", true}, {"Label2", "Text1", false}, {"Label5", "Text1", false},
    {"Label3", "Text2", false}, {"Label4", "Text3", false},
};

struct FieldLabel {
    int window;
    const char* field;
    const char* label; // empty: the layout gives it none
    bool parabola;     // with the parabola chosen
};

// Each field and the label beside it; with the parabola, its label takes
// the place of q's.
const FieldLabel kFields[] = {
    {2, "Text1", "", false}, // the ratio's box stands alone; its name is its own
    {3, "Text1", "Label2", false}, {3, "Text1", "Label5", true}, {3, "Text2", "Label3", false},
    {3, "Text3", "Label4", false}, {3, "Text3", "Label4", true}, {3, "Text6", "Label8", false},
    {3, "Text7", "Label9", false},
};

forms::Form& windowOf(ProgramFixture& f, int window)
{
    switch (window) {
    case 1: return f.p.form1();
    case 2: return f.p.form2();
    case 3: return f.p.form3();
    case 4: return f.p.form4();
    }
    qFatal("no window %d", window);
}

// Every window made and shown, the figure chosen as asked.
void walkToPlot(ProgramFixture& f, bool parabola = false)
{
    f.toParameters(3);
    QTest::mouseClick((parabola ? f.p.form3().Option3 : f.p.form3().Option1).widget(),
                      Qt::LeftButton);
    f.avanti();
}

// The controls as the runtime names their widgets; Qt's own parts of them
// are named by Qt or not at all.
QList<QWidget*> controlsOf(const forms::Form& form)
{
    QList<QWidget*> out;
    for (QWidget* w : form.widget()->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
            out << w;
    return out;
}

// The one control of that name; none where two have it.
QWidget* control(const forms::Form& form, const QString& name)
{
    QWidget* found = nullptr;
    for (QWidget* w : controlsOf(form))
        if (w->objectName() == name) {
            if (found)
                return nullptr;
            found = w;
        }
    return found;
}

QRect inWindow(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

QAccessibleInterface* accessible(QWidget* w)
{
    return QAccessible::queryAccessibleInterface(w);
}

} // namespace

class TestProperties : public QObject {
    Q_OBJECT

private slots:
    void everyControlHasItsRow_data();
    void everyControlHasItsRow();
    void controlInsideItsContainer_data();
    void controlInsideItsContainer();
    void noOverlapsButThePlacedOnes_data();
    void noOverlapsButThePlacedOnes();
    void everyFieldHasItsRow();
    void fieldHasItsOwnLabel_data();
    void fieldHasItsOwnLabel();
    void tabWalksTheOrder_data();
    void tabWalksTheOrder();
};

void TestProperties::everyControlHasItsRow_data()
{
    QTest::addColumn<int>("window");
    for (int w = 1; w <= 4; ++w)
        QTest::addRow("Form%d", w) << w;
}

void TestProperties::everyControlHasItsRow()
{
    QFETCH(int, window);
    ProgramFixture f;
    walkToPlot(f);
    std::multiset<QString> made, described;
    for (QWidget* w : controlsOf(windowOf(f, window)))
        made.insert(w->objectName());
    for (const Place& p : kPlaces)
        if (p.window == window)
            described.insert(QString::fromLatin1(p.control));
    QCOMPARE(QStringList(made.begin(), made.end()),
             QStringList(described.begin(), described.end()));
}

void TestProperties::controlInsideItsContainer_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    for (const Place& p : kPlaces)
        QTest::addRow("Form%d %s", p.window, p.control)
            << p.window << QString::fromLatin1(p.control) << QString::fromLatin1(p.container);
}

void TestProperties::controlInsideItsContainer()
{
    QFETCH(int, window);
    QFETCH(QString, name);
    QFETCH(QString, container);
    ProgramFixture f;
    walkToPlot(f);
    forms::Form& form = windowOf(f, window);
    QWidget* w = control(form, name);
    QVERIFY(w);
    QWidget* parent = w->parentWidget();
    if (container.isEmpty())
        QCOMPARE(parent, form.widget());
    else
        QCOMPARE(parent, control(form, container));
    const QRect place = w->geometry();
    QVERIFY(!place.isEmpty());
    QVERIFY2(parent->rect().contains(place),
             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 leaves %6x%7")
                            .arg(name)
                            .arg(place.x())
                            .arg(place.y())
                            .arg(place.width())
                            .arg(place.height())
                            .arg(parent->width())
                            .arg(parent->height())));
    const QSize twips = designTwips(window);
    const QRect client(0, 0, forms::twipsToPixels(twips.width(), form.dpi()),
                       forms::twipsToPixels(twips.height(), form.dpi()));
    QVERIFY(form.widget()->rect().contains(client));
    QVERIFY2(client.contains(inWindow(w)), qPrintable(name));
}

void TestProperties::noOverlapsButThePlacedOnes_data()
{
    QTest::addColumn<int>("window");
    for (int w = 1; w <= 4; ++w)
        QTest::addRow("Form%d", w) << w;
}

void TestProperties::noOverlapsButThePlacedOnes()
{
    QFETCH(int, window);
    ProgramFixture f;
    walkToPlot(f);
    forms::Form& form = windowOf(f, window);
    const auto key = [](QString a, QString b) {
        if (b < a)
            std::swap(a, b);
        return a + QLatin1Char('+') + b;
    };
    QSet<QString> allowed, required;
    if (window == 3)
        for (const Overlap& o : kOverlaps) {
            allowed << key(QString::fromLatin1(o.a), QString::fromLatin1(o.b));
            if (o.required)
                required << key(QString::fromLatin1(o.a), QString::fromLatin1(o.b));
        }
    const QList<QWidget*> controls = controlsOf(form);
    QSet<QString> found;
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls[i], *b = controls[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a)) // a frame and what it holds
                continue;
            if (inWindow(a).intersects(inWindow(b)))
                found << key(a->objectName(), b->objectName());
        }
    for (const QString& pair : found)
        QVERIFY2(allowed.contains(pair), qPrintable(pair));
    for (const QString& pair : required)
        QVERIFY2(found.contains(pair), qPrintable(pair));
}

void TestProperties::everyFieldHasItsRow()
{
    ProgramFixture f;
    walkToPlot(f);
    QStringList made, described;
    for (int n = 1; n <= 4; ++n)
        for (QLineEdit* e : windowOf(f, n).widget()->findChildren<QLineEdit*>())
            made << QStringLiteral("Form%1 %2").arg(n).arg(e->objectName());
    for (const FieldLabel& r : kFields)
        if (!r.parabola)
            described << QStringLiteral("Form%1 %2").arg(r.window).arg(QLatin1String(r.field));
    made.sort();
    described.sort();
    QCOMPARE(made, described);
}

void TestProperties::fieldHasItsOwnLabel_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<bool>("parabola");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    for (const FieldLabel& r : kFields)
        QTest::addRow("Form%d %s%s", r.window, r.field, r.parabola ? " parabola" : "")
            << r.window << r.parabola << QString::fromLatin1(r.field)
            << QString::fromLatin1(r.label);
}

void TestProperties::fieldHasItsOwnLabel()
{
    QFETCH(int, window);
    QFETCH(bool, parabola);
    QFETCH(QString, field);
    QFETCH(QString, label);
    ProgramFixture f;
    walkToPlot(f, parabola);
    forms::Form& form = windowOf(f, window);
    QWidget* e = control(form, field);
    QVERIFY(e);
    QAccessibleInterface* a = accessible(e);
    QVERIFY(a);
    const auto labels = a->relations(QAccessible::Label);
    if (label.isEmpty()) {
        QVERIFY(labels.isEmpty());
        QVERIFY(!a->text(QAccessible::Name).isEmpty());
        return;
    }
    QWidget* l = control(form, label);
    QVERIFY(l);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.front().first->object(), l);
    // And the label says so from its side.
    bool labels_field = false;
    for (const auto& [other, relation] : accessible(l)->relations(QAccessible::Labelled))
        labels_field = labels_field || other->object() == e;
    QVERIFY(labels_field);
    // Beside it: shown, in the same frame, left of it, in its row.
    QVERIFY(l->isVisible());
    QCOMPARE(l->parentWidget(), e->parentWidget());
    const QRect lr = l->geometry(), er = e->geometry();
    QVERIFY(lr.left() < er.left());
    QVERIFY2(lr.center().y() >= er.top() && lr.center().y() <= er.bottom(),
             qPrintable(QStringLiteral("%1 at %2, %3 from %4 to %5")
                            .arg(label)
                            .arg(lr.center().y())
                            .arg(field)
                            .arg(er.top())
                            .arg(er.bottom())));
}

void TestProperties::tabWalksTheOrder_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("figure"); // the option button on, 0 for none
    QTest::addColumn<QStringList>("order");
    // AVANTI first, where the focus is when the title window opens.
    QTest::newRow("Form1") << 1 << 1 << QStringList{"Command1", "OLE1"};
    QTest::newRow("Form2") << 2 << 1
                           << QStringList{"HScroll1", "Text1", "Command1", "Command2", "Command3"};
    // The option group is one stop, at the button that is on, or at the
    // first while none is; the arrows go through the group.
    const QStringList fields{"Text1",    "Text2", "Text3", "Command2",
                             "Command1", "Text6", "Text7", "OLE1"};
    QTest::newRow("Form3 no figure") << 3 << 0 << fields + QStringList{"Option1"};
    QTest::newRow("Form3 Ellisse") << 3 << 1 << fields + QStringList{"Option1"};
    QTest::newRow("Form3 Iperbole") << 3 << 2 << fields + QStringList{"Option2"};
    QStringList parabola = fields + QStringList{"Option3"};
    parabola.removeOne(QStringLiteral("Text2")); // hidden with the parabola
    QTest::newRow("Form3 Parabola") << 3 << 3 << parabola;
    QTest::newRow("Form4") << 4 << 1 << QStringList{"Command3", "Command2", "Command1"};
}

void TestProperties::tabWalksTheOrder()
{
    QFETCH(int, window);
    QFETCH(int, figure);
    QFETCH(QStringList, order);
    ProgramFixture f;
    f.toParameters(3);
    forms::OptionButton* options[] = {&f.p.form3().Option1, &f.p.form3().Option2,
                                      &f.p.form3().Option3};
    if (figure > 0) {
        QTest::mouseClick(options[figure - 1]->widget(), Qt::LeftButton);
        f.avanti();
    }
    forms::Form& form = windowOf(f, window);
    form.Show();
    QTRY_VERIFY(form.widget()->isActiveWindow());
    QWidget* first = control(form, order.front());
    QVERIFY(first);
    first->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), first);
    QStringList walked{first->objectName()};
    // Once round and back to the first.
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, order + QStringList{order.front()});
}

QTEST_MAIN(TestProperties)
#include "tst_properties.moc"
