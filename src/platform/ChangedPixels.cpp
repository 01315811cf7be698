// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChangedPixels.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace forms {

// Rows start on a word of their own, so a width of 100 takes (100 + 63) / 64 = 2 words a row.
// dirty_ holds a flag for each row, which lets take pass over untouched rows without reading their
// words.
void ChangedPixels::setSize(int width, int height)
{
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    wordsPerRow_ = (std::size_t(width_) + 63) / 64;
    words_.assign(wordsPerRow_ * std::size_t(height_), 0);
    dirty_.assign(std::size_t(height_), 0);
}

// Both ends are included. The run is clipped to the image, and one that lies wholly outside marks
// nothing.
void ChangedPixels::markRun(int y, int x0, int x1)
{
    x0 = std::max(0, x0);
    x1 = std::min(width_ - 1, x1);
    if (x0 > x1 || y < 0 || y >= height_)
        return;
    std::uint64_t* row = &words_[std::size_t(y) * wordsPerRow_];
    // lo and hi are the first and last bit to set within word w. A run from 60 to 70 sets bits 60
    // to 63 of word 0 and bits 0 to 6 of word 1.
    for (int w = x0 >> 6; w <= x1 >> 6; ++w) {
        const int lo = std::max(x0, w * 64) - w * 64, hi = std::min(x1, w * 64 + 63) - w * 64;
        // Bit 63 needs its own case: shifting a 64-bit value by 64 is undefined.
        const std::uint64_t upper =
            hi == 63 ? ~std::uint64_t(0) : (std::uint64_t(1) << (hi + 1)) - 1;
        row[w] |= upper & ~((std::uint64_t(1) << lo) - 1);
    }
    dirty_[std::size_t(y)] = 1;
}

void ChangedPixels::clear()
{
    std::fill(words_.begin(), words_.end(), 0);
    std::fill(dirty_.begin(), dirty_.end(), 0);
}

void ChangedPixels::takeRow(int y, std::vector<Run>& runs)
{
    std::uint64_t* row = &words_[std::size_t(y) * wordsPerRow_];
    // The start of the run being read, or -1 between runs. It outlives the word loop, so a run
    // that crosses a word boundary comes out as one.
    int start = -1;
    for (std::size_t w = 0; w < wordsPerRow_; ++w) {
        std::uint64_t bits = row[w];
        row[w] = 0;
        const int base = int(w * 64);
        // Runs of ones, then of zeros, in turn through the word.
        int at = 0;
        while (at < 64) {
            if (start < 0) {
                const std::uint64_t rest = bits >> at;
                if (rest == 0)
                    break;
                at += std::countr_zero(rest);
                start = base + at;
            } else {
                // Inverted, the first one bit marks the end of the run. Nothing left means ones up
                // to the top of the word, so `at` becomes 64 and the run stays open for the next
                // word.
                const std::uint64_t rest = ~bits >> at;
                const int ones = rest == 0 ? 64 - at : std::countr_zero(rest);
                at += ones;
                if (at < 64) {
                    runs.push_back({start, base + at - 1});
                    start = -1;
                }
            }
        }
    }
    // A run still open here reached the top bit of the last word, so it ends with the row.
    if (start >= 0)
        runs.push_back({start, width_ - 1});
    dirty_[std::size_t(y)] = 0;
}

