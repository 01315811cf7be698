#pragma once

#include "Forms.h"

// The title window: the explanatory document and the way on.
class Form1 : public forms::Form {
public:
    explicit Form1(forms::Runtime& runtime);
    void setNext(forms::Form& calibration) { next_ = &calibration; }

    forms::DocumentArea& OLE1;
    forms::CommandButton& Command1;

private:
    void Command1_Click();

    forms::Form* next_ = nullptr;
};
