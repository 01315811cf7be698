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

// The screen's logical resolution.
double screenDpi();

// The resolution a window of this client size in twips is laid out at: the
// screen's, or less when the window would not fit the screen's free area at
// the screen's, so that all of it stays on the screen, controls and texts
// smaller alike. Before the window is shown its frame is not known: room is
// left for a usual one.
double fittingDpi(int clientWidthTwips, int clientHeightTwips);
// The same for a client area of at most this many logical pixels.
double fittingDpi(int clientWidthTwips, int clientHeightTwips, int roomWidth, int roomHeight);

} // namespace forms
