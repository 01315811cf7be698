// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawingView.h"

namespace forms::widgets {

// Fits itself to the window only once, here; on later resizes Form::surfaceResized sets its
// geometry again.
DrawingView::DrawingView(QWidget* window) : QWidget(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    lower();
    show();
}

} // namespace forms::widgets
