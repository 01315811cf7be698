#include "Program.h"

Program::Program(forms::Runtime& runtime)
    : form1(runtime, [this] { form2.Show(); }), form2(runtime, [this] { form3.Show(); }),
      form3(runtime, [this] { form4.Show(); }), form4(runtime, plotInputs())
{
}

PlotInputs Program::plotInputs()
{
    PlotInputs in;
    in.Incr = [this] { return form2.Incr; };
    in.parameters = [this] {
        return std::array<forms::Variant, 5>{form3.PQ, form3.PM, form3.PP, form3.AA, form3.AB};
    };
    in.Miocolor = &form3.Miocolor;
    in.figure = [this] { return figureChoice(); };
    in.showParameters = [this] { form3.Show(); };
    return in;
}

Figure Program::figureChoice() const
{
    // The tracer's own order: Option1 first, then Option2, then Option3. The
    // parameter window keeps at most one of them on.
    if (form3.Option1.Value())
        return Figure::Ellipse;
    if (form3.Option2.Value())
        return Figure::Hyperbola;
    if (form3.Option3.Value())
        return Figure::Parabola;
    return Figure::None;
}
