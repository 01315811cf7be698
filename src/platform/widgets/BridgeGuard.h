// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace forms {

// Stands in front of Qt's AT-SPI bridge on the accessibility bus, once the
// bridge is there: every call an assistive client makes is answered or
// refused at once, and none reaches a window that a message box holds.
// Needs the application object; does nothing the second time.
void guardAccessibilityBridge();

} // namespace forms
