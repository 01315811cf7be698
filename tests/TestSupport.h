#pragma once

#include "Program.h"

#include <QImage>
#include <QTest>

// Pixels of one colour in an image, and where they lie.
inline int countColour(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

inline QRect boundsOf(const QImage& image, QRgb colour)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                r |= QRect(x, y, 1, 1);
    return r;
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
        p.form1.Command1.Click();
        QTRY_COMPARE(p.form2.activations(), 1);
    }
    void toParameters(int barValue)
    {
        toCalibration();
        p.form2.HScroll1.setValue(barValue);
        p.form2.Command1.Click();
        QTRY_COMPARE(p.form3.activations(), 1);
    }
};
