// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChangedPixels.h"

#include <algorithm>
#include <cmath>
#include <map>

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
    long count; // changed pixels inside
};

// Sorted, joined where they touch; then neighbours joined while the joined
// span holds no more than twice the changed pixels in it.
std::vector<Span> joinRow(std::vector<Span> spans)
{
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
    std::vector<Span> exact;
    for (const Span& s : spans) {
        if (!exact.empty() && s.x0 <= exact.back().x1 + 1) {
            Span& e = exact.back();
            // Overlapping marks count once: the joined run is all changed.
            e.x1 = std::max(e.x1, s.x1);
            e.count = e.x1 - e.x0 + 1;
        } else {
            exact.push_back({s.x0, s.x1, s.x1 - s.x0 + 1});
        }
    }
    std::vector<Span> joined;
    for (const Span& s : exact) {
        if (!joined.empty()) {
            Span& j = joined.back();
            if (long(s.x1 - j.x0 + 1) <= 2 * (j.count + s.count)) {
                j.x1 = s.x1;
                j.count += s.count;
                continue;
            }
        }
        joined.push_back(s);
    }
    return joined;
}

} // namespace

QRegion ChangedPixels::take(qreal dpr, QSize logicalSize)
{
    sortPoints();
    // Device runs as logical runs, row by logical row.
    std::map<int, std::vector<Span>> logical;
    const bool whole = dpr == 1.0;
    for (int y : dirty_) {
        std::vector<Run>& runs = rows_[std::size_t(y)];
        const int ly0 = whole ? y : int(std::floor(y / dpr));
        const int ly1 = whole ? y : int(std::ceil((y + 1) / dpr)) - 1;
        for (int ly = ly0; ly <= ly1; ++ly) {
            if (ly < 0 || ly >= logicalSize.height())
                continue;
            std::vector<Span>& row = logical[ly];
            for (const Run& r : runs) {
                const int x0 = whole ? r.x0 : int(std::floor(r.x0 / dpr));
                const int x1 = whole ? r.x1 : int(std::ceil((r.x1 + 1) / dpr)) - 1;
                const int a = std::max(0, x0), b = std::min(logicalSize.width() - 1, x1);
                if (a <= b)
                    row.push_back({a, b, b - a + 1});
            }
        }
        runs.clear();
    }
    dirty_.clear();

    // Rows with the same spans one below the other make one rectangle; the
    // rest stay rows of their own. The rectangles are banded, as QRegion
    // keeps them, so it takes them as they are.
    std::vector<QRect> rects;
    std::vector<Span> previous;
    int previousY = -2;
    std::size_t bandStart = 0;
    for (auto& [y, spans] : logical) {
        const std::vector<Span> row = joinRow(std::move(spans));
        const bool same =
            y == previousY + 1 && row.size() == previous.size() &&
            std::equal(row.begin(), row.end(), previous.begin(),
                       [](const Span& a, const Span& b) { return a.x0 == b.x0 && a.x1 == b.x1; });
        if (same) {
            for (std::size_t i = bandStart; i < rects.size(); ++i)
                rects[i].setBottom(y);
        } else {
            bandStart = rects.size();
            for (const Span& s : row)
                rects.emplace_back(QPoint(s.x0, y), QPoint(s.x1, y));
        }
        previous = row;
        previousY = y;
    }
    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), int(rects.size()));
    return region;
}

} // namespace forms
