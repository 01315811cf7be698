// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QValidator>

namespace forms::widgets {

// A single-line field holds no line break: what is pasted or dropped is kept
// up to its first one, as in single-line fields on the desktop.
class SingleLine : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& text, int& cursor) const override;
};

} // namespace forms::widgets
