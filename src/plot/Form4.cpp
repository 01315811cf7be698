// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form4.h"

#include "NumberText.h"
#include "Palette.h"

namespace {

// One figure as a screen reader hears it.
QString inWords(const Plot& plot, Figure f, int colour)
{
    const QString kind = f == Figure::Hyperbola  ? QStringLiteral("iperbolico")
                         : f == Figure::Parabola ? QStringLiteral("parabolico")
                                                 : QStringLiteral("ellittico");
    return QStringLiteral("cilindro %1 in %2 con i bordi neri, q %3, m %4, p %5, alfa %6, beta %7")
        .arg(kind, QString::fromUtf16(forms::QBColorName(colour)), forms::numberToText(plot.PQ),
             forms::numberToText(plot.PM), forms::numberToText(plot.PP),
             forms::numberToText(plot.AA), forms::numberToText(plot.AB));
}

} // namespace

Form4::Form4(forms::Runtime& runtime, PlotInputs inputs)
    : forms::Form(runtime, QStringLiteral("Form4"), 10605, 6780, forms::WindowState::Maximized),
      Command1(addCommandButton(QStringLiteral("Command1"), QStringLiteral("RIPRENDI"),
                                {960, 720, 1695, 615}, 2)),
      Command2(addCommandButton(QStringLiteral("Command2"), QStringLiteral("Cancella e riprendi"),
                                {3000, 720, 1695, 615}, 1)),
      Command3(addCommandButton(QStringLiteral("Command3"), QStringLiteral("ESCI"),
                                {960, 1800, 1695, 615}, 0)),
      inputs_(std::move(inputs))
{
    setAutoRedraw(true);
    Activate = [this] { Form_Activate(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command1.setDescription(QStringLiteral("Torna ai parametri e conserva il disegno"));
    Command2.setDescription(QStringLiteral("Cancella il disegno e torna ai parametri"));
    Command3.setDescription(QStringLiteral("Termina il programma"));
    setDescription(QStringLiteral("Il cilindro in assonometria, 81 strati di punti, ogni figura "
                                  "sopra la precedente nel colore seguente."));
    describe();
}

void Form4::Form_Activate()
{
    const std::array<forms::Variant, 5> v = inputs_.parameters();
    for (const forms::Variant& value : v) {
        // Brought to the front after a refused field: nothing to draw from, so
        // the drawing and the colour index stay as they are.
        if (!value.isNumber())
            return;
    }
    const PlotParameters parameters{v[0].number(), v[1].number(), v[2].number(), v[3].number(),
                                    v[4].number()};
    // The tracer reads the choice for every angle; nothing can change it
    // while it runs (one thread, no events in between), so one reading
    // holds for the whole drawing.
    const Figure figure = inputs_.figure();
    plot_.activate(surface(), inputs_.Incr().number(), parameters, *inputs_.Miocolor, figure);
    figures_ << inWords(plot_, figure, *inputs_.Miocolor);
    if (figures_.size() > kFiguresTold)
        figures_.removeFirst();
    ++drawn_;
    describe();
}

void Form4::describe()
{
    if (drawn_ == 0) {
        setSurfaceDescription(QStringLiteral("Il disegno è vuoto."));
        return;
    }
    const QString figures = figures_.join(QStringLiteral(". "));
    if (drawn_ == 1)
        setSurfaceDescription(QStringLiteral("Disegnata una figura, %1.").arg(figures));
    else if (drawn_ <= kFiguresTold)
        setSurfaceDescription(
            QStringLiteral("Disegnate %1 figure, ciascuna sopra la precedente. %2.")
                .arg(drawn_)
                .arg(figures));
    else
        setSurfaceDescription(
            QStringLiteral("Disegnate %1 figure, ciascuna sopra la precedente. Le ultime %2. %3.")
                .arg(drawn_)
                .arg(kFiguresTold)
                .arg(figures));
}

void Form4::Command1_Click()
{
    inputs_.showParameters();
}

void Form4::Command2_Click()
{
    surface().Cls();
    figures_.clear();
    drawn_ = 0;
    describe();
    inputs_.showParameters();
}

void Form4::Command3_Click()
{
    runtime().End();
}
