// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

#include <QImage>

namespace forms {

namespace {
// What a QImage is by default; renderings are drawn on such images.
constexpr double kDeviceDpi = 96.0;
} // namespace

QString freeFamily(const QString& family)
{
    // Metric-compatible free fonts stand in for the classic ones, named
    // directly: a name the font database must substitute costs a search.
    if (family == u"MS Sans Serif")
        return QStringLiteral("Liberation Sans");
    if (family == u"Courier New")
        return QStringLiteral("Liberation Mono");
    if (family == u"Times New Roman")
        return QStringLiteral("Liberation Serif");
    return family;
}

QFont atResolution(QFont font, double dpi)
{
    if (dpi != kDeviceDpi && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * dpi / kDeviceDpi);
    return font;
}

const QPaintDevice* measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kDeviceDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

} // namespace forms
