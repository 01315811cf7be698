// SPDX-License-Identifier: GPL-3.0-or-later
#include "Activation.h"

#include <QElapsedTimer>
#include <QTest>

using forms::Activation;

// A window's activation as the window sees it: it becomes active, is ready
// or not, and its handler runs once for each time it became active.
class TestActivation : public QObject {
    Q_OBJECT
private slots:
    void firesOnceWhenReady();
    void waitsForReadiness_data();
    void waitsForReadiness();
    void fallbackFiresAWindowNeverReady();
    void cancelledNeverFires();
};

namespace {

struct Window {
    bool ready = false;
    int handled = 0;
    Activation activation{[this] { return ready; }, [this] { ++handled; }};
};

} // namespace

void TestActivation::firesOnceWhenReady()
{
    Window w;
    w.ready = true;
    QCOMPARE(w.activation.state(), Activation::State::Idle);
    w.activation.begin();
    // Looked at once the events at hand are handled, not from inside begin.
    QCOMPARE(w.handled, 0);
    QCOMPARE(w.activation.state(), Activation::State::Waiting);
    QTRY_COMPARE(w.handled, 1);
    QCOMPARE(w.activation.state(), Activation::State::Fired);
    // More news from the window, and the fallback's time, change nothing.
    w.activation.checkSoon();
    w.activation.tryNow();
    QTest::qWait(Activation::kFallbackMs + 100);
    QCOMPARE(w.handled, 1);
    QCOMPARE(w.activation.count(), 1);
    // Active again: it runs again.
    w.activation.begin();
    QTRY_COMPARE(w.handled, 2);
    QCOMPARE(w.activation.count(), 2);
}

void TestActivation::waitsForReadiness_data()
{
    QTest::addColumn<bool>("queued");
    QTest::newRow("a queued look") << true;
    QTest::newRow("asked at once") << false;
}

// Not ready: nothing runs until the window is, and says so.
void TestActivation::waitsForReadiness()
{
    QFETCH(bool, queued);
    Window w;
    w.activation.begin();
    QTest::qWait(50);
    QCOMPARE(w.handled, 0);
    w.ready = true;
    QTest::qWait(50);
    QCOMPARE(w.handled, 0); // it has not looked again
    if (queued) {
        w.activation.checkSoon();
        QCOMPARE(w.handled, 0);
        QTRY_COMPARE(w.handled, 1);
    } else {
        w.activation.tryNow();
        QCOMPARE(w.handled, 1);
    }
}

void TestActivation::fallbackFiresAWindowNeverReady()
{
    Window w;
    QElapsedTimer t;
    t.start();
    w.activation.begin();
    QTRY_COMPARE_WITH_TIMEOUT(w.handled, 1, 5000);
    QVERIFY(t.elapsed() >= Activation::kFallbackMs - 10);
    QCOMPARE(w.activation.state(), Activation::State::Fired);
}

void TestActivation::cancelledNeverFires()
{
    Window w;
    w.activation.begin();
    w.activation.cancel();
    QCOMPARE(w.activation.state(), Activation::State::Idle);
    w.ready = true;
    w.activation.checkSoon();
    w.activation.tryNow();
    QTest::qWait(Activation::kFallbackMs + 200);
    QCOMPARE(w.handled, 0);
}

QTEST_GUILESS_MAIN(TestActivation)
#include "tst_activation.moc"
