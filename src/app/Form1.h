// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Forms.h"

// The title window: the explanatory document and the way on.
class Form1 : public forms::Form {
public:
    // showCalibration brings the calibration window forward.
    Form1(forms::Runtime& runtime, forms::Handler showCalibration);

    forms::DocumentArea& OLE1;
    forms::CommandButton& Command1;

private:
    void Command1_Click();

    forms::Handler showCalibration_;
};
