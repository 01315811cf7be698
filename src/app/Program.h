#pragma once

#include "Form1.h"
#include "Form2.h"
#include "Form3.h"
#include "Form4.h"
#include "Forms.h"

// The four windows of a run, one of each. This is the one place where they
// meet: each window is handed what it reads from the others and how to show
// the next.
class Program {
public:
    static inline const QString kTitle = QStringLiteral("Cilindro in assonometria");

    explicit Program(forms::Runtime& runtime);

    void start() { form1.Show(); }

    Form1 form1;
    Form2 form2;
    Form3 form3;
    Form4 form4;

private:
    PlotInputs plotInputs();
    Figure figureChoice() const;
};
