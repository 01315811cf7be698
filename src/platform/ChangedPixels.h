// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRegion>
#include <QSize>
#include <algorithm>
#include <vector>

namespace forms {

// Which device pixels of an image changed value since the region was last
// taken, row by row, as runs. The region it gives covers every one of them;
// each of its rectangles holds at most kRectangleCost pixels that did not
// change. So a window repaints what a drawing changed: a line drawn again
// over itself, or a figure over the same frame, costs only its new pixels.
// It knows nothing of what the pixels hold; the one who writes them says
// which changed.
class ChangedPixels {
public:
    // What one more rectangle costs to repaint, in pixels. In Qt 6.4 on
    // X11 each rectangle costs about as much as tens of thousands of pixels:
    // a figure's changed pixels as 7,000 rectangles took 170 ms to reach the
    // screen; joined while a rectangle held up to 256 x 256 unchanged
    // pixels, as quick as its bounding boxes, for a fraction of the pixels.
    static constexpr long kRectangleCost = 65536;

    // Rows for an image of this many device rows; what was marked in rows
    // that remain stays marked.
    void setRows(int rows);
    // Pixel (x, y) was written, and whether that changed it. Every write
    // is kept and sorted out later: `changed` comes from the old value, just
    // read from memory, and nothing here may wait for it, neither a branch
    // nor the place of the next note.
    void note(int x, int y, bool changed)
    {
        if (count_ == points_.size()) [[unlikely]]
            points_.resize(std::max<std::size_t>(1024, points_.size() * 2));
        points_[count_++] = {x, y, changed};
    }
    // Pixels x0 ... x1 of row y.
    void markRun(int y, int x0, int x1);
    void clear();
    // The rectangles to repaint, in logical pixels for a device pixel
    // ratio, clipped to a logical size; they may overlap. The marks are
    // cleared.
    std::vector<QRect> take(qreal devicePixelRatio, QSize logicalSize);

private:
    struct Run {
        int x0, x1;
    };
    struct Point {
        int x, y;
        bool changed;
    };
    // The noted pixels, sorted into the rows' runs.
    void sortPoints();
    std::vector<std::vector<Run>> rows_;
    std::vector<int> dirty_; // rows with a mark, in the order first marked
    std::vector<Point> points_;
    std::size_t count_ = 0;
    std::vector<std::vector<Run>> scaled_; // logical rows, at other ratios
    std::vector<int> rowStarts_;
    std::vector<int> xs_;
};

} // namespace forms
