// SPDX-License-Identifier: GPL-3.0-or-later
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

// The colours by the names a person gives them.
inline constexpr std::array<const char16_t*, 16> kQBColorNames = {
    u"nero",        u"blu scuro",     u"verde",  u"verde acqua", u"rosso scuro",  u"viola",
    u"verde oliva", u"grigio chiaro", u"grigio", u"blu",         u"verde chiaro", u"azzurro",
    u"rosso",       u"fucsia",        u"giallo", u"bianco",
};

constexpr const char16_t* QBColorName(int n)
{
    return kQBColorNames[static_cast<unsigned>(((n % 16) + 16) % 16)];
}

} // namespace forms
