// SPDX-License-Identifier: GPL-3.0-or-later
#include "Surface.h"

#include "Clip.h"
#include "IndexedRow.h"
#include "VectorState.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace forms {

namespace {

QSize deviceSize(QSize logicalSize, qreal dpr)
{
    return {std::max(1, int(std::lround(logicalSize.width() * dpr))),
            std::max(1, int(std::lround(logicalSize.height() * dpr)))};
}

// A blank image, indexed (the background alone, at index 0) unless it is
// told 32 bits.
QImage makeImage(QSize device, qreal dpr, QRgb background,
                 QImage::Format format = QImage::Format_Indexed8)
{
    QImage image(device, format);
    // Qt gives a null image when there is no memory for it; thrown, it is
    // told like any other allocation that failed, not written through.
    if (image.isNull())
        throw std::bad_alloc();
    if (format == QImage::Format_Indexed8) {
        image.setColorTable({0xff000000u | background});
        image.fill(0);
    } else {
        image.fill(0xff000000u | background);
    }
    image.setDevicePixelRatio(dpr);
    return image;
}

// Rows of scratch the painter draws a slanted line on at a time.
constexpr int kStripRows = 64;

// Odd widths centre on the pixel that holds the point, even widths on the
// nearest pixel corner, so a dot and a line of the same width agree.
double snap(double device, int width)
{
    return width % 2 ? std::floor(device) + 0.5 : std::round(device);
}

// floor() for a value known to fit an int, without a library call.
int floorToInt(double v)
{
    const int i = int(v);
    return i > v ? i - 1 : i;
}

// The pixel (odd widths) or the corner (even widths) a dot or line of this
// width is centred on, as snap() places it; for values known to fit an int.
int snappedPixel(double device, int width)
{
    return floorToInt(width % 2 ? device : device + 0.5);
}

} // namespace

Surface::Surface(QSize logicalSize, qreal devicePixelRatio, QRgb background, double dpi)
    : Canvas(logicalSize, dpi, dpi), dpr_(devicePixelRatio > 0 ? devicePixelRatio : 1.0),
      background_(background)
{
}

void Surface::allocate()
{
    image_ = makeImage(deviceSize(size(), dpr_), dpr_, background_);
    colours_ = {0xff000000u | background_};
    bits_ = nullptr;
    changes_.setSize(image_.width(), image_.height());
}

Surface::Ink Surface::ink(QRgb colour)
{
    const QRgb rgb = 0xff000000u | colour;
    if (image_.isNull())
        allocate();
    if (!indexed())
        return {rgb, 0};
    const auto known = std::find(colours_.begin(), colours_.end(), rgb);
    if (known != colours_.end())
        return {rgb, uchar(known - colours_.begin())};
    if (colours_.size() < 256) {
        colours_.push_back(rgb);
        // Ours before it changes: a copy handed out keeps its own table.
        makeWritable();
        image_.setColorCount(int(colours_.size()));
        image_.setColor(int(colours_.size()) - 1, rgb);
        bits_ = nullptr; // the table's change may have moved nothing, but be sure
        return {rgb, uchar(colours_.size() - 1)};
    }
    // One colour more than a byte holds.
    QImage wide = image_.convertToFormat(QImage::Format_RGB32);
    if (wide.isNull())
        throw std::bad_alloc();
    wide.setDevicePixelRatio(dpr_);
    image_ = std::move(wide);
    colours_.clear();
    bits_ = nullptr;
    return {rgb, 0};
}

void Surface::convertRows(QImage& out, int x0, int x1, int y0, int y1) const
{
    const int w = x1 - x0, h = y1 - y0;
    if (out.width() < w || out.height() < h || out.format() != QImage::Format_RGB32)
        out = QImage(std::max(w, out.width()), std::max(h, out.height()), QImage::Format_RGB32);
    if (out.isNull())
        throw std::bad_alloc();
    copyRows(out, 0, 0, x0, x1, y0, y1);
}

void Surface::convertRowsInPlace(QImage& out, int x0, int x1, int y0, int y1) const
{
    copyRows(out, x0, y0, x0, x1, y0, y1);
}

void Surface::copyRows(QImage& out, int toX, int toY, int x0, int x1, int y0, int y1) const
{
    for (int y = y0; y < y1; ++y) {
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(toY + y - y0)) + toX;
        if (indexed())
            indexedRow(image_.constScanLine(y) + x0, to, x1 - x0, colours_);
        else
            std::memcpy(to, image_.constScanLine(y) + std::size_t(x0) * 4,
                        std::size_t(x1 - x0) * 4);
    }
}

