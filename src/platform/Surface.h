// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace forms {

// A canvas that draws into an image at device resolution. Dots are written
// straight into the pixel buffer, aliased; pen widths are in logical pixels.
class Surface : public Canvas {
public:
    explicit Surface(QSize logicalSize, qreal devicePixelRatio = 1.0,
                     QRgb background = qRgb(255, 255, 255), double dpi = 96.0);

    // Null until something is drawn: a window that never draws keeps no image.
    // Copy it at once if it must be kept: the next drawing after this call
    // leaves a copy made by then as it was, not one made later.
    const QImage& image() const
    {
        handedOut_ = true;
        return image_;
    }
    qreal devicePixelRatio() const { return dpr_; }
    QRgb background() const { return background_; }

    // A new size; with keep the drawing stays at its place, also where the
    // new size does not show it, else it is lost. The image can be larger
    // than the size.
    void resize(QSize logicalSize, bool keep);

    // Lets the drawing go: a surface that does not keep what it draws has
    // nothing to show once its window is covered.
    void discard()
    {
        image_ = QImage();
        bits_ = nullptr;
        forgetLines();
    }

    // What was drawn or cleared since the last call, in logical pixels.
    QRegion takeDrawn();

protected:
    void dot(float x, float y, QRgb colour) override;
    void line(float x1, float y1, float x2, float y2) override;
    void clear() override;

private:
    // A dot's pixels as rows: from x0 to x1 at dy from the centre pixel.
    struct Disc {
        int width = 0;
        struct Span {
            int dy, x0, x1;
        };
        std::vector<Span> spans;
    };
    const Disc& disc(int deviceWidth)
    {
        return disc_.width == deviceWidth ? disc_ : makeDisc(deviceWidth);
    }
    const Disc& makeDisc(int deviceWidth);
    int deviceWidth() const
    {
        return dpr_ == 1.0 ? DrawWidth() : std::max(1, int(std::lround(DrawWidth() * dpr_)));
    }
    void allocate();
    // The pixel buffer, ours alone, before pixels are written: a copy of the
    // image that someone took shares it until then.
    void own()
    {
        if (!bits_ || handedOut_)
            takeBuffer();
    }
    void takeBuffer();
    QRgb* row(int y) { return reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_); }
    // A line's device pixels [x0, x1] x [y0, y1] have changed: lines across
    // the window are kept apart from the dots' bounds.
    void touchedByLine(int x0, int y0, int x1, int y1);
    // Device pixels [x0, x1] x [y0, y1] have changed.
    void touched(int x0, int y0, int x1, int y1)
    {
        drawnX0_ = std::min(drawnX0_, x0);
        drawnY0_ = std::min(drawnY0_, y0);
        drawnX1_ = std::max(drawnX1_, x1);
        drawnY1_ = std::max(drawnY1_, y1);
    }

    // Straight lines drawn whole, with what has been drawn over them since:
    // drawn again, a line needs only those pixels back, not its whole length
    // read again.
    static constexpr std::size_t kKeptLines = 8, kOverdrawn = 64;
    struct KeptLine {
        QRect pixels; // device pixels, inside the image
        QRgb pixel;
        std::vector<QRect> overdrawn;
        bool lost = false; // too much drawn over it to keep count
    };
    KeptLine* keptLine(const QRect& pixels, QRgb pixel);
    // Keeps a line just drawn whole, in place of its record if it had one.
    KeptLine& keepLine(const QRect& pixels, QRgb pixel, KeptLine* drawnBefore);
    // Device pixels [x0, x1] x [y0, y1] may have been drawn over, but by
    // the line `except`.
    void overdraw(int x0, int y0, int x1, int y1, const KeptLine* except = nullptr);
    void forgetLines()
    {
        keptLines_.clear();
        watching_ = 0;
    }

    QImage image_;
    std::vector<KeptLine> keptLines_;
    // Rows within kNear of a kept line across, columns within kNear of one down.
    static constexpr int kNear = 16;
    std::vector<unsigned char> nearRows_, nearColumns_;
    int watching_ = 0; // kept lines still counting what is drawn over them
    void watchLines();
    // The pixel buffer, taken again whenever someone shares the image.
    uchar* bits_ = nullptr;
    mutable bool handedOut_ = false;
    qsizetype bytesPerLine_ = 0;
    int width_ = 0, height_ = 0; // of the image, in device pixels
    qreal dpr_;
    QRgb background_;
    Disc disc_;
    int drawnX0_ = INT_MAX, drawnY0_ = INT_MAX, drawnX1_ = INT_MIN, drawnY1_ = INT_MIN;
    std::vector<QRect> drawnLines_;
};

} // namespace forms
