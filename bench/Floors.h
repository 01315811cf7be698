// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the floors share: the program's numbers where they must round as the
// program's do, and raw stores into an image of a byte a pixel (as the
// program keeps its drawing) or of 32 bits (a window's buffer), the buffer
// taken once and every store after that plain memory.

#include "Palette.h"

#include <QImage>
#include <QList>
#include <algorithm>

namespace floors {

// A degree in radians, in float as the program keeps it.
inline constexpr float kDegree = 3.1415927f / 180.0f;

// The ratio a value of the calibration bar stands for, as the program works it out.
inline double barRatio(int value)
{
    return value * 0.02 + 0.51;
}

// The floors' colour table for images of a byte a pixel: the background,
// then the 16 colours at 1 + their number.
inline QList<QRgb> colourTable(QRgb background)
{
    QList<QRgb> table{0xff000000u | background};
    for (int i = 0; i < 16; ++i)
        table.push_back(0xff000000u | forms::QBColor(i));
    return table;
}

// One of the 16 colours as a pixel of T: a byte an index, QRgb itself.
template <class T> T colour(int index)
{
    if constexpr (sizeof(T) == 1)
        return T(1 + ((index % 16) + 16) % 16); // wrapping as QBColor does
    else
        return 0xff000000u | forms::QBColor(index);
}

// T is uchar for an indexed image, QRgb for 32 bits a pixel.
template <class T> class PixelsOf {
public:
    explicit PixelsOf(QImage& image)
        : bits_(image.bits()), stride_(image.bytesPerLine()), width_(image.width()),
          height_(image.height())
    {
    }
    int width() const { return width_; }
    int height() const { return height_; }

    // [x0, x1] x [y0, y1], the part inside the image.
    void fill(int x0, int y0, int x1, int y1, T pixel)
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
    void dot(double x, double y, T pixel)
    {
        if (x >= 0 && x < width_ && y >= 0 && y < height_)
            row(int(y))[int(x)] = pixel;
    }

    T* row(int y) { return reinterpret_cast<T*>(bits_ + y * stride_); }

private:
    uchar* bits_;
    qsizetype stride_;
    int width_, height_;
};

using Pixels = PixelsOf<QRgb>;

} // namespace floors
