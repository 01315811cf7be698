// SPDX-License-Identifier: GPL-3.0-or-later
#include "Surface.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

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
    image.fill(background);
    image.setDevicePixelRatio(dpr);
    return image;
}

// Clips the segment to the rectangle; false when nothing of it is inside.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double xmin, double ymin,
                 double xmax, double ymax)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return false;
    double t0 = 0.0, t1 = 1.0;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const double nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy;
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = nx1;
    y1 = ny1;
    return true;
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
    forgetLines();
}

Surface::KeptLine* Surface::keptLine(const QRect& pixels, QRgb pixel)
{
    for (KeptLine& k : keptLines_)
        if (k.pixels == pixels && k.pixel == pixel)
            return &k;
    return nullptr;
}

Surface::KeptLine& Surface::keepLine(const QRect& pixels, QRgb pixel, KeptLine* drawnBefore)
{
    if (drawnBefore) {
        *drawnBefore = {pixels, pixel, {}, false};
    } else {
        if (keptLines_.size() >= kKeptLines)
            keptLines_.erase(keptLines_.begin());
        keptLines_.push_back({pixels, pixel, {}, false});
    }
    watchLines();
    return drawnBefore ? *drawnBefore : keptLines_.back();
}

void Surface::watchLines()
{
    nearRows_.assign(std::size_t(height_), 0);
    nearColumns_.assign(std::size_t(width_), 0);
    watching_ = 0;
    for (const KeptLine& k : keptLines_) {
        if (k.lost)
            continue;
        ++watching_;
        const bool across = k.pixels.width() >= k.pixels.height();
        std::vector<unsigned char>& near = across ? nearRows_ : nearColumns_;
        const int from = (across ? k.pixels.top() : k.pixels.left()) - kNear,
                  to = (across ? k.pixels.bottom() : k.pixels.right()) + kNear;
        for (int i = std::max(0, from); i <= std::min(int(near.size()) - 1, to); ++i)
            near[std::size_t(i)] = 1;
    }
}

void Surface::overdraw(int x0, int y0, int x1, int y1, const KeptLine* except)
{
    for (KeptLine& k : keptLines_) {
        if (&k == except || k.lost || x1 < k.pixels.left() || x0 > k.pixels.right() ||
            y1 < k.pixels.top() || y0 > k.pixels.bottom())
            continue;
        if (k.overdrawn.size() >= kOverdrawn) {
            k.lost = true; // drawn whole next time; dots need not look at it
            watchLines();
        } else
            k.overdrawn.push_back(QRect(QPoint(x0, y0), QPoint(x1, y1)) & k.pixels);
    }
}

void Surface::touchedByLine(int x0, int y0, int x1, int y1)
{
    if (drawnLines_.size() >= 16) // enough apart: the rest join the bounds
        touched(x0, y0, x1, y1);
    else
        drawnLines_.emplace_back(QPoint(x0, y0), QPoint(x1, y1));
}

QRegion Surface::takeDrawn()
{
    auto logical = [this](const QRect& device) {
        if (dpr_ == 1.0)
            return device & QRect(QPoint(0, 0), size());
        const QRect r(
            QPoint(int(std::floor(device.left() / dpr_)), int(std::floor(device.top() / dpr_))),
            QPoint(int(std::ceil((device.right() + 1) / dpr_)),
                   int(std::ceil((device.bottom() + 1) / dpr_))));
        return r & QRect(QPoint(0, 0), size());
    };
    QRegion region;
    if (drawnX0_ <= drawnX1_ && drawnY0_ <= drawnY1_)
        region += logical(QRect(QPoint(drawnX0_, drawnY0_), QPoint(drawnX1_, drawnY1_)));
    for (const QRect& r : drawnLines_)
        region += logical(r);
    drawnX0_ = drawnY0_ = INT_MAX;
    drawnX1_ = drawnY1_ = INT_MIN;
    drawnLines_.clear();
    return region;
}

void Surface::resize(QSize logicalSize, bool keep)
{
    if (logicalSize == size())
        return;
    const QSize device = deviceSize(logicalSize, dpr_);
    forgetLines();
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
    bits_ = nullptr;
    setLogicalSize(logicalSize);
}

