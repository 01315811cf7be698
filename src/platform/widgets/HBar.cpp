// SPDX-License-Identifier: GPL-3.0-or-later
#include "HBar.h"

#include "FocusFrame.h"

#include <QAccessible>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>

namespace forms::widgets {

void HBar::setSpokenValue(double value, const QString& text)
{
    // Both are stored before the event goes out, so a reader that asks back on it finds the new
    // value.
    spoken_ = value;
    spokenText_ = text;
    // The event carries steps, not the quantity: with offset 10 and step 5, a value of 30 is sent
    // as 4.
    QAccessibleValueChangeEvent event(this, stepsOf(value));
    QAccessible::updateAccessibility(&event);
}

int HBar::positionFor(double spoken) const
{
    if (spokenStep_ == 0 || !std::isfinite(spoken))
        return value();
    // Clamped while still a double, since converting one beyond int's range is undefined.
    const double at = std::round((spoken - spokenOffset_) / spokenStep_);
    return int(std::clamp(at, double(minimum()), double(maximum())));
}

double HBar::stepsOf(double spoken) const
{
    if (spokenStep_ == 0 || !std::isfinite(spoken))
        return value();
    return std::round((spoken - spokenOffset_) / spokenStep_);
}

void HBar::keyPressEvent(QKeyEvent* e)
{
    // Qt's slider would add a page on PageUp, so both page keys are handled before it sees them.
    if (e->key() == Qt::Key_PageUp) {
        triggerAction(SliderPageStepSub);
        return;
    }
    if (e->key() == Qt::Key_PageDown) {
        triggerAction(SliderPageStepAdd);
        return;
    }
    QScrollBar::keyPressEvent(e);
}

void HBar::paintEvent(QPaintEvent* e)
{
    QScrollBar::paintEvent(e);
    if (hasFocus())
        paintFocusFrame(this, rect());
}

} // namespace forms::widgets
