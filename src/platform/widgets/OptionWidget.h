// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRadioButton>

namespace forms::widgets {

// An option button with its caption from the left edge and its mark at the
// right edge, whatever the layout direction.
class OptionWidget : public QRadioButton {
public:
    // The caption is set once the button is whole: setting it tells a
    // screen reader, whose interface for the button is made then, and a
    // button still under construction would get Qt's own.
    explicit OptionWidget(const QString& caption) { setText(caption); }

    QRect markRect() const;
    // Room on the left for the focus frame, which goes round the caption
    // without covering it.
    static constexpr int kFrameRoom = 3;
    QRect captionRect() const { return rect().adjusted(kFrameRoom, 0, -markRect().width() - 4, 0); }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent*) override;
};

} // namespace forms::widgets
