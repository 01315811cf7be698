// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace forms {

// Places and sizes in twips, 1/1440 inch: (left, top) and width x height.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

int twipsToPixels(int twips, double dpi = 96.0);

} // namespace forms
