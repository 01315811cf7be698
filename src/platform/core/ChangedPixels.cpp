// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChangedPixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace forms {

void ChangedPixels::setSize(int width, int height)
{
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    blocksPerRow_ = (std::size_t(width_) + kBlock - 1) / kBlock;
    blockRows_ = (std::size_t(height_) + kBlock - 1) / kBlock;
    blocks_.assign(blocksPerRow_ * blockRows_, 0);
}

void ChangedPixels::markRun(int y, int x0, int x1)
{
    x0 = std::max(0, x0);
    x1 = std::min(width_ - 1, x1);
    if (x0 > x1 || y < 0 || y >= height_)
        return;
    std::uint8_t* row = &blocks_[std::size_t(y / kBlock) * blocksPerRow_];
    std::memset(row + x0 / kBlock, 1, std::size_t(x1 / kBlock - x0 / kBlock + 1));
}

void ChangedPixels::clear()
{
    std::fill(blocks_.begin(), blocks_.end(), 0);
}

namespace {

// A rectangle of blocks growing down the block rows, and its changed blocks.
struct Growing {
    int x0, x1, y0, y1;
    long changed;
    long area() const { return long(x1 - x0 + 1) * (y1 - y0 + 1); }
};

// Rectangles grow down the rows: a run joins one that ends in its row or the
// row above while the rectangle holds no more than the cost of a rectangle
// in blocks that did not change.
class Grower {
public:
    explicit Grower(long maxWaste) : maxWaste_(maxWaste) {}
    void row(int y, const std::vector<std::pair<int, int>>& runs)
    {
        still_.clear();
        for (const auto& [x0, x1] : runs) {
            Growing* best = nullptr;
            long bestWaste = maxWaste_ + 1;
            for (Growing& g : open_) {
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
    std::vector<Growing> rectangles()
    {
        done_.insert(done_.end(), open_.begin(), open_.end());
        return std::move(done_);
    }

private:
    long maxWaste_;
    std::vector<Growing> open_, still_, done_;
};

} // namespace

std::vector<QRect> ChangedPixels::take(qreal dpr, QSize logicalSize)
{
    Grower grower(kRectangleCost / (kBlock * kBlock));
    std::vector<std::pair<int, int>> runs;
    for (std::size_t by = 0; by < blockRows_; ++by) {
        std::uint8_t* row = &blocks_[by * blocksPerRow_];
        runs.clear();
        for (std::size_t bx = 0; bx < blocksPerRow_;) {
            // Eight blocks at a time where none changed.
            std::uint64_t eight = 0;
            if (bx + 8 <= blocksPerRow_ && (std::memcpy(&eight, row + bx, 8), eight == 0)) {
                bx += 8;
                continue;
            }
            if (!row[bx]) {
                ++bx;
                continue;
            }
            const std::size_t from = bx;
            while (bx < blocksPerRow_ && row[bx])
                ++bx;
            runs.emplace_back(int(from), int(bx - 1));
        }
        if (runs.empty())
            continue;
        std::memset(row, 0, blocksPerRow_);
        grower.row(int(by), runs);
    }
    std::vector<QRect> rects;
    const QRect logical(QPoint(0, 0), logicalSize);
    for (const Growing& g : grower.rectangles()) {
        // In device pixels, then the logical pixels that show them.
        const int x0 = g.x0 * kBlock, y0 = g.y0 * kBlock;
        const int x1 = std::min(width_, (g.x1 + 1) * kBlock),
                  y1 = std::min(height_, (g.y1 + 1) * kBlock);
        const QRect r =
            dpr == 1.0 ? QRect(x0, y0, x1 - x0, y1 - y0)
                       : QRect(QPoint(int(std::floor(x0 / dpr)), int(std::floor(y0 / dpr))),
                               QPoint(int(std::ceil(x1 / dpr)) - 1, int(std::ceil(y1 / dpr)) - 1));
        const QRect shown = r & logical;
        if (!shown.isEmpty())
            rects.push_back(shown);
    }
    return rects;
}

} // namespace forms
