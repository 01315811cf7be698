// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace forms::widgets {

// A single-line field that tells where each of its characters stands.
class Field : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // In the field's own coordinates; empty outside the text.
    QRect characterRect(int offset) const;
};

} // namespace forms::widgets
