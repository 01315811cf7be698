// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the floors share: the program's numbers where they must round as the
// program's do, and raw stores into an RGB32 image, the buffer taken once and
// every store after that plain memory.

#include <QImage>
#include <algorithm>

namespace floors {

// A degree in radians, in float as the program keeps it.
inline constexpr float kDegree = 3.1415927f / 180.0f;

// The ratio a value of the calibration bar stands for, as the program works it out.
inline double barRatio(int value)
{
    return value * 0.02 + 0.51;
}

class Pixels {
public:
    explicit Pixels(QImage& image)
        : bits_(image.bits()), stride_(image.bytesPerLine()), width_(image.width()),
          height_(image.height())
    {
    }
    int width() const { return width_; }
    int height() const { return height_; }

    // [x0, x1] x [y0, y1], the part inside the image.
    void fill(int x0, int y0, int x1, int y1, QRgb pixel)
    {
        x0 = std::max(0, x0);
        x1 = std::min(width_ - 1, x1);
        if (x0 > x1)
            return;
        for (int y = std::max(0, y0), end = std::min(height_ - 1, y1); y <= end; ++y)
            std::fill(row(y) + x0, row(y) + x1 + 1, pixel);
    }
    // A 1-pixel dot at a device position: the pixel that holds it. Also
    // refuses NaN.
    void dot(double x, double y, QRgb pixel)
    {
        if (x >= 0 && x < width_ && y >= 0 && y < height_)
            row(int(y))[int(x)] = pixel;
    }

    QRgb* row(int y) { return reinterpret_cast<QRgb*>(bits_ + y * stride_); }

private:
    uchar* bits_;
    qsizetype stride_;
    int width_, height_;
};

} // namespace floors
