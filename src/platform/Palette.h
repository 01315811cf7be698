#pragma once

#include <QRgb>
#include <array>

namespace forms {

// The 16-colour palette in its text-mode numbering: bit 0 blue, bit 1 green,
// bit 2 red, bit 3 bright.
inline constexpr std::array<QRgb, 16> kQBColors = {
    qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
    qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
    qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
};

// Indices outside 0..15 wrap around the palette instead of failing.
constexpr QRgb QBColor(int n)
{
    return kQBColors[static_cast<unsigned>(((n % 16) + 16) % 16)];
}

} // namespace forms
