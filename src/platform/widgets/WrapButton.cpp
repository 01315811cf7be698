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

void WrapButton::focusOutEvent(QFocusEvent* e)
{
    if (enterDown_) {
        enterDown_ = false;
        setDown(false);
    }
    QPushButton::focusOutEvent(e);
}

void WrapButton::paintEvent(QPaintEvent*)
{
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        p.drawControl(QStyle::CE_PushButton, option);
        p.setPen(palette().color(QPalette::ButtonText));
        // The caption as written, blanks included: they decide where it wraps.
        p.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
    if (hasFocus())
        paintFocusFrame(this, rect().adjusted(2, 2, -2, -2));
}

} // namespace forms::widgets
