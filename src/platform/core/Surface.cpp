// SPDX-License-Identifier: GPL-3.0-or-later
#include "Surface.h"

#include "Clip.h"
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

QImage makeImage(QSize device, qreal dpr, QRgb background)
{
    QImage image(device, QImage::Format_RGB32);
    // Qt gives a null image when there is no memory for it; thrown, it is
    // told like any other allocation that failed, not written through.
    if (image.isNull())
        throw std::bad_alloc();
    image.fill(0xff000000u | background);
    image.setDevicePixelRatio(dpr);
    return image;
}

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
    bits_ = nullptr;
    changes_.setSize(image_.width(), image_.height());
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
    } else if (device.width() > image_.width() || device.height() > image_.height()) {
        // A kept drawing is never cropped: the image only grows, so a window
        // made small and large again shows all it drew.
        QImage next = makeImage(device.expandedTo(image_.size()), dpr_, background_);
        const QImage& old = image_;
        for (int y = 0; y < old.height(); ++y)
            std::memcpy(next.scanLine(y), old.constScanLine(y), std::size_t(old.width()) * 4);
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
    makeWritable();
    // Qt's code that ran before (a painter, a fill) may have left them in use.
    clearUpperVectorState();
    const int w = deviceWidth();
    const double kx = pixelsPerUnitX(), ky = pixelsPerUnitY(), dpr = dpr_;
    const int width = width_, height = height_;
    const QRgb pixel = 0xff000000u | colour;
    const Pixels out = pixels();
    ChangedPixels::Stream notes(changes_.notes());
    if (w == 1) {
        const double right = width, bottom = height;
        auto draw = [&]<bool scaled>() {
            for (const Point& p : points) {
                double dx = double(p.x) * kx, dy = double(p.y) * ky;
                if constexpr (scaled) {
                    dx *= dpr;
                    dy *= dpr;
                }
                // The pixel that holds the point; also refuses NaN.
                if (!(dx >= 0 && dx < right && dy >= 0 && dy < bottom))
                    continue;
                const int x = int(dx), y = int(dy);
                notes.note(x, y, out.put(x, y, pixel));
            }
        };
        // At ratio 1 the product would be the same value.
        dpr == 1.0 ? draw.operator()<false>() : draw.operator()<true>();
        return;
    }
    const Disc& d = disc(w);
    for (const Point& p : points) {
        const double dx = double(p.x) * kx * dpr, dy = double(p.y) * ky * dpr;
        // Also refuses NaN, so no cast below meets a value it cannot hold.
        if (!(dx > -w && dx < width + w && dy > -w && dy < height + w))
            continue;
        const int bx = snappedPixel(dx, w), by = snappedPixel(dy, w);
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

void Surface::line(float x1, float y1, float x2, float y2)
{
    makeWritable();
    const int w = deviceWidth();
    double ax = pixelX(x1) * dpr_, ay = pixelY(y1) * dpr_;
    double bx = pixelX(x2) * dpr_, by = pixelY(y2) * dpr_;
    const double margin = w + 2.0;
    if (!clipSegment(ax, ay, bx, by, -margin, -margin, width_ + margin, height_ + margin))
        return;
    const double sax = snap(ax, w), say = snap(ay, w), sbx = snap(bx, w), sby = snap(by, w);
    if (sax != sbx && say != sby) {
        slantedLine(sax, say, sbx, sby, w);
        return;
    }
    // Across or down: the pixels straight into the buffer, as for dots.
    const int lo = w % 2 ? (w - 1) / 2 : w / 2, hi = w % 2 ? (w - 1) / 2 : w / 2 - 1;
    const QRect pixels = QRect(QPoint(snappedPixel(std::min(ax, bx), w) - lo,
                                      snappedPixel(std::min(ay, by), w) - lo),
                               QPoint(snappedPixel(std::max(ax, bx), w) + hi,
                                      snappedPixel(std::max(ay, by), w) + hi)) &
                         QRect(0, 0, width_, height_);
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        fillRow(y, pixels.left(), pixels.right(), 0xff000000u | ForeColor());
}

void Surface::fillRow(int y, int x0, int x1, QRgb pixel)
{
    // Long runs of one value: what changes is noted as runs.
    QRgb* r = row(y);
    for (int x = x0; x <= x1; ++x) {
        if (r[x] == pixel)
            continue;
        const int from = x;
        while (x <= x1 && r[x] != pixel)
            r[x++] = pixel;
        changes_.markRun(y, from, x - 1);
    }
}

void Surface::slantedLine(double ax, double ay, double bx, double by, int w)
{
    const QRgb pixel = 0xff000000u | ForeColor();
    const LineShapes::Key key{ax, ay, bx, by, w, width_, height_, dpr_};
    if (const LineShapes::Shape* shape = shapes_.find(key)) {
        for (const LineShapes::Run& run : *shape)
            fillRow(run.y, run.x0, run.x1, pixel);
        return;
    }
    // The painter rasterizes it. What it may touch, row by row: the points
    // of the segment within reach of the row, widened by the pen and a
    // margin. Those pixels are kept, and after the painter the ones that
    // differ are the change.
    const double reach = w / 2.0 + 2.0;
    const int top = std::max(0, floorToInt(std::min(ay, by) - reach)),
              bottom = std::min(height_ - 1, floorToInt(std::max(ay, by) + reach));
    const double slope = (bx - ax) / (by - ay); // by != ay: the line slants
    std::vector<Band>& bands = bands_;
    std::vector<QRgb>& before = before_;
    bands.clear();
    before.clear();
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
        const QRgb* r = row(y);
        before.insert(before.end(), r + x0, r + x1 + 1);
    }
    // Painted in a colour that none of those pixels holds, what the painter
    // covers shows, and is learned.
    QRgb marker = pixel;
    for (QRgb flip = 0xffffff; flip != 0; flip >>= 1)
        if (std::find(before.begin(), before.end(), pixel ^ flip) == before.end()) {
            marker = pixel ^ flip;
            break;
        }
    {
        QPainter p(&image_);
        p.resetTransform(); // work in device pixels
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor::fromRgb(marker), w, Qt::SolidLine, Qt::RoundCap));
        // The painter's device pixel ratio would scale again; undo it.
        p.scale(1.0 / dpr_, 1.0 / dpr_);
        p.drawLine(QPointF(ax, ay), QPointF(bx, by));
    }
    clearUpperVectorState();
    makeWritable(); // the painter may have detached the buffer
    const QRgb* was = before.data();
    if (marker == pixel) {
        // Every other colour was there (only on a huge band): the pixels
        // that differ are the change, and nothing is learned.
        for (const Band& band : bands) {
            const QRgb* r = row(band.y) + band.x0;
            const int n = band.x1 - band.x0 + 1;
            // Mostly a line drawn again over itself: whole rows alike.
            if (std::memcmp(r, was, std::size_t(n) * sizeof(QRgb)) != 0)
                for (int i = 0; i < n; ++i)
                    if (r[i] != was[i])
                        changes_.note(band.x0 + i, band.y, true);
            was += n;
        }
        return;
    }
    LineShapes::Shape& shape = shapes_.add(key);
    for (const Band& band : bands) {
        QRgb* r = row(band.y);
        for (int x = band.x0; x <= band.x1;) {
            if (r[x] != marker) {
                ++x;
                continue;
            }
            const int from = x;
            for (; x <= band.x1 && r[x] == marker; ++x) {
                changes_.note(x, band.y, was[x - band.x0] != pixel);
                r[x] = pixel;
            }
            shape.push_back({band.y, from, x - 1});
        }
        was += band.x1 - band.x0 + 1;
    }
}

void Surface::clear()
{
    if (image_.isNull())
        return;
    makeWritable();
    for (int y = 0; y < height_; ++y)
        fillRow(y, 0, width_ - 1, 0xff000000u | background_);
}

} // namespace forms
