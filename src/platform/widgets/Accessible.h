// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a screen reader finds where Qt's own accessible objects say too
// little: the calibration bar's quantity as its value, and the documents as
// read-only text.

#include <QString>

namespace forms {

// Installs the interfaces, the program known by `title`; needs the
// application object to exist already, and does nothing the second time.
void installAccessibleInterfaces(const QString& title);

} // namespace forms
