#include "Form4.h"

#include "NumberText.h"

Form4::Form4(forms::Runtime& runtime, PlotInputs inputs)
    : forms::Form(runtime, QStringLiteral("Form4"), 10605, 6780, forms::WindowState::Maximized),
      Command1(addCommandButton(QStringLiteral("Command1"), QStringLiteral("RIPRENDI"),
                                {960, 720, 1695, 615}, 2)),
      Command2(addCommandButton(QStringLiteral("Command2"), QStringLiteral("Cancella e riprendi"),
                                {3000, 720, 1695, 615}, 1)),
      Command3(addCommandButton(QStringLiteral("Command3"), QStringLiteral("ESCI"),
                                {960, 1800, 1695, 615}, 0)),
      in_(std::move(inputs))
{
    setAutoRedraw(true);
    Activate = [this] { Form_Activate(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command1.setDescription(QStringLiteral("Torna ai parametri e conserva il disegno"));
    Command2.setDescription(QStringLiteral("Cancella il disegno e torna ai parametri"));
    Command3.setDescription(QStringLiteral("Termina il programma"));
}

void Form4::Form_Activate()
{
    const std::array<forms::Variant, 5> v = in_.parameters();
    for (const forms::Variant& value : v) {
        // Brought to the front after a refused field: nothing to draw from, so
        // the drawing and the colour index stay as they are.
        if (!value.isNumber())
            return;
    }
    const PlotParameters parameters{v[0].number(), v[1].number(), v[2].number(), v[3].number(),
                                    v[4].number()};
    plot_.activate(surface(), in_.Incr().number(), parameters, *in_.Miocolor, in_.figure);
    describe();
}

void Form4::describe()
{
    const Figure f = in_.figure();
    const QString figure = f == Figure::Hyperbola  ? QStringLiteral("iperbolico")
                           : f == Figure::Parabola ? QStringLiteral("parabolico")
                                                   : QStringLiteral("ellittico");
    setSurfaceDescription(QStringLiteral("Cilindro %1 in assonometria, q %2, m %3, p %4, alfa %5, "
                                         "beta %6, colore %7")
                              .arg(figure)
                              .arg(forms::numberToText(plot_.PQ), forms::numberToText(plot_.PM),
                                   forms::numberToText(plot_.PP), forms::numberToText(plot_.AA),
                                   forms::numberToText(plot_.AB))
                              .arg(*in_.Miocolor));
}

void Form4::Command1_Click()
{
    in_.showParameters();
}

void Form4::Command2_Click()
{
    surface().Cls();
    in_.showParameters();
}

void Form4::Command3_Click()
{
    runtime().End();
}
