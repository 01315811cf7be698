/*
 * Converts drawing coordinates to pixels under a choice of scales. The fixed scales follow from
 * the pixel size and the resolution, while the user scale keeps a width and height of its own.
 * pixelX and pixelY take a coordinate as a fraction of the scale in force, so they work alike in
 * all modes.
 */
#include "Canvas.h"

#include <limits>

namespace forms {

Canvas::Canvas(QSize logicalSize, double dpiX, double dpiY)
    : size_(logicalSize), dpiX_(dpiX > 0 ? dpiX : 96.0), dpiY_(dpiY > 0 ? dpiY : 96.0)
{
}

double Canvas::unitsPerPixelX() const
{
    switch (scaleMode_) {
    case Pixels: return 1.0;
    case Centimetres: return 2.54 / dpiX_;
    default: return 1440.0 / dpiX_;
    }
}

double Canvas::unitsPerPixelY() const
{
    switch (scaleMode_) {
    case Pixels: return 1.0;
    case Centimetres: return 2.54 / dpiY_;
    default: return 1440.0 / dpiY_;
    }
}

void Canvas::setScaleMode(int mode)
{
    if (mode == UserScale) {
        // The user scale starts from the scale in force.
        scaleWidth_ = ScaleWidth();
        scaleHeight_ = ScaleHeight();
    }
    scaleMode_ = mode;
}

float Canvas::ScaleWidth() const
{
    return scaleMode_ == UserScale ? scaleWidth_ : float(size_.width() * unitsPerPixelX());
}

float Canvas::ScaleHeight() const
{
    return scaleMode_ == UserScale ? scaleHeight_ : float(size_.height() * unitsPerPixelY());
}

void Canvas::setScaleWidth(float width)
{
    // Read before the mode changes: afterwards ScaleHeight would return the stored field, not the
    // height in force.
    const float height = ScaleHeight();
    scaleMode_ = UserScale;
    scaleWidth_ = width;
    scaleHeight_ = height;
}

void Canvas::setScaleHeight(float height)
{
    const float width = ScaleWidth();
    scaleMode_ = UserScale;
    scaleWidth_ = width;
    scaleHeight_ = height;
}

double Canvas::pixelX(float x) const
{
    // On 200 pixels with a scale width of 10, x = 2.5 lands on pixel 50. A zero width has no
    // answer, hence NaN.
    const double w = ScaleWidth();
    if (w == 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    return double(x) * size_.width() / w;
}

double Canvas::pixelY(float y) const
{
    const double h = ScaleHeight();
    if (h == 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    return double(y) * size_.height() / h;
}

} // namespace forms
