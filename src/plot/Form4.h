// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include "Forms.h"
#include "Plot.h"
#include "Variant.h"

#include <array>
#include <cstdint>
#include <functional>

// What the plot window reads from the other windows at each activation; the
// program wires it to their shared values and controls. The other windows
// own them all: each is read as a drawing starts, and the colour index is
// Form3's, which each figure drawn advances.
struct PlotInputs {
    std::function<forms::Variant()> Incr;                      // the calibrated ratio
    std::function<std::array<forms::Variant, 5>()> parameters; // PQ, PM, PP, AA, AB
    std::int16_t& Miocolor;                                    // the colour index
    std::function<Figure()> figure;                            // the figure chosen
    forms::Handler showParameters;                             // RIPRENDI and its like
};

// The plot window: the axonometric frame and the cylinder, one figure over
// the other, until the drawing is cleared.
class Form4 : public forms::Form {
public:
    Form4(forms::Runtime& runtime, PlotInputs inputs);

    forms::CommandButton& Command1; // RIPRENDI
    forms::CommandButton& Command2; // Cancella e riprendi
    forms::CommandButton& Command3; // ESCI

    const Plot& plot() const { return plot_; }

private:
    void Form_Activate();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void describe();

    PlotInputs inputs_;
    Plot plot_;
    // The last figures drawn since the drawing was last cleared, in words,
    // newest first, and how many there were: a reader hears the newest and
    // the count on arrival, and the drawing's object tells the rest, so
    // neither grows with every figure.
    static constexpr qsizetype kFiguresTold = 16;
    QStringList figures_;
    int drawn_ = 0;
};
