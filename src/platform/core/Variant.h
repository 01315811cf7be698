// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <variant>

namespace forms {

// A shared value of the windows: nothing yet, a double, or a text.
class Variant {
public:
    Variant() = default;
    Variant(double number) : value_(number) {}
    Variant(const QString& text) : value_(text) {}

    bool isUnset() const { return std::holds_alternative<std::monostate>(value_); }
    bool isNumber() const { return std::holds_alternative<double>(value_); }
    bool isText() const { return std::holds_alternative<QString>(value_); }

    // Only meaningful when isNumber().
    double number() const { return isNumber() ? std::get<double>(value_) : 0.0; }

    // The windows mark a field that failed its test with the empty text;
    // no number and no unset value ever compares equal to it.
    bool isInvalidMarker() const { return isText() && std::get<QString>(value_).isEmpty(); }

    static Variant invalidMarker() { return Variant(QString()); }

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    std::variant<std::monostate, double, QString> value_;
};

} // namespace forms
