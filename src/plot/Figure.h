// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which conic the cylinder stands on, as the parameter window's three option
// buttons choose it; None until the first choice, and then traced as the
// ellipse.
enum class Figure { None, Ellipse, Hyperbola, Parabola };
