// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

// Chains the windows through handlers that call the next accessor only when they run, so building
// one of the first three does not build its successor. The handlers and the plot window's inputs
// hold a plain pointer to this Program, so it must neither move nor go away while they are in use.
Program::Program(forms::Runtime& runtime) : rt_(runtime) {}

Form1& Program::form1()
{
    if (!form1_)
        form1_ = std::make_unique<Form1>(rt_, [this] { form2().Show(); });
    return *form1_;
}

Form2& Program::form2()
{
    if (!form2_)
        form2_ = std::make_unique<Form2>(rt_, [this] { form3().Show(); });
    return *form2_;
}

Form3& Program::form3()
{
    if (!form3_)
        form3_ = std::make_unique<Form3>(rt_, [this] { form4().Show(); });
    return *form3_;
}

Form4& Program::form4()
{
    // plotInputs() takes Miocolor from form3() at once; its lambdas look their window up at each
    // call.
    if (!form4_)
        form4_ = std::make_unique<Form4>(rt_, plotInputs());
    return *form4_;
}

PlotInputs Program::plotInputs()
{
    // The plot window is first shown by the parameter window, after the
    // calibration: both exist whenever it reads them.
    return {.Incr = [this] { return form2().Incr; },
            .parameters =
                [this] {
                    const Form3& f = form3();
                    return std::array<forms::Variant, 5>{f.PQ, f.PM, f.PP, f.AA, f.AB};
                },
            .Miocolor = form3().Miocolor,
            .figure = [this] { return form3().figure(); },
            .showParameters = [this] { form3().Show(); }};
}
