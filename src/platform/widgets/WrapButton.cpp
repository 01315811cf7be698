// SPDX-License-Identifier: GPL-3.0-or-later
#include "WrapButton.h"

#include "FocusFrame.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace forms::widgets {

namespace {

bool isEnter(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

} // namespace

// A screen reader that takes a key after the program has (Orca 48 does)
// finds the window the key opened already there, and the echo of the key
// cuts that window's announcement short. Acting as the key comes up leaves
// it the time to echo the key first. An Enter that closed a message box
// comes up here without having gone down: it does nothing.
void WrapButton::keyPressEvent(QKeyEvent* e)
{
    if (!isEnter(e)) {
        QPushButton::keyPressEvent(e);
        return;
    }
    if (!e->isAutoRepeat()) {
        enterDown_ = true;
        setDown(true);
    }
    e->accept();
}

void WrapButton::keyReleaseEvent(QKeyEvent* e)
{
    if (!isEnter(e)) {
        QPushButton::keyReleaseEvent(e);
        return;
    }
    e->accept();
    if (e->isAutoRepeat() || !enterDown_)
        return;
    enterDown_ = false;
    setDown(false);
    click();
}

// Qt paints a button at once as it goes down, and again as it comes up
// before it says it was clicked, each time waiting for the X server. The
// window a click opens is what the learner waits for: the button shows
// down, and up again, with the next paint.
void WrapButton::mousePressEvent(QMouseEvent* e)
{
    // Updates already off, as in a covered window: nothing would be painted.
    if (!updatesEnabled()) {
        QPushButton::mousePressEvent(e);
        return;
    }
    setUpdatesEnabled(false);
    QPointer<WrapButton> guard(this);
    QPushButton::mousePressEvent(e);
    if (guard)
        setUpdatesEnabled(true); // paints it later
}

void WrapButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !isDown() || !hitButton(e->position().toPoint())) {
        QPushButton::mouseReleaseEvent(e);
        return;
    }
    // Its updates stay on while the click acts: a message box it opens
    // finds the button painted up.
    setDown(false);
    QPointer<WrapButton> guard(this);
    QPushButton::mouseReleaseEvent(e); // no longer down: it ends the press alone
    if (!guard)
        return;
    e->accept();
    click();
}

// A window covered whole by another of the program's is seen again once it
// is back in front, active: its focused button paints the look it will
// have then, and neither going behind nor coming back paints it again.
// That paint would come after the window is exposed, and wait for the X
// server, so that the button would be the last on the screen.
bool WrapButton::focusedAhead() const
{
    return !hasFocus() && window()->focusWidget() == this && coveredWhole(this);
}

void WrapButton::focusInEvent(QFocusEvent* e)
{
    // Its look with the focus is painted already, that of the button that
    // Enter presses too.
    const bool asPainted =
        paintedFocused_ && paintedDefault_ == isDefault() && (isDefault() || !autoDefault());
    if (e->reason() == Qt::ActiveWindowFocusReason && asPainted)
        return;
    QPushButton::focusInEvent(e);
}

void WrapButton::focusOutEvent(QFocusEvent* e)
{
    if (enterDown_) {
        enterDown_ = false;
        setDown(false);
    }
    if (e->reason() == Qt::ActiveWindowFocusReason && !isDown() && focusedAhead())
        return;
    QPushButton::focusOutEvent(e);
}

void WrapButton::paintEvent(QPaintEvent*)
{
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        paintedFocused_ = hasFocus() || focusedAhead();
        paintedDefault_ = isDefault();
        if (paintedFocused_) {
            option.state |= QStyle::State_HasFocus | QStyle::State_Active;
            option.palette.setCurrentColorGroup(QPalette::Active);
        }
        option.text.clear();
        p.drawControl(QStyle::CE_PushButton, option);
        p.setPen(palette().color(QPalette::ButtonText));
        // The caption as written, blanks included: they decide where it wraps.
        p.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
    if (paintedFocused_)
        paintFocusFrame(this, rect().adjusted(2, 2, -2, -2));
}

} // namespace forms::widgets
