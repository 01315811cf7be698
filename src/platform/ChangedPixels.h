// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

namespace forms {

// Which device pixels of an image changed value since the rectangles were
// last taken: a bit for each pixel. The rectangles it gives cover every one
// of them; each holds at most kRectangleCost pixels that did not change. So
// a window repaints what a drawing changed: a line drawn again over itself,
// or a figure over the same frame, costs only its new pixels. It knows
// nothing of what the pixels hold; the one who writes them says which
// changed.
class ChangedPixels {
public:
    // What one more rectangle costs to repaint, in pixels. In Qt 6.4 on
    // X11 each rectangle costs about as much as tens of thousands of pixels:
    // a figure's changed pixels as 7,000 rectangles took 170 ms to reach the
    // screen; joined while a rectangle held up to 256 x 256 unchanged
    // pixels, as quick as its bounding boxes, for a fraction of the pixels.
    static constexpr long kRectangleCost = 65536;

    // For an image of this many device pixels; nothing is marked.
    void setSize(int width, int height);
    // Pixel (x, y) was written, and whether that changed it: no branch on
    // `changed`, which comes from the old value just read from memory, so
    // the drawing need not wait for it.
    void note(int x, int y, bool changed)
    {
        words_[std::size_t(y) * wordsPerRow_ + std::size_t(x >> 6)] |= std::uint64_t(changed)
                                                                       << (x & 63);
        dirty_[std::size_t(y)] |= changed;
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
    // The runs of marked pixels in device row y, which is cleared.
    void takeRow(int y, std::vector<Run>& runs);

    int width_ = 0, height_ = 0;
    std::size_t wordsPerRow_ = 0;
    std::vector<std::uint64_t> words_;
    std::vector<unsigned char> dirty_;
};

} // namespace forms
