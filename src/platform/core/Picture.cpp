// SPDX-License-Identifier: GPL-3.0-or-later
#include "Picture.h"

#include <QFile>
#include <QResource>
#include <cstring>

namespace forms {

namespace {

// Byte order, width, height, format: four words, so the pixels stay aligned.
constexpr qsizetype kHeader = 16;
// Read on a machine of the other byte order, the mark comes out as 0x04030201 and fails the
// comparison in loadPicture.
constexpr quint32 kByteOrder = 0x01020304, kLargestSide = 1 << 14;

} // namespace

bool savePicture(const QImage& image, const QString& path)
{
    const QImage pixels = image.convertToFormat(
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QFile file(path);
    if (pixels.isNull() || !file.open(QIODevice::WriteOnly))
        return false;
    const quint32 header[4] = {kByteOrder, quint32(pixels.width()), quint32(pixels.height()),
                               quint32(pixels.format())};
    bool ok = file.write(reinterpret_cast<const char*>(header), sizeof header) == kHeader;
    // A row of 32-bit pixels needs no padding, so loadPicture can take width * 4 as its stride.
    const qint64 row = qint64(pixels.width()) * 4;
    for (int y = 0; ok && y < pixels.height(); ++y)
        ok = file.write(reinterpret_cast<const char*>(pixels.constScanLine(y)), row) == row;
    // Writes are buffered: without the flush, a full disk could show only when the file closes,
    // after success was returned.
    return ok && file.flush();
}

QImage loadPicture(const QString& path)
{
    QByteArray read;
    const uchar* data = nullptr;
    qint64 size = 0;
    const QResource resource(path);
    // A compressed resource would give its packed bytes here; QFile unpacks it instead.
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
        data = resource.data();
        size = resource.size();
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        read = file.readAll();
        data = reinterpret_cast<const uchar*>(read.constData());
        size = read.size();
    }
    if (!data || size < kHeader)
        return {};
    quint32 header[4];
    std::memcpy(header, data, sizeof header);
    const quint32 width = header[1], height = header[2], format = header[3];
    // The size must match exactly: 10 by 5 pixels take 16 + 200 = 216 bytes. The limit on the
    // sides also keeps width * 4 within an int below.
    if (header[0] != kByteOrder || width == 0 || height == 0 || width > kLargestSide ||
        height > kLargestSide || size != kHeader + qint64(width) * height * 4 ||
        (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied))
        return {};
    const uchar* pixels = data + kHeader;
    // This constructor borrows the pixels and never writes to them; changing the image later makes
    // it copy them first.
    const QImage image(pixels, int(width), int(height), int(width) * 4, QImage::Format(format));
    // Pixels read into memory go with it, and a picture must lie on whole
    // words: else a copy.
    if (!read.isEmpty() || reinterpret_cast<quintptr>(pixels) % alignof(quint32) != 0)
        return image.copy();
    // Still borrowed: the resource must stay registered while this image or a shared copy of it is
    // in use.
    return image;
}

} // namespace forms
