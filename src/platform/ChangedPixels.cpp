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
        if (std::size_t(points_[i].y) < rows) {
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

struct Span {
    int x0, x1; // inclusive
};

// Sorted, joined where they touch or overlap: the exact runs of a row.
std::vector<Span> exactRuns(std::vector<Span> spans)
{
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
    std::vector<Span> runs;
    for (const Span& s : spans) {
        if (!runs.empty() && s.x0 <= runs.back().x1 + 1)
            runs.back().x1 = std::max(runs.back().x1, s.x1);
        else
            runs.push_back(s);
    }
    return runs;
}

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
    // Device runs as logical runs, row by logical row.
    std::vector<std::vector<Span>> logical(std::size_t(std::max(0, logicalSize.height())));
    std::vector<int> rows;
    const bool whole = dpr == 1.0;
    for (int y : dirty_) {
        std::vector<Run>& runs = rows_[std::size_t(y)];
        const int ly0 = whole ? y : int(std::floor(y / dpr));
        const int ly1 = whole ? y : int(std::ceil((y + 1) / dpr)) - 1;
        for (int ly = std::max(0, ly0); ly <= std::min(logicalSize.height() - 1, ly1); ++ly) {
            std::vector<Span>& row = logical[std::size_t(ly)];
            if (row.empty())
                rows.push_back(ly);
            for (const Run& r : runs) {
                const int x0 = whole ? r.x0 : int(std::floor(r.x0 / dpr));
                const int x1 = whole ? r.x1 : int(std::ceil((r.x1 + 1) / dpr)) - 1;
                const int a = std::max(0, x0), b = std::min(logicalSize.width() - 1, x1);
                if (a <= b)
                    row.push_back({a, b});
            }
        }
        runs.clear();
    }
    dirty_.clear();
    std::sort(rows.begin(), rows.end());

    // Rectangles grow down the rows: a run joins one that ends in its row or
    // the row above while the rectangle holds no more than kRectangleCost
    // pixels that did not change. Each rectangle costs Qt about that much
    // to repaint, whatever its size, so fewer larger ones are quicker.
    std::vector<Growing> open, done;
    for (int y : rows) {
        std::vector<Growing> still;
        for (const Span& s : exactRuns(std::move(logical[std::size_t(y)]))) {
            Growing* best = nullptr;
            long bestWaste = kRectangleCost + 1;
            for (Growing& g : open) {
                if (g.y1 < y - 1)
                    continue;
                const Growing u{std::min(g.x0, s.x0), std::max(g.x1, s.x1), g.y0, y,
                                g.changed + (s.x1 - s.x0 + 1)};
                const long waste = u.area() - u.changed;
                if (waste < bestWaste) {
                    bestWaste = waste;
                    best = &g;
                }
            }
            if (best) {
                best->x0 = std::min(best->x0, s.x0);
                best->x1 = std::max(best->x1, s.x1);
                best->y1 = y;
                best->changed += s.x1 - s.x0 + 1;
            } else {
                open.push_back({s.x0, s.x1, y, y, long(s.x1 - s.x0 + 1)});
            }
        }
        // Those that did not reach this row are done.
        for (const Growing& g : open)
            (g.y1 == y ? still : done).push_back(g);
        open = std::move(still);
    }
    done.insert(done.end(), open.begin(), open.end());
    std::vector<QRect> rects;
    for (const Growing& g : done)
        rects.emplace_back(QPoint(g.x0, g.y0), QPoint(g.x1, g.y1));
    return rects;
}

} // namespace forms
