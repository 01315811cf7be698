// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The forms runtime as the windows use it: windows, controls, message boxes
// and the end of the program.
#include "Controls.h"
#include "Form.h"
#include "Runtime.h"
#include "Twips.h"