namespace {

// A rectangle growing down the rows, and the changed pixels in it.
struct Growing {
    // Corners are inclusive on both sides, hence the + 1 in area.
    int x0, x1, y0, y1;
    long changed;
    long area() const { return long(x1 - x0 + 1) * (y1 - y0 + 1); }
};

// Rectangles grow down the rows: a run joins one that ends in its row or the
// row above while the rectangle holds no more than the cost of a rectangle
// in pixels that did not change.
class Grower {
public:
    // Rows must come in rising order. An open rectangle 0 to 9 of one full row, met by a run 5 to
    // 14 in the next, would cover 15 x 2 = 30 pixels with 20 changed, a waste of 10. The run joins
    // the rectangle that wastes least.
    void row(int y, const std::vector<std::pair<int, int>>& runs)
    {
        still_.clear();
        for (const auto& [x0, x1] : runs) {
            Growing* best = nullptr;
            // One above the limit, so that the strict comparison still admits a waste of exactly
            // kRectangleCost.
            long bestWaste = ChangedPixels::kRectangleCost + 1;
            for (Growing& g : open_) {
                // Rows without runs are not passed in, so an open rectangle may have ended further
                // up than the row above.
                if (g.y1 < y - 1)
                    continue;
                const Growing u{std::min(g.x0, x0), std::max(g.x1, x1), g.y0, y,
                                g.changed + (x1 - x0 + 1)};
                const long waste = u.area() - u.changed;
                if (waste < bestWaste) {
                    bestWaste = waste;
                    best = &g;
                }
            }
            if (best)
                *best = {std::min(best->x0, x0), std::max(best->x1, x1), best->y0, y,
                         best->changed + (x1 - x0 + 1)};
            else
                open_.push_back({x0, x1, y, y, long(x1 - x0 + 1)});
        }
        // Those that did not reach this row are done.
        for (const Growing& g : open_)
            (g.y1 == y ? still_ : done_).push_back(g);
        std::swap(open_, still_);
    }
    std::vector<QRect> rectangles()
    {
        done_.insert(done_.end(), open_.begin(), open_.end());
        std::vector<QRect> rects;
        rects.reserve(done_.size());
        for (const Growing& g : done_)
            rects.emplace_back(QPoint(g.x0, g.y0), QPoint(g.x1, g.y1));
        return rects;
    }

private:
    std::vector<Growing> open_, still_, done_;
};

} // namespace

std::vector<QRect> ChangedPixels::take(qreal dpr, QSize logicalSize)
{
    Grower grower;
    std::vector<Run> device;
    std::vector<std::pair<int, int>> logical;
    const int right = logicalSize.width() - 1, bottom = logicalSize.height() - 1;
    // The logical row being gathered, from the device rows that reach it.
    int current = -1;
    std::vector<std::pair<int, int>> joined;
    auto flush = [&] {
        if (current < 0 || logical.empty())
            return;
        if (dpr == 1.0) { // one device row: its runs are sorted and apart
            grower.row(current, logical);
            logical.clear();
            return;
        }
        // Sorted and joined where they touch: the exact runs of the row.
        std::sort(logical.begin(), logical.end());
        joined.clear();
        for (const auto& [a, b] : logical) {
            // The ends are inclusive, so a run starting one past the last end touches it.
            // Overlapping runs left apart would count pixels twice as changed and make the waste
            // look too small.
            if (!joined.empty() && a <= joined.back().second + 1)
                joined.back().second = std::max(joined.back().second, b);
            else
                joined.emplace_back(a, b);
        }
        grower.row(current, joined);
        logical.clear();
    };
    for (int y = 0; y < height_; ++y) {
        if (!dirty_[std::size_t(y)])
            continue;
        device.clear();
        takeRow(y, device);
        // A device row covers y / dpr to (y + 1) / dpr, and all logical rows it touches are taken.
        // At 1.5, device row 1 spans 0.67 to 1.33 and so reaches logical rows 0 and 1.
        const int ly0 = dpr == 1.0 ? y : int(std::floor(y / dpr));
        const int ly1 = dpr == 1.0 ? y : int(std::ceil((y + 1) / dpr)) - 1;
        for (int ly = ly0; ly <= std::min(ly1, bottom); ++ly) {
            if (ly != current) {
                flush();
                current = ly;
            }
            for (const Run& r : device) {
                const int x0 = dpr == 1.0 ? r.x0 : int(std::floor(r.x0 / dpr));
                const int x1 = dpr == 1.0 ? r.x1 : int(std::ceil((r.x1 + 1) / dpr)) - 1;
                if (x0 <= right)
                    logical.emplace_back(std::max(0, x0), std::min(right, x1));
            }
        }
    }
    // The loop flushes a row when the next one begins, so the last is still waiting.
    flush();
    return grower.rectangles();
}

} // namespace forms
