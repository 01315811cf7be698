#pragma once

#include "Forms.h"
#include "Plot.h"

class Form2;
class Form3;

// The plot window: the axonometric frame and the cylinder, one figure over
// the other, until the drawing is cleared.
class Form4 : public forms::Form {
public:
    Form4(forms::Runtime& runtime, const Form2& calibration, Form3& parameters);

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

    const Form2& form2_;
    Form3& form3_;
    Plot plot_;
};
