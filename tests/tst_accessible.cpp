// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is handed, read through Qt's accessibility interfaces
// as its bridge reads them.
#include "Field.h"
#include "NumberText.h"
#include "ProgramFixture.h"

#include <QAbstractButton>
#include <QAccessible>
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
    Watchdog()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              while (!stop_) {
                  if (!armed_) {
                      wake_.wait(lock);
                  } else if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout &&
                             armed_ && std::chrono::steady_clock::now() >= deadline_) {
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
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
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
    std::thread thread_;
};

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
    void textQuestionsAlwaysEnd_data();
    void textQuestionsAlwaysEnd();
    void documentsTellWhereEachCharacterIs_data();
    void documentsTellWhereEachCharacterIs();
    void editsOnlyInsideTheText_data();
    void editsOnlyInsideTheText();
    void fieldHoldsABoundedText();
    void refusedValueIsTold();
    void calibrationInstructionLabelsTheBar();
    void windowsSayWhatTheyAreFor();
    void plotDescribesEveryFigure();
    void plotDescriptionStaysShort();
    void noPunctuationIsSpoken();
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
    QTest::newRow("title") << 1 << "CILINDRO IN ASSONOMETRIA:" << true;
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
    QTest::newRow("astral before Thai")
        << 3 << "Text7" << QStringLiteral("\U0001F600\u0E01") << QStringList{};
}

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
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        characters << text.mid(i, pair ? 2 : 1);
        i += pair;
    }
    const QStringList whole = text.isEmpty() ? QStringList{} : QStringList{text};
    struct Kind {
        QAccessible::TextBoundaryType boundary;
        const char* name;
        std::vector<Segment> segments;
        bool endInLast;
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
            while (at < n && offset >= kind.segments[std::size_t(at)].end)
                ++at;
            if (at == n && kind.endInLast && n > 0)
                at = n - 1;
            for (int side = -1; side <= 1; ++side) {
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
                int start = -2, end = -2;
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
        if (i > 0 && all[i - 1] == u'\n')
            QVERIFY2(r.top() > t->characterRect(i - 2).top(), qPrintable(what)); // a line lower
        previous = r;
    }
    QVERIFY(lines >= 5);
    QCOMPARE(t->characterRect(int(all.size())), QRect());
    QCOMPARE(t->offsetAtPoint(area.topLeft() - QPoint(5, 5)), -1);
}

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
    w.Text3.setText(QStringLiteral("abc"));
    QTest::mouseClick(w.Command2.widget(), Qt::LeftButton);
    QCOMPARE(f.messages, QStringList{QStringLiteral("Parametro p non è un numero")});
    QCOMPARE(w.Text3.BackColor(), QColor(255, 0, 0));
    QVERIFY(a->text(QAccessible::Description).contains(u"Valore rifiutato"));
    QVERIFY(a->text(QAccessible::Description).contains(u"numero")); // and what it takes
    QVERIFY(!accessible(w.Text1.widget())->text(QAccessible::Description).contains(u"rifiutato"));
    // Corrected, it stays red and refused until the window is activated again.
    w.Text3.setText(QStringLiteral("10"));
    QTest::mouseClick(w.Option1.widget(), Qt::LeftButton);
    QVERIFY(a->text(QAccessible::Description).contains(u"rifiutato"));
    f.avanti();
    f.riprendi();
    QCOMPARE(w.Text3.BackColor(), QColor(255, 255, 255));
    QVERIFY(!a->text(QAccessible::Description).contains(u"rifiutato"));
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
        ++n;
        QAccessibleInterface* a = accessible(form->widget());
        QCOMPARE(a->role(), QAccessible::Window);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Form%1").arg(n));
        // The title window's purpose is told by AVANTI, focused when it opens.
        QAccessibleInterface* told = n == 1 ? accessible(f.p.form1().Command1.widget()) : a;
        QVERIFY2(told->text(QAccessible::Description).size() > 40, qPrintable(form->Caption()));
    }
}

void TestAccessible::plotDescribesEveryFigure()
{
    ProgramFixture f;
    f.toParameters(11);
    QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
    QVERIFY(description(f.p.form4()).contains(u"vuoto"));
    f.avanti();
    QVERIFY(description(f.p.form4()).contains(u"una figura, cilindro ellittico in blu scuro"));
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

void TestAccessible::plotDescriptionStaysShort()
{
    ProgramFixture f;
    f.toParameters(11);
    QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
    qsizetype longest = 0;
    for (int n = 1; n <= 40; ++n) {
        f.p.form3().Text1.setText(QString::number(n)); // each figure told apart by its q
        f.avanti();
        f.riprendi();
        const QString d = description(f.p.form4());
        if (n == 16)
            longest = d.size();
        if (n > 16)
            QVERIFY2(d.size() <= longest + 40, qPrintable(QString::number(d.size())));
    }
    const QString d = description(f.p.form4());
    QVERIFY2(d.contains(u"Disegnate 40 figure"), qPrintable(d));
    QVERIFY(d.contains(u"Le ultime 16"));
    QVERIFY(d.contains(u"q 40,") && d.contains(u"q 25,"));
    QVERIFY(!d.contains(u"q 24,"));
}

namespace {

// What a control shows, which a reader may say as it stands.
QString caption(const QObject* o)
{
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
    static const QRegularExpression spoken(
        QStringLiteral(R"([:;()\[\]{}/\\|_*#<>@&%"«»…–—!]|-(?!\d))"));
    QStringList found;
    const QString name = a->text(QAccessible::Name);
    if (name.contains(spoken) && name != caption(a->object()))
        found << name;
    const QString description = a->text(QAccessible::Description);
    if (description.contains(spoken))
        found << description;
    for (int i = 0; i < a->childCount(); ++i)
        if (QAccessibleInterface* child = a->child(i))
            found << spokenPunctuation(child);
    return found;
}

} // namespace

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

QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
