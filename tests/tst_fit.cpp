// SPDX-License-Identifier: GPL-3.0-or-later
// Windows whose design is larger than the screen: at twice the resolution a
// 1920 x 1080 screen has 960 x 540 logical pixels, less than the title
// window's 571 and the parameter window's 894 x 595.
#include "Pixels.h"
#include "ProgramFixture.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

namespace {

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

int countDark(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 100;
    return n;
}

// Every control lies inside its window, and the window on the screen.
void allReachable(const forms::Form& form)
{
    QWidget* w = form.widget();
    QTRY_VERIFY(w->isVisible());
    QVERIFY2(available().contains(w->geometry()), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                                                 .arg(form.Caption())
                                                                 .arg(w->x())
                                                                 .arg(w->y())
                                                                 .arg(w->width())
                                                                 .arg(w->height())));
    int controls = 0;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->objectName().isEmpty() || c->objectName().startsWith(u"qt_") || !c->isVisible())
            continue;
        const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
        QVERIFY2(w->rect().contains(r), qPrintable(form.Caption() + u' ' + c->objectName()));
        ++controls;
    }
    QVERIFY(controls >= 2);
}

} // namespace

class TestFit : public QObject {
    Q_OBJECT
private slots:
    void windowsLargerThanTheScreenFit();
    void documentsKeepTheirLayout_data();
    void documentsKeepTheirLayout();
};

void TestFit::windowsLargerThanTheScreenFit()
{
    ProgramFixture f;
    Form1& f1 = f.p.form1();
    QTRY_VERIFY(f1.widget()->isVisible());
    QCOMPARE(f1.widget()->devicePixelRatioF(), 2.0);
    // The design, whole, at a lower resolution: sizes and places in twips
    // scale together, texts with them.
    const double dpi = f1.dpi();
    QVERIFY2(dpi < 96 && dpi > 80, qPrintable(QString::number(dpi)));
    QCOMPARE(f1.widget()->size(),
             QSize(forms::twipsToPixels(11670, dpi), forms::twipsToPixels(8565, dpi)));
    QCOMPARE(f1.Command1.widget()->geometry(),
             QRect(forms::twipsToPixels(4440, dpi), forms::twipsToPixels(7320, dpi),
                   forms::twipsToPixels(2895, dpi), forms::twipsToPixels(855, dpi)));
    QCOMPARE(f1.Command1.widget()->font().pointSizeF(),
             QApplication::font().pointSizeF() * dpi / 96);
    allReachable(f1);
    // The title document is laid out at that resolution: its last lines are
    // inside the area.
    const QImage title = f1.OLE1.widget()->grab().toImage();
    QVERIFY(countDark(title.copy(0, title.height() * 2 / 3, title.width(), title.height() / 3)) >
            50);

    f.toParameters(3);
    allReachable(f.p.form2());
    forms::Form& f3 = f.p.form3();
    QVERIFY(f3.dpi() < 96);
    allReachable(f3);
    // Windows that fit are laid out as designed.
    QCOMPARE(f.p.form2().dpi(), 96.0);
}

void TestFit::documentsKeepTheirLayout_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("areaHeight"); // twips
    QTest::newRow("title") << 1 << 5535;
    QTest::newRow("help") << 3 << 2175;
}

void TestFit::documentsKeepTheirLayout()
{
    QFETCH(int, window);
    QFETCH(int, areaHeight);
    ProgramFixture f;
    if (window == 3)
        f.toParameters(3);
    const forms::Form& form = window == 1 ? static_cast<forms::Form&>(f.p.form1()) : f.p.form3();
    const forms::Document& document =
        (window == 1 ? f.p.form1().OLE1 : f.p.form3().OLE1).document();
    QVERIFY(form.dpi() < 96);
    // A fitted window is the design made smaller: the same lines, each
    // piece in the same place in twips.
    const forms::DocumentLayout designed = forms::layoutDocument(document, 96),
                                fitted = forms::layoutDocument(document, form.dpi());
    QCOMPARE(fitted.lines.size(), designed.lines.size());
    double lastTextBottom = 0;
    for (std::size_t i = 0; i < fitted.lines.size(); ++i) {
        const forms::PlacedLine &a = designed.lines[i], &b = fitted.lines[i];
        QCOMPARE(b.text(), a.text());
        const QString where = QStringLiteral("line %1 \"%2\"").arg(i).arg(a.text());
        QVERIFY2(std::abs(fitted.twips(b.baseline) - designed.twips(a.baseline)) <= 25,
                 qPrintable(where));
        QCOMPARE(b.pieces.size(), a.pieces.size());
        for (std::size_t k = 0; k < a.pieces.size(); ++k)
            QVERIFY2(std::abs(fitted.twips(b.pieces[k].x) - designed.twips(a.pieces[k].x)) <= 25,
                     qPrintable(where + QStringLiteral(", piece %1").arg(k)));
        if (!b.text().trimmed().isEmpty() || b.pieces.size() > 1)
            lastTextBottom = fitted.twips(b.baseline + b.descent);
    }
    QVERIFY2(lastTextBottom <= areaHeight, qPrintable(QString::number(lastTextBottom)));
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fit.moc"
