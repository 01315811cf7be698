// SPDX-License-Identifier: GPL-3.0-or-later
// Screens smaller than every window's design (an old projector's 640 x 480,
// and 320 x 200): each window, with its frame, and each control of it lie
// inside the screen's free area, at a resolution below the screen's.
#include "ProgramFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void insideTheFreeArea(forms::Form& form)
{
    QWidget* w = form.widget();
    // Laid out for good once its activation has run.
    QTRY_VERIFY(form.activations() > 0);
    const QRect area = w->screen()->availableGeometry();
    QVERIFY2(form.dpi() < 96, qPrintable(form.Caption() + u' ' + QString::number(form.dpi())));
    const QRect frame = w->windowHandle()->frameGeometry();
    QVERIFY2(area.contains(frame),
             qPrintable(form.Caption() + QStringLiteral(" frame at ") + describe(frame) +
                        QStringLiteral(" in ") + describe(area)));
    int controls = 0;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->objectName().isEmpty() || c->objectName().startsWith(u"qt_") || !c->isVisible())
            continue;
        const QRect r(c->mapToGlobal(QPoint(0, 0)), c->size());
        QVERIFY2(!r.isEmpty() && area.contains(r) && w->geometry().contains(r),
                 qPrintable(form.Caption() + u' ' + c->objectName() + QStringLiteral(" at ") +
                            describe(r)));
        ++controls;
    }
    QVERIFY(controls >= 2);
}

} // namespace

class TestSmallScreen : public QObject {
    Q_OBJECT
private slots:
    void everyWindowInsideTheFreeArea();
};

void TestSmallScreen::everyWindowInsideTheFreeArea()
{
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().height() <= 480);
    ProgramFixture f;
    insideTheFreeArea(f.p.form1());
    f.toParameters(3);
    insideTheFreeArea(f.p.form2());
    insideTheFreeArea(f.p.form3());
    QTest::mouseClick(f.p.form3().Option1.widget(), Qt::LeftButton);
    f.avanti();
    insideTheFreeArea(f.p.form4());
    QVERIFY(f.messages.isEmpty());
}

QTEST_MAIN(TestSmallScreen)
#include "tst_small_screen.moc"
