// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollBar>
#include <QString>
#include <optional>

namespace forms::widgets {

// A horizontal bar as on the desktop: a dragged thumb sets the value when it
// is let go, PageUp goes left and PageDown right, and the focus shows.
class HBar : public QScrollBar {
public:
    HBar() : QScrollBar(Qt::Horizontal) { setTracking(false); }

    // The quantity a screen reader hears for a position.
    double spokenAt(int position) const { return spokenOffset_ + position * spokenStep_; }
    double spokenStep() const { return spokenStep_; }
    double spokenValue() const { return spoken_ ? *spoken_ : spokenAt(value()); }
    void setSpokenScale(double offset, double step)
    {
        spokenOffset_ = offset;
        spokenStep_ = step;
    }
    void setSpokenValue(double value, const QString& text = {});
    void clearSpokenValue()
    {
        spoken_.reset();
        spokenText_.clear();
    }
    // What a reader hears for the value: the handler's words, if any.
    const QString& spokenText() const { return spokenText_; }
    // The position nearest a quantity, within the bar's range.
    int positionFor(double spoken) const;
    // The value as steps from the quantity at position 0, the lowest a
    // reader hears: readers take a value's share of its range as the share
    // of the maximum, so the range starts at 0.
    double stepsOf(double spoken) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    double spokenOffset_ = 0;
    double spokenStep_ = 1;
    std::optional<double> spoken_;
    QString spokenText_;
};

} // namespace forms::widgets
