// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"

#include <vector>

// Keeps every call in user units, as the windows made it.
class RecordingCanvas : public forms::Canvas {
public:
    struct Dot {
        float x, y;
        QRgb colour;
        int width;
    };
    struct Segment {
        float x1, y1, x2, y2;
        int width;
    };

    explicit RecordingCanvas(QSize size = {1000, 750}) : Canvas(size) {}

    std::vector<Dot> dots;
    std::vector<Segment> lines;
    int clears = 0;

protected:
    void dot(float x, float y, QRgb colour) override
    {
        // The width is copied at the call, so a later setDrawWidth leaves the recorded dots as
        // they were drawn.
        dots.push_back({x, y, colour, DrawWidth()});
    }
    void line(float x1, float y1, float x2, float y2) override
    {
        lines.push_back({x1, y1, x2, y2, DrawWidth()});
    }
    // Recorded marks are dropped along with the drawing, while the count stays, so a test can tell
    // a cleared canvas from one that was not drawn on.
    void clear() override
    {
        ++clears;
        dots.clear();
        lines.clear();
    }
};
