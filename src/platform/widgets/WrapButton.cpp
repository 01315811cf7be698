// SPDX-License-Identifier: GPL-3.0-or-later
#include "WrapButton.h"

#include "FocusFrame.h"

#include <QKeyEvent>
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
