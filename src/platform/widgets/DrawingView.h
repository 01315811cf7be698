// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace forms::widgets {

// The drawing as a screen reader finds it: an object over the window's
// whole client area, beneath the controls, that paints nothing and takes
// neither the mouse nor the focus. The window paints the drawing itself.
class DrawingView : public QWidget {
public:
    explicit DrawingView(QWidget* window);
};

} // namespace forms::widgets
