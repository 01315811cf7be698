#include "Form4.h"

#include "Form2.h"
#include "Form3.h"
#include "NumberText.h"

Form4::Form4(forms::Runtime& runtime, const Form2& calibration, Form3& parameters)
    : forms::Form(runtime, QStringLiteral("Form4"), 10605, 6780, forms::WindowState::Maximized),
      Command1(addCommandButton(QStringLiteral("Command1"), QStringLiteral("RIPRENDI"),
                                {960, 720, 1695, 615}, 2)),
      Command2(addCommandButton(QStringLiteral("Command2"), QStringLiteral("Cancella e riprendi"),
                                {3000, 720, 1695, 615}, 1)),
      Command3(addCommandButton(QStringLiteral("Command3"), QStringLiteral("ESCI"),
                                {960, 1800, 1695, 615}, 0)),
      form2_(calibration),
      form3_(parameters)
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
    const forms::Variant* values[] = {&form3_.PQ, &form3_.PM, &form3_.PP, &form3_.AA, &form3_.AB};
    for (const forms::Variant* v : values) {
        // Brought to the front after a refused field: nothing to draw from, so
        // the drawing and the colour index stay as they are.
        if (!v->isNumber())
            return;
    }
    const PlotParameters parameters{form3_.PQ.number(), form3_.PM.number(), form3_.PP.number(),
                                    form3_.AA.number(), form3_.AB.number()};
    plot_.activate(surface(), form2_.Incr.number(), parameters, form3_.Miocolor,
                   [this] { return form3_.figureChoice(); });
    describe();
}

void Form4::describe()
{
    const FigureChoice f = form3_.figureChoice();
    const QString figure = f.Option1   ? QStringLiteral("ellittico")
                           : f.Option2 ? QStringLiteral("iperbolico")
                           : f.Option3 ? QStringLiteral("parabolico")
                                       : QStringLiteral("ellittico");
    setSurfaceDescription(QStringLiteral("Cilindro %1 in assonometria, q %2, m %3, p %4, alfa %5, "
                                         "beta %6, colore %7")
                              .arg(figure)
                              .arg(forms::numberToText(plot_.PQ), forms::numberToText(plot_.PM),
                                   forms::numberToText(plot_.PP), forms::numberToText(plot_.AA),
                                   forms::numberToText(plot_.AB))
                              .arg(form3_.Miocolor));
}

void Form4::Command1_Click()
{
    form3_.Show();
}

void Form4::Command2_Click()
{
    surface().Cls();
    form3_.Show();
}

void Form4::Command3_Click()
{
    runtime().End();
}
