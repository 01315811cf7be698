// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRgb>
#include <QSize>
#include <span>

namespace forms {

// The drawing surface of a window as the windows see it: a scale in user
// units over the client area, a pen width, dots, lines and clearing. How the
// drawing reaches pixels is up to the implementation.
class Canvas {
public:
    enum ScaleModes : int { UserScale = 0, Twips = 1, Pixels = 3, Centimetres = 7 };

    explicit Canvas(QSize logicalSize = {}, double dpiX = 96.0, double dpiY = 96.0);
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    QSize size() const { return size_; }

    int ScaleMode() const { return scaleMode_; }
    void setScaleMode(int mode);
    float ScaleWidth() const;
    float ScaleHeight() const;
    void setScaleWidth(float width);
    void setScaleHeight(float height);

    int DrawWidth() const { return drawWidth_; }
    void setDrawWidth(int width) { drawWidth_ = width < 1 ? 1 : width; }

    static constexpr QRgb ForeColor() { return qRgb(0, 0, 0); }

    void PSet(float x, float y) { dot(x, y, ForeColor()); }
    void PSet(float x, float y, QRgb colour) { dot(x, y, colour); }
    // Many dots of one colour at the pen width in force, in this order: a
    // figure's dots without a call each.
    struct Point {
        float x, y;
    };
    void PSet(std::span<const Point> points, QRgb colour) { dots(points, colour); }
    void Line(float x1, float y1, float x2, float y2) { line(x1, y1, x2, y2); }
    void Cls() { clear(); }

    // Where a user point lies, in logical pixels from the top-left corner.
    // Not finite when the scale is degenerate.
    double pixelX(float x) const { return double(x) * pixelsPerUnitX_; }
    double pixelY(float y) const { return double(y) * pixelsPerUnitY_; }

protected:
    // What pixelX and pixelY multiply by.
    double pixelsPerUnitX() const { return pixelsPerUnitX_; }
    double pixelsPerUnitY() const { return pixelsPerUnitY_; }
    void setLogicalSize(QSize size)
    {
        size_ = size;
        updateMapping();
    }
    // The resolution that twips and centimetres are counted at.
    void setResolution(double dpiX, double dpiY)
    {
        dpiX_ = dpiX > 0 ? dpiX : 96.0;
        dpiY_ = dpiY > 0 ? dpiY : 96.0;
        updateMapping();
    }

    virtual void dot(float x, float y, QRgb colour) = 0;
    virtual void dots(std::span<const Point> points, QRgb colour)
    {
        for (const Point& p : points)
            dot(p.x, p.y, colour);
    }
    virtual void line(float x1, float y1, float x2, float y2) = 0;
    virtual void clear() = 0;

private:
    // In the scale mode in force, at a resolution across or down.
    double unitsPerPixel(double dpi) const;
    // Setting one side of the scale keeps the other as it was.
    void setUserScale(float width, float height);
    void updateMapping();

    QSize size_;
    double dpiX_;
    double dpiY_;
    int scaleMode_ = Twips;
    float scaleWidth_ = 0.0f;
    float scaleHeight_ = 0.0f;
    int drawWidth_ = 1;
    double pixelsPerUnitX_ = 0;
    double pixelsPerUnitY_ = 0;
};

} // namespace forms
