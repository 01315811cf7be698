// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Calibration.h"
#include "Forms.h"
#include "Variant.h"

// The calibration window: the scroll bar sets Incr until the figure is round.
class Form2 : public forms::Form {
public:
    // showParameters brings the parameter window forward.
    Form2(forms::Runtime& runtime, forms::Handler showParameters);

    forms::Variant Incr;

    forms::Label& Label1;
    forms::HScrollBar& HScroll1;
    forms::CommandButton& Command2;
    forms::TextBox& Text1;
    forms::CommandButton& Command1;
    forms::CommandButton& Command3;

    const Calibration& calibration() const { return figure_; }

private:
    // The ratio a bar position stands for: position * step + the ratio at 0.
    static constexpr double kRatioStep = 0.02;
    static constexpr double kRatioAtZero = 0.51;

    void Form_Activate();
    void HScroll1_Change();
    // The ratio in the field and to screen readers, and its figure drawn.
    void showIncr();
    // The ratio as a reader hears it, with how round the figure now is.
    QString spokenRatio();
    void Command1_Click();
    void Command3_Click();

    Calibration figure_;
    forms::Handler showParameters_;
};
