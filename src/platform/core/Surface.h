// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "ChangedPixels.h"
#include "LineShapes.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <algorithm>
#include <climits>
#include <cmath>
#include <span>
#include <vector>

namespace forms {

// A canvas that draws into an image at device resolution. Dots are written
// straight into the pixel buffer, aliased; pen widths are in logical pixels.
// The image holds a byte per pixel, an index into its colour table: a
// drawing of a few colours kept for a whole screen costs a quarter of a
// screenful. Past 256 colours it goes over to 32 bits a pixel for good.
class Surface : public Canvas {
public:
    explicit Surface(QSize logicalSize, qreal devicePixelRatio = 1.0,
                     QRgb background = qRgb(255, 255, 255), double dpi = 96.0);

    // Null until something is drawn: a window that never draws keeps no image.
    // Format_Indexed8, or Format_RGB32 once it needed more colours.
    // Copy it at once if it must be kept: the next drawing after this call
    // leaves a copy made by then as it was, not one made later.
    const QImage& image() const
    {
        handedOut_ = true;
        return image_;
    }
    qreal devicePixelRatio() const { return dpr_; }
    QRgb background() const { return background_; }
    // A window laid out again at another resolution, before it draws.
    using Canvas::setResolution;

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
        changes_.clear();
    }

    // Rows y0 ... y1 - 1 and columns x0 ... x1 - 1 of the image, in device
    // pixels, as 32 bits a pixel into `out`: how a window shows an indexed
    // drawing, a part at a time.
    void convertRows(QImage& out, int x0, int x1, int y0, int y1) const;
    // The same into the same pixels of `out`, an image of 32 bits a pixel
    // that reaches them: a window's own buffer, written without a copy.
    void convertRowsInPlace(QImage& out, int x0, int x1, int y0, int y1) const;

    // Where pixels changed value since the last call, in logical pixels:
    // all of them, in rectangles as ChangedPixels joins them.
    QRegion takeDrawn();

protected:
    void dot(float x, float y, QRgb colour) override;
    void dots(std::span<const Point> points, QRgb colour) override;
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
    void makeWritable()
    {
        if (!bits_ || handedOut_)
            unshareBuffer();
    }
    // Allocates the image if need be, and takes its buffer for ourselves.
    void unshareBuffer();
    // A colour as both kinds of image hold it. Finding it may add it to the
    // colour table, or turn the image to 32 bits; before the buffer is taken.
    struct Ink {
        QRgb rgb;
        uchar index;
        template <class T> T as() const
        {
            if constexpr (sizeof(T) == 1)
                return index;
            else
                return rgb;
        }
    };
    Ink ink(QRgb colour);
    bool indexed() const { return image_.format() == QImage::Format_Indexed8; }
    // Where pixels are written: plain memory, so that a loop of dots keeps
    // it in registers. T is uchar (an index) or QRgb.
    template <class T> struct Pixels {
        uchar* bits;
        qsizetype bytesPerLine;
        T* row(int y) const { return reinterpret_cast<T*>(bits + y * bytesPerLine); }
        // Writes a pixel; whether that changed its value.
        bool put(int x, int y, T pixel) const
        {
            T& p = row(y)[x];
            const bool changed = p != pixel;
            p = pixel;
            return changed;
        }
    };
    template <class T> Pixels<T> pixels() { return {bits_, bytesPerLine_}; }
    template <class T> void dotsOf(std::span<const Point> points, T pixel);
    // A line's rows are each a cache line of their own: each is asked for
    // this many rows before it is filled, so that after a pause the reads of
    // the old pixels overlap instead of waiting on memory one by one.
    static constexpr int kRowsAhead = 16;
    // Fills runs 0 ... n - 1, run i being runAt(i).
    template <class RunAt> void fillRuns(std::size_t n, RunAt runAt, Ink ink);
    // Rows y0 ... y1 - 1, columns x0 ... x1 - 1, as 32 bits a pixel into
    // `out` from (toX, toY).
    void copyRows(QImage& out, int toX, int toY, int x0, int x1, int y0, int y1) const;
    // Fills device pixels x0 ... x1 of row y, noting the runs that change.
    void fillRow(int y, int x0, int x1, Ink ink);
    template <class T> void fillRowOf(int y, int x0, int x1, T pixel);
    void slantedLine(double ax, double ay, double bx, double by, int w, Ink ink);
    // The pixels the painter covers for a slanted line, learned on a strip
    // of rows at a time, so that no more than a few rows of scratch are made.
    const LineShapes::Shape& learnLine(const LineShapes::Key& key, double ax, double ay, double bx,
                                       double by, int w);

    QImage image_;
    // The image's colour table while it is indexed, to find a colour fast.
    std::vector<QRgb> colours_;
    ChangedPixels changes_;
    // The pixel buffer, taken again whenever someone shares the image.
    uchar* bits_ = nullptr;
    mutable bool handedOut_ = false;
    qsizetype bytesPerLine_ = 0;
    int width_ = 0, height_ = 0; // of the image, in device pixels
    qreal dpr_;
    QRgb background_;
    Disc disc_;
    // What a slanted line may touch, row by row, and the strip the painter
    // draws it on: kept, so that lines allocate nothing.
    struct Band {
        int y, x0, x1;
    };
    std::vector<Band> bands_;
    std::vector<uchar> strip_;
    LineShapes shapes_;
};

} // namespace forms
