// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

class QWidget;

namespace forms::widgets {

// Where the keyboard focus is, drawn the same way on every kind of control:
// not every style shows it on every control.
void paintFocusFrame(QWidget* w, QRect around);

// Whether the window that w is in is covered whole by another of the
// program's windows: nothing it paints there is seen.
void setCoveredWhole(QWidget* window, bool covered);
bool coveredWhole(const QWidget* w);

} // namespace forms::widgets
