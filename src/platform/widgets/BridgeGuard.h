// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace forms {

// Stands in front of Qt's AT-SPI bridge on the accessibility bus, once the
// bridge is there: every call an assistive client makes is answered or
// refused at once, and none reaches a window that a message box holds.
// Needs the application object; does nothing the second time.
void guardAccessibilityBridge();

// Tells assistive clients that the widget's accessible description changed,
// with the description itself. Qt's bridge sends the object where the text
// belongs, and Orca then says nothing.
void tellDescriptionChanged(QWidget* widget);

} // namespace forms
