// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChangedPixels.h"

#include <algorithm>
#include <cmath>

namespace forms {

void ChangedPixels::setRows(int rows)
{
    const std::size_t n = std::size_t(std::max(0, rows));
    if (n < rows_.size()) {
        sortPoints();
        dirty_.erase(std::remove_if(dirty_.begin(), dirty_.end(),
                                    [n](int y) { return std::size_t(y) >= n; }),
                     dirty_.end());
        for (std::size_t y = n; y < rows_.size(); ++y)
            rows_[y].clear();
    }
    rows_.resize(n);
}

void ChangedPixels::markRun(int y, int x0, int x1)
{
    if (x0 > x1)
        return;
    std::vector<Run>& runs = rows_[std::size_t(y)];
    if (runs.empty())
        dirty_.push_back(y);
    else if (runs.back().x1 + 1 >= x0 && x1 + 1 >= runs.back().x0) {
        runs.back().x0 = std::min(runs.back().x0, x0);
        runs.back().x1 = std::max(runs.back().x1, x1);
        return;
    }
    runs.push_back({x0, x1});
}

void ChangedPixels::clear()
{
    for (int y : dirty_)
        rows_[std::size_t(y)].clear();
    dirty_.clear();
    count_ = 0;
}

void ChangedPixels::sortPoints()
{
    // By row first, counting: a figure notes thousands of pixels in no order.
    const std::size_t rows = rows_.size();
    rowStarts_.assign(rows + 1, 0);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count_; ++i)
        if (points_[i].changed && std::size_t(points_[i].y) < rows) {
            ++rowStarts_[std::size_t(points_[i].y) + 1];
            points_[kept++] = points_[i];
        }
    for (std::size_t y = 0; y < rows; ++y)
        rowStarts_[y + 1] += rowStarts_[y];
    xs_.resize(kept);
    std::vector<int> next(rowStarts_.begin(), rowStarts_.end() - 1);
    for (std::size_t i = 0; i < kept; ++i)
        xs_[std::size_t(next[std::size_t(points_[i].y)]++)] = points_[i].x;
    for (std::size_t y = 0; y < rows; ++y) {
        const auto from = xs_.begin() + rowStarts_[y], to = xs_.begin() + rowStarts_[y + 1];
        if (from == to)
            continue;
        std::sort(from, to);
        int x0 = *from, x1 = *from;
        for (auto x = from + 1; x != to; ++x) {
            if (*x > x1 + 1) {
                markRun(int(y), x0, x1);
                x0 = *x;
            }
            x1 = std::max(x1, *x);
        }
        markRun(int(y), x0, x1);
    }
    count_ = 0;
}

namespace {

// A rectangle growing down the rows, and the changed pixels in it.
struct Growing {
    int x0, x1, y0, y1;
    long changed;
    long area() const { return long(x1 - x0 + 1) * (y1 - y0 + 1); }
};

} // namespace

std::vector<QRect> ChangedPixels::take(qreal dpr, QSize logicalSize)
{
    sortPoints();
    std::sort(dirty_.begin(), dirty_.end());
    // The runs of each logical row, in order of rows: at a ratio of 1 the
    // device rows themselves.
    std::vector<std::pair<int, std::vector<Run>*>> rows;
    const bool same = dpr == 1.0;
    if (same) {
        for (int y : dirty_)
            if (y < logicalSize.height())
                rows.emplace_back(y, &rows_[std::size_t(y)]);
    } else {
        scaled_.resize(std::size_t(std::max(0, logicalSize.height())));
        for (int y : dirty_) {
            const int ly0 = std::max(0, int(std::floor(y / dpr)));
            const int ly1 = std::min(logicalSize.height() - 1, int(std::ceil((y + 1) / dpr)) - 1);
            for (int ly = ly0; ly <= ly1; ++ly) {
                std::vector<Run>& row = scaled_[std::size_t(ly)];
                if (row.empty())
                    rows.emplace_back(ly, &row);
                for (const Run& r : rows_[std::size_t(y)])
                    row.push_back(
                        {int(std::floor(r.x0 / dpr)), int(std::ceil((r.x1 + 1) / dpr)) - 1});
            }
        }
        std::sort(rows.begin(), rows.end());
    }

    // Rectangles grow down the rows: a run joins one that ends in its row or
    // the row above while the rectangle holds no more than kRectangleCost
    // pixels that did not change. Each rectangle costs Qt about that much
    // to repaint, whatever its size, so fewer larger ones are quicker.
    std::vector<Growing> open, still, done;
    const int right = logicalSize.width() - 1;
    for (auto& [y, runs] : rows) {
        std::sort(runs->begin(), runs->end(),
                  [](const Run& a, const Run& b) { return a.x0 < b.x0; });
        still.clear();
        for (std::size_t i = 0; i < runs->size();) {
            // An exact run: the marks that touch or overlap, joined.
            int x0 = (*runs)[i].x0, x1 = (*runs)[i].x1;
            for (++i; i < runs->size() && (*runs)[i].x0 <= x1 + 1; ++i)
                x1 = std::max(x1, (*runs)[i].x1);
            x0 = std::max(0, x0);
            x1 = std::min(right, x1);
            if (x0 > x1)
                continue;
            Growing* best = nullptr;
            long bestWaste = kRectangleCost + 1;
            for (Growing& g : open) {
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
                open.push_back({x0, x1, y, y, long(x1 - x0 + 1)});
        }
        runs->clear();
        // Those that did not reach this row are done.
        for (const Growing& g : open)
            (g.y1 == y ? still : done).push_back(g);
        std::swap(open, still);
    }
    for (int y : dirty_)
        rows_[std::size_t(y)].clear();
    dirty_.clear();
    done.insert(done.end(), open.begin(), open.end());
    std::vector<QRect> rects;
    rects.reserve(done.size());
    for (const Growing& g : done)
        rects.emplace_back(QPoint(g.x0, g.y0), QPoint(g.x1, g.y1));
    return rects;
}

} // namespace forms
