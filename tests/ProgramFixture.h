// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Pixels.h"
#include "Program.h"

#include <QCoreApplication>
#include <QTest>

// Every event already posted has been handled: what has not happened by now
// was never going to happen, short of an activation still waiting.
inline void drainEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The real program with its messages observed and its end kept from ending
// the test, walked forward to the window a test needs.
struct ProgramFixture {
    forms::Runtime rt{Program::kTitle};
    Program p{rt};
    QStringList messages;
    QStringList captions;
    int ends = 0;

    ProgramFixture()
    {
        rt.setMessageSink([this](const QString& text, const QString& caption) {
            messages << text;
            captions << caption;
        });
        rt.setEndSink([this] { ++ends; });
        p.start();
    }
    void toCalibration()
    {
        p.form1().Command1.Click();
        QTRY_COMPARE(p.form2().activations(), 1);
    }
    void toParameters(int barValue)
    {
        toCalibration();
        p.form2().HScroll1.setValue(barValue);
        p.form2().Command1.Click();
        QTRY_COMPARE(p.form3().activations(), 1);
    }
    // AVANTI on the parameter window, as the user clicks it, to the plot.
    void avanti()
    {
        const int before = p.form4().activations();
        QTest::mouseClick(p.form3().Command2.widget(), Qt::LeftButton);
        QTRY_COMPARE(p.form4().activations(), before + 1);
    }
    // Back from the plot, keeping the drawing or clearing it.
    void riprendi(bool clear = false)
    {
        const int before = p.form3().activations();
        QTest::mouseClick((clear ? p.form4().Command2 : p.form4().Command1).widget(),
                          Qt::LeftButton);
        QTRY_COMPARE(p.form3().activations(), before + 1);
    }
};