QRegion Surface::takeDrawn()
{
    QRegion region;
    for (const QRect& r : changes_.take(dpr_, size()))
        region += r;
    return region;
}

void Surface::resize(QSize logicalSize, bool keep)
{
    if (logicalSize == size())
        return;
    const QSize device = deviceSize(logicalSize, dpr_);
    if (image_.isNull()) {
        // Nothing drawn yet: nothing to keep.
    } else if (!keep) {
        image_ = makeImage(device, dpr_, background_);
        colours_ = {0xff000000u | background_};
    } else if (device.width() > image_.width() || device.height() > image_.height()) {
        // A kept drawing is never cropped: the image only grows, so a window
        // made small and large again shows all it drew.
        QImage next =
            makeImage(device.expandedTo(image_.size()), dpr_, background_, image_.format());
        if (indexed())
            next.setColorTable(image_.colorTable());
        const QImage& old = image_;
        const std::size_t bytes = std::size_t(old.width()) * (indexed() ? 1 : 4);
        for (int y = 0; y < old.height(); ++y)
            std::memcpy(next.scanLine(y), old.constScanLine(y), bytes);
        image_ = std::move(next);
    }
    // The window is painted whole at its new size: what changed before
    // needs no repaint of its own, and a lost drawing none either.
    changes_.setSize(image_.width(), image_.height());
    bits_ = nullptr;
    setLogicalSize(logicalSize);
}

void Surface::unshareBuffer()
{
    if (image_.isNull())
        allocate();
    bits_ = image_.bits(); // detaches a shared image
    handedOut_ = false;
    bytesPerLine_ = image_.bytesPerLine();
    width_ = image_.width();
    height_ = image_.height();
}

const Surface::Disc& Surface::makeDisc(int width)
{
    disc_.width = width;
    disc_.spans.clear();
    // Odd widths: pixel centres within the circle round the centre pixel;
    // even widths: round the corner at its top left.
    const double r2 = width * width / 4.0;
    const bool odd = width % 2;
    const int lo = odd ? -(width - 1) / 2 : -width / 2, hi = odd ? (width - 1) / 2 : width / 2 - 1;
    const double shift = odd ? 0.0 : 0.5;
    for (int j = lo; j <= hi; ++j) {
        // A disc is convex: its pixels in a row are one span.
        int x0 = INT_MAX, x1 = INT_MIN;
        for (int i = lo; i <= hi; ++i)
            if ((i + shift) * (i + shift) + (j + shift) * (j + shift) <= r2) {
                x0 = std::min(x0, i);
                x1 = std::max(x1, i);
            }
        if (x0 <= x1)
            disc_.spans.push_back({j, x0, x1});
    }
    return disc_;
}

void Surface::dot(float x, float y, QRgb colour)
{
    const Point p{x, y};
    dots(std::span(&p, 1), colour);
}

void Surface::dots(std::span<const Point> points, QRgb colour)
{
    if (points.empty())
        return;
    const Ink k = ink(colour);
    makeWritable();
    // Qt's code that ran before (a painter, a fill) may have left them in use.
    clearUpperVectorState();
    if (indexed())
        dotsOf(points, k.as<uchar>());
    else
        dotsOf(points, k.as<QRgb>());
}

