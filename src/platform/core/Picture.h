// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

namespace forms {

// A picture as its pixels lie in memory, behind a short header, made when
// the program is built. Read from a resource stored as it is, it is shown
// from where it lies: nothing to decode, and no image plugin to look for.
// Opaque pictures are kept as RGB32, others as premultiplied ARGB32. One
// written on a machine of the other byte order, or not of this form, reads
// as null.
bool savePicture(const QImage& image, const QString& path);
QImage loadPicture(const QString& path);

} // namespace forms