void Surface::takeBuffer()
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
    own();
    const int w = deviceWidth();
    const double dx = pixelX(x) * dpr_, dy = pixelY(y) * dpr_;
    const int width = width_, height = height_;
    // Also refuses NaN, so no cast below meets a value it cannot hold.
    if (!(dx > -w && dx < width + w && dy > -w && dy < height + w))
        return;
    const int bx = snappedPixel(dx, w), by = snappedPixel(dy, w);
    touched(bx - w, by - w, bx + w, by + w);
    if (watching_ > 0) [[unlikely]] {
        // Most dots are far from every kept line: two looks tell.
        const auto ux = unsigned(bx), uy = unsigned(by);
        if (w > kNear || ux >= unsigned(width_) || uy >= unsigned(height_) || nearRows_[uy] ||
            nearColumns_[ux])
            overdraw(bx - w, by - w, bx + w, by + w);
    }
    const QRgb pixel = 0xff000000u | colour;
    if (w == 1) {
        if (bx >= 0 && bx < width && by >= 0 && by < height)
            row(by)[bx] = pixel;
        return;
    }
    for (const Disc::Span& span : disc(w).spans) {
        const int py = by + span.dy;
        if (py < 0 || py >= height)
            continue;
        QRgb* r = row(py);
        for (int px = std::max(0, bx + span.x0), end = std::min(width - 1, bx + span.x1); px <= end;
             ++px)
            r[px] = pixel;
    }
}

void Surface::line(float x1, float y1, float x2, float y2)
{
    own();
    const int w = deviceWidth();
    double ax = pixelX(x1) * dpr_, ay = pixelY(y1) * dpr_;
    double bx = pixelX(x2) * dpr_, by = pixelY(y2) * dpr_;
    const double margin = w + 2.0;
    if (!clipSegment(ax, ay, bx, by, -margin, -margin, width_ + margin, height_ + margin))
        return;
    const double sax = snap(ax, w), say = snap(ay, w), sbx = snap(bx, w), sby = snap(by, w);
    if (sax == sbx || say == sby) {
        // Across or down: the pixels straight into the buffer, as for dots.
        const int lo = w % 2 ? (w - 1) / 2 : w / 2, hi = w % 2 ? (w - 1) / 2 : w / 2 - 1;
        const int left = snappedPixel(std::min(ax, bx), w) - lo;
        const int right = snappedPixel(std::max(ax, bx), w) + hi;
        const int top = snappedPixel(std::min(ay, by), w) - lo;
        const int bottom = snappedPixel(std::max(ay, by), w) + hi;
        // Drawn again over itself, a line changes only where something was
        // drawn across it since: only those pixels need the screen again.
        const QRgb pixel = 0xff000000u | ForeColor();
        const QRect pixels =
            QRect(QPoint(left, top), QPoint(right, bottom)) & QRect(0, 0, width_, height_);
        if (pixels.isEmpty())
            return;
        int cx0 = INT_MAX, cy0 = INT_MAX, cx1 = INT_MIN, cy1 = INT_MIN;
        auto fill = [&](const QRect& area) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                QRgb* r = row(y);
                for (int x = area.left(); x <= area.right(); ++x)
                    if (r[x] != pixel) {
                        r[x] = pixel;
                        cx0 = std::min(cx0, x), cx1 = std::max(cx1, x);
                        cy0 = std::min(cy0, y), cy1 = std::max(cy1, y);
                    }
            }
        };
        KeptLine* kept = keptLine(pixels, pixel);
        if (kept && !kept->lost) {
            for (const QRect& area : kept->overdrawn)
                fill(area);
            kept->overdrawn.clear();
        } else {
            fill(pixels);
            kept = &keepLine(pixels, pixel, kept);
        }
        overdraw(pixels.left(), pixels.top(), pixels.right(), pixels.bottom(), kept);
        if (cx0 <= cx1)
            touchedByLine(cx0, cy0, cx1, cy1);
        return;
    }
    const int bx0 = int(std::floor(std::min(sax, sbx))) - w,
              by0 = int(std::floor(std::min(say, sby))) - w;
    const int bx1 = int(std::ceil(std::max(sax, sbx))) + w,
              by1 = int(std::ceil(std::max(say, sby))) + w;
    touchedByLine(bx0, by0, bx1, by1);
    overdraw(bx0, by0, bx1, by1);
    bits_ = nullptr; // the painter may detach the buffer
    QPainter p(&image_);
    p.resetTransform(); // work in device pixels
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor::fromRgb(ForeColor()), w, Qt::SolidLine, Qt::RoundCap));
    // The painter's device pixel ratio would scale again; undo it.
    p.scale(1.0 / dpr_, 1.0 / dpr_);
    p.drawLine(QPointF(sax, say), QPointF(sbx, sby));
}

void Surface::clear()
{
    forgetLines();
    touched(0, 0, INT_MAX / 2, INT_MAX / 2);
    if (image_.isNull())
        return;
    bits_ = nullptr; // filling a shared image detaches it
    image_.fill(background_);
}

} // namespace forms
