// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

class QWidget;

namespace forms::widgets {

// Where the keyboard focus is, drawn the same way on every kind of control:
// not every style shows it on every control.
void paintFocusFrame(QWidget* w, QRect around);

} // namespace forms::widgets
