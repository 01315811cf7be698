// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace forms {

// Which parts of an image changed value since the rectangles were last
// taken, in blocks of kBlock x kBlock device pixels. The rectangles it gives
// cover every changed block; each holds at most kRectangleCost pixels of
// blocks where nothing changed. So a window repaints what a drawing changed:
// a line drawn again over itself, or a figure over the same frame, costs
// only its new pixels. It knows nothing of what the pixels hold; the one who
// writes them says which changed.
class ChangedPixels {
public:
    // Small beside a rectangle's cost, large enough that a figure's scattered
    // dots fall into a few hundred blocks and the flags of a whole screen
    // stay a few kilobytes, read back in a microsecond.
    static constexpr int kBlock = 32;
    // What one more rectangle costs to repaint, in pixels. Through one
    // painter clip of many, each cost tens of thousands of pixels on X11 (a
    // figure as 7,000 rectangles took 170 ms to reach the screen); written
    // one at a time into the window's buffer, far less: at 7680 x 4320 a
    // figure reached the screen sooner when a rectangle held up to
    // 128 x 128 unchanged pixels than with 256 x 256, at 1920 x 1080 as
    // soon, and 64 x 64 was slower there.
    static constexpr long kRectangleCost = 16384;

    // Where a drawing loop notes its pixels: plain memory, so that notes
    // can be kept in registers through a loop of stores.
    struct Notes {
        std::uint8_t* blocks;
        std::size_t blocksPerRow;
        // Pixel (x, y) was written, and whether that changed it: no branch
        // on `changed`, which comes from the old value just read, so the
        // drawing need not wait for it.
        void note(int x, int y, bool changed) const { blocks[index(x, y)] |= changed; }
        std::size_t index(int x, int y) const
        {
            return std::size_t(y) / kBlock * blocksPerRow + std::size_t(x) / kBlock;
        }
    };
    // Notes for pixels that mostly follow one another in a block, as a
    // circle's dots do: a block's flag is written when the stream leaves
    // it, so a pixel's note never waits for the one before.
    class Stream {
    public:
        explicit Stream(Notes notes) : notes_(notes) {}
        ~Stream() { flush(); }
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;
        void note(int x, int y, bool changed)
        {
            const std::size_t b = notes_.index(x, y);
            if (b != block_) {
                flush();
                block_ = b;
            }
            changed_ |= changed;
        }

    private:
        void flush()
        {
            if (block_ != kNone)
                notes_.blocks[block_] |= changed_;
            changed_ = false;
        }
        static constexpr std::size_t kNone = ~std::size_t(0);
        Notes notes_;
        std::size_t block_ = kNone;
        bool changed_ = false;
    };

    // For an image of this many device pixels; nothing is marked.
    void setSize(int width, int height);
    Notes notes() { return {blocks_.data(), blocksPerRow_}; }
    void note(int x, int y, bool changed) { notes().note(x, y, changed); }
    // Pixels x0 ... x1 of row y.
    void markRun(int y, int x0, int x1);
    void clear();
    // The rectangles to repaint, in logical pixels for a device pixel
    // ratio, clipped to a logical size; they may overlap. The marks are
    // cleared.
    std::vector<QRect> take(qreal devicePixelRatio, QSize logicalSize);

private:
    int width_ = 0, height_ = 0;
    std::size_t blocksPerRow_ = 0, blockRows_ = 0;
    std::vector<std::uint8_t> blocks_;
};

} // namespace forms
