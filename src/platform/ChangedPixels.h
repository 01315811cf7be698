// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRegion>
#include <QSize>
#include <vector>

namespace forms {

// Which device pixels of an image changed value since the region was last
// taken, row by row, as runs. The region it gives covers every one of them
// and at most twice as many pixels, so a window repaints what a drawing
// changed: a line drawn again over itself, or a figure over the same frame,
// costs only its new pixels. It knows nothing of what the pixels hold; the
// one who writes them says which changed.
class ChangedPixels {
public:
    // Rows for an image of this many device rows; what was marked in rows
    // that remain stays marked.
    void setRows(int rows);
    void mark(int x, int y)
    {
        std::vector<Run>& runs = rows_[std::size_t(y)];
        if (runs.empty())
            dirty_.push_back(y);
        else if (runs.back().x1 + 1 == x) {
            runs.back().x1 = x;
            return;
        } else if (runs.back().x0 <= x && x <= runs.back().x1) {
            return;
        }
        runs.push_back({x, x});
    }
    // Pixels x0 ... x1 of row y.
    void markRun(int y, int x0, int x1);
    void clear();
    // The region in logical pixels for a device pixel ratio, clipped to a
    // logical size; the marks are cleared.
    QRegion take(qreal devicePixelRatio, QSize logicalSize);

private:
    struct Run {
        int x0, x1;
    };
    std::vector<std::vector<Run>> rows_;
    std::vector<int> dirty_; // rows with a mark, in the order first marked
};

} // namespace forms
