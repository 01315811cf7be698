// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <vector>

namespace forms::widgets {

// A single-line field that tells where each of its characters stands.
class Field : public QLineEdit {
public:
    // A number written out in full, a double's 309 digits before the point
    // or its 340 after it, fits with blanks and signs to spare; a paste or a
    // screen reader cannot make a text on which every question is not
    // answered at once.
    static constexpr int kMaxLength = 1000;

    explicit Field(const QString& text, QWidget* parent = nullptr);
    // In the field's own coordinates; empty outside the text.
    QRect characterRect(int offset) const;

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    // Where each offset of the shown text lies from the text's start, made
    // once for each text and font: a reader asks for every character of a
    // range in turn.
    const std::vector<double>& positions() const;
    mutable QString measuredText_;
    mutable QFont measuredFont_;
    mutable std::vector<double> positions_;
};

} // namespace forms::widgets
