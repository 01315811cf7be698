// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRgb>
#include <span>

namespace forms {

// A row of indexed pixels as 32 bits a pixel: out[x] = table[in[x]] for
// x < n. Every index must be below the table's size. This is on the way from
// a drawing to the screen, so a table of sixteen colours or fewer, a
// drawing's usual, goes 32 pixels a step where the processor can.
void indexedRow(const uchar* in, QRgb* out, int n, std::span<const QRgb> table);

} // namespace forms
