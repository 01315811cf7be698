#pragma once

#include "Canvas.h"

#include <QImage>
#include <vector>

namespace forms {

// A canvas that draws into an image at device resolution. Dots are written
// straight into the pixel buffer, aliased; pen widths are in logical pixels.
class Surface : public Canvas {
public:
    explicit Surface(QSize logicalSize, qreal devicePixelRatio = 1.0,
                     QRgb background = qRgb(255, 255, 255), double dpi = 96.0);

    const QImage& image() const { return image_; }
    qreal devicePixelRatio() const { return dpr_; }
    QRgb background() const { return background_; }

    // A new size; with keep the drawing stays at its place, also where the
    // new size does not show it, else it is lost. The image can be larger
    // than the size.
    void resize(QSize logicalSize, bool keep);

protected:
    void dot(float x, float y, QRgb colour) override;
    void line(float x1, float y1, float x2, float y2) override;
    void clear() override;

private:
    struct Disc {
        int width = 0;
        std::vector<QPoint> offsets;
    };
    const Disc& disc(int deviceWidth);
    int deviceWidth() const;
    QRgb* row(int y);

    QImage image_;
    // The pixel buffer, taken again whenever someone shares the image.
    uchar* bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
    qreal dpr_;
    QRgb background_;
    Disc disc_;
};

} // namespace forms
