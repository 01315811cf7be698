// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

namespace forms::widgets {

// A push button whose caption wraps at word boundaries when it is too long.
class WrapButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override;
    // Enter presses the button as the key comes up, as the space bar does.
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool focusedAhead() const;

    bool enterDown_ = false;
    // What its window's buffer shows.
    bool paintedFocused_ = false;
    bool paintedDefault_ = false;
};

} // namespace forms::widgets