template <class T> void Surface::dotsOf(std::span<const Point> points, T pixel)
{
    const int w = deviceWidth();
    const double kx = pixelsPerUnitX(), ky = pixelsPerUnitY(), dpr = dpr_;
    const int width = width_, height = height_;
    const Pixels<T> out = pixels<T>();
    ChangedPixels::Stream notes(changes_.notes());
    // A batch of dots is found and its pixels asked for first, then written:
    // after a pause they come from memory, and the reads of their old values
    // then wait on all of them at once, not one by one.
    constexpr std::size_t kBatch = 64;
    int xs[kBatch], ys[kBatch];
    if (w == 1) {
        const double right = width, bottom = height;
        auto draw = [&]<bool scaled>() {
            for (std::size_t from = 0; from < points.size(); from += kBatch) {
                const std::size_t to = std::min(points.size(), from + kBatch);
                int found = 0;
                for (std::size_t i = from; i < to; ++i) {
                    double dx = double(points[i].x) * kx, dy = double(points[i].y) * ky;
                    if constexpr (scaled) {
                        dx *= dpr;
                        dy *= dpr;
                    }
                    // The pixel that holds the point; also refuses NaN.
                    if (!(dx >= 0 && dx < right && dy >= 0 && dy < bottom))
                        continue;
                    const int x = int(dx), y = int(dy);
                    __builtin_prefetch(out.row(y) + x, 1);
                    xs[found] = x;
                    ys[found++] = y;
                }
                for (int i = 0; i < found; ++i)
                    notes.note(xs[i], ys[i], out.put(xs[i], ys[i], pixel));
            }
        };
        // At ratio 1 the product would be the same value.
        dpr == 1.0 ? draw.template operator()<false>() : draw.template operator()<true>();
        return;
    }
    const Disc& d = disc(w);
    for (std::size_t from = 0; from < points.size(); from += kBatch) {
        const std::size_t to = std::min(points.size(), from + kBatch);
        int found = 0;
        for (std::size_t i = from; i < to; ++i) {
            const double dx = double(points[i].x) * kx * dpr, dy = double(points[i].y) * ky * dpr;
            // Also refuses NaN, so no cast below meets a value it cannot hold.
            if (!(dx > -w && dx < width + w && dy > -w && dy < height + w))
                continue;
            const int bx = snappedPixel(dx, w), by = snappedPixel(dy, w);
            for (const Disc::Span& span : d.spans) {
                const int py = by + span.dy, px = bx + span.x0;
                if (py >= 0 && py < height && px >= 0 && px < width)
                    __builtin_prefetch(out.row(py) + px, 1);
            }
            xs[found] = bx;
            ys[found++] = by;
        }
        for (int i = 0; i < found; ++i) {
            const int bx = xs[i], by = ys[i];
            for (const Disc::Span& span : d.spans) {
                const int py = by + span.dy;
                if (py < 0 || py >= height)
                    continue;
                for (int px = std::max(0, bx + span.x0), end = std::min(width - 1, bx + span.x1);
                     px <= end; ++px)
                    notes.note(px, py, out.put(px, py, pixel));
            }
        }
    }
}

void Surface::line(float x1, float y1, float x2, float y2)
{
    const Ink k = ink(ForeColor());
    makeWritable();
    const int w = deviceWidth();
    double ax = pixelX(x1) * dpr_, ay = pixelY(y1) * dpr_;
    double bx = pixelX(x2) * dpr_, by = pixelY(y2) * dpr_;
    const double margin = w + 2.0;
    if (!clipSegment(ax, ay, bx, by, -margin, -margin, width_ + margin, height_ + margin))
        return;
    const double sax = snap(ax, w), say = snap(ay, w), sbx = snap(bx, w), sby = snap(by, w);
    if (sax != sbx && say != sby) {
        slantedLine(sax, say, sbx, sby, w, k);
        return;
    }
    // Across or down: the pixels straight into the buffer, as for dots.
    const int lo = w % 2 ? (w - 1) / 2 : w / 2, hi = w % 2 ? (w - 1) / 2 : w / 2 - 1;
    const QRect pixels = QRect(QPoint(snappedPixel(std::min(ax, bx), w) - lo,
                                      snappedPixel(std::min(ay, by), w) - lo),
                               QPoint(snappedPixel(std::max(ax, bx), w) + hi,
                                      snappedPixel(std::max(ay, by), w) + hi)) &
                         QRect(0, 0, width_, height_);
    if (pixels.isEmpty())
        return;
    fillRuns(
        std::size_t(pixels.height()),
        [&](std::size_t i) {
            return LineShapes::Run{pixels.top() + int(i), pixels.left(), pixels.right()};
        },
        k);
}

template <class RunAt> void Surface::fillRuns(std::size_t n, RunAt runAt, Ink k)
{
    auto prefetch = [&](std::size_t i) {
        const LineShapes::Run r = runAt(i);
        __builtin_prefetch(bits_ + r.y * bytesPerLine_ + std::size_t(r.x0) * (indexed() ? 1 : 4),
                           1);
    };
    for (std::size_t i = 0; i < std::min(n, std::size_t(kRowsAhead)); ++i)
        prefetch(i);
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kRowsAhead < n)
            prefetch(i + kRowsAhead);
        const LineShapes::Run r = runAt(i);
        fillRow(r.y, r.x0, r.x1, k);
    }
}

