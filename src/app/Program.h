// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Form1.h"
#include "Form2.h"
#include "Form3.h"
#include "Form4.h"
#include "Forms.h"

#include <memory>

// The four windows of a run, one of each. This is the one place where they
// meet: each window is handed what it reads from the others and how to show
// the next. A window is made the first time it is needed, so a start builds
// the title window only.
class Program {
public:
    static inline const QString kTitle = QStringLiteral("Cilindro in assonometria");

    explicit Program(forms::Runtime& runtime);

    void start() { form1().Show(); }

    Form1& form1();
    Form2& form2();
    Form3& form3();
    Form4& form4();

private:
    PlotInputs plotInputs();

    forms::Runtime& rt_;
    std::unique_ptr<Form1> form1_;
    std::unique_ptr<Form2> form2_;
    std::unique_ptr<Form3> form3_;
    std::unique_ptr<Form4> form4_;
};
