// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

class QPaintDevice;

namespace forms {

// The free font that stands in for a classic font name.
QString freeFamily(const QString& family);

// Documents and formulas are measured and drawn at the resolution of their
// window's layout, which is lower than the screen's where a window is fitted
// to a small screen: their fonts are scaled to it, and measured against a
// device of a fixed resolution, so no screen setting can change a line break.
QFont atResolution(QFont font, double dpi);
const QPaintDevice* measuringDevice();

} // namespace forms