void Surface::fillRow(int y, int x0, int x1, Ink k)
{
    if (indexed())
        fillRowOf(y, x0, x1, k.as<uchar>());
    else
        fillRowOf(y, x0, x1, k.as<QRgb>());
}

template <class T> void Surface::fillRowOf(int y, int x0, int x1, T pixel)
{
    // Long runs of one value: what changes is noted as runs.
    T* r = pixels<T>().row(y);
    for (int x = x0; x <= x1; ++x) {
        if (r[x] == pixel)
            continue;
        const int from = x;
        while (x <= x1 && r[x] != pixel)
            r[x++] = pixel;
        changes_.markRun(y, from, x - 1);
    }
}

void Surface::slantedLine(double ax, double ay, double bx, double by, int w, Ink k)
{
    const LineShapes::Key key{ax, ay, bx, by, w, width_, height_, dpr_};
    const LineShapes::Shape* shape = shapes_.find(key);
    if (!shape)
        shape = &learnLine(key, ax, ay, bx, by, w);
    fillRuns(
        shape->size(), [shape](std::size_t i) { return (*shape)[i]; }, k);
}

const LineShapes::Shape& Surface::learnLine(const LineShapes::Key& key, double ax, double ay,
                                            double bx, double by, int w)
{
    // The painter rasterizes it. What it may touch, row by row: the points
    // of the segment within reach of the row, widened by the pen and a
    // margin.
    const double reach = w / 2.0 + 2.0;
    const int top = std::max(0, floorToInt(std::min(ay, by) - reach)),
              bottom = std::min(height_ - 1, floorToInt(std::max(ay, by) + reach));
    const double slope = (bx - ax) / (by - ay); // by != ay: the line slants
    std::vector<Band>& bands = bands_;
    bands.clear();
    for (int y = top; y <= bottom; ++y) {
        // The segment's part between heights y - reach and y + 1 + reach.
        const double lo = std::max(std::min(ay, by), y - reach),
                     hi = std::min(std::max(ay, by), y + 1 + reach);
        if (lo > hi)
            continue;
        auto xAt = [&](double yy) { return ax + slope * (yy - ay); };
        const double xa = xAt(lo), xb = xAt(hi);
        const int x0 = std::max(0, floorToInt(std::min(xa, xb) - reach)),
                  x1 = std::min(width_ - 1, floorToInt(std::max(xa, xb) + reach));
        if (x0 > x1)
            continue;
        bands.push_back({y, x0, x1});
    }
    LineShapes::Shape& shape = shapes_.add(key);
    // A strip at a time: the painter draws the whole line on a byte a pixel
    // of scratch placed over those rows, and what it covered there is kept.
    // Moved by whole pixels, its aliased raster is the same.
    for (std::size_t first = 0; first < bands.size();) {
        std::size_t last = first;
        int x0 = bands[first].x0, x1 = bands[first].x1;
        while (last + 1 < bands.size() && bands[last + 1].y - bands[first].y < kStripRows) {
            ++last;
            x0 = std::min(x0, bands[last].x0);
            x1 = std::max(x1, bands[last].x1);
        }
        const int y0 = bands[first].y, rows = bands[last].y - y0 + 1;
        const int stride = (x1 - x0 + 1 + 3) & ~3;
        strip_.assign(std::size_t(stride) * rows, 0);
        {
            QImage scratch(strip_.data(), x1 - x0 + 1, rows, stride, QImage::Format_Alpha8);
            QPainter p(&scratch);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(QColor(Qt::black), w, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(ax - x0, ay - y0), QPointF(bx - x0, by - y0));
        }
        for (std::size_t b = first; b <= last; ++b) {
            const Band& band = bands[b];
            const uchar* r = strip_.data() + std::size_t(band.y - y0) * stride - x0;
            for (int x = band.x0; x <= band.x1;) {
                if (!r[x]) {
                    ++x;
                    continue;
                }
                const int from = x;
                while (x <= band.x1 && r[x])
                    ++x;
                shape.push_back({band.y, from, x - 1});
            }
        }
        first = last + 1;
    }
    clearUpperVectorState();
    return shape;
}

void Surface::clear()
{
    if (image_.isNull())
        return;
    const Ink k = ink(background_);
    makeWritable();
    for (int y = 0; y < height_; ++y)
        fillRow(y, 0, width_ - 1, k);
}

} // namespace forms
