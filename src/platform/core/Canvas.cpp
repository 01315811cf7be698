// SPDX-License-Identifier: GPL-3.0-or-later
#include "Canvas.h"

#include <limits>

namespace forms {

// Keeps the scale between user units and logical pixels. The fixed modes derive it from size and
// dpi, while UserScale stores it. Changes to size, resolution or scale end in updateMapping(),
// which caches the factors that pixelX() and pixelY() multiply by.
Canvas::Canvas(QSize logicalSize, double dpiX, double dpiY)
    : size_(logicalSize), dpiX_(dpiX > 0 ? dpiX : 96.0), dpiY_(dpiY > 0 ? dpiY : 96.0)
{
    updateMapping();
}

void Canvas::updateMapping()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double w = ScaleWidth(), h = ScaleHeight();
    // A zero extent gives NaN, so points come out not finite rather than at a misleading place.
    pixelsPerUnitX_ = w == 0.0 ? nan : size_.width() / w;
    pixelsPerUnitY_ = h == 0.0 ? nan : size_.height() / h;
}

double Canvas::unitsPerPixel(double dpi) const
{
    switch (scaleMode_) {
    case Pixels: return 1.0;
    case Centimetres: return 2.54 / dpi;
    // At 96 dpi a pixel is 15 twips, so 800 pixels span 12000.
    default: return 1440.0 / dpi;
    }
}

void Canvas::setScaleMode(int mode)
{
    if (mode == UserScale) {
        // The user scale starts from the scale in force.
        scaleWidth_ = ScaleWidth();
        scaleHeight_ = ScaleHeight();
    }
    // Switched only after the reads above, which under UserScale would return the old stored
    // fields.
    scaleMode_ = mode;
    updateMapping();
}

float Canvas::ScaleWidth() const
{
    return scaleMode_ == UserScale ? scaleWidth_ : float(size_.width() * unitsPerPixel(dpiX_));
}

float Canvas::ScaleHeight() const
{
    return scaleMode_ == UserScale ? scaleHeight_ : float(size_.height() * unitsPerPixel(dpiY_));
}

void Canvas::setScaleWidth(float width)
{
    setUserScale(width, ScaleHeight());
}

void Canvas::setScaleHeight(float height)
{
    setUserScale(ScaleWidth(), height);
}

void Canvas::setUserScale(float width, float height)
{
    scaleMode_ = UserScale;
    scaleWidth_ = width;
    scaleHeight_ = height;
    updateMapping();
}

} // namespace forms
