// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form4.h"

#include "NumberText.h"
#include "Palette.h"

namespace {

// The edges a figure went past, in words: "a destra e in basso".
QString edgesInWords(const Coverage& c)
{
    QStringList edges;
    if (c.left > 0)
        edges << QStringLiteral("a sinistra");
    if (c.right > 0)
        edges << QStringLiteral("a destra");
    if (c.top > 0)
        edges << QStringLiteral("in alto");
    if (c.bottom > 0)
        edges << QStringLiteral("in basso");
    if (edges.size() < 2)
        return edges.join(QString());
    const QString last = edges.takeLast();
    return edges.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

// What of the figure is seen in the window.
QString seenInWords(const Coverage& c)
{
    QString where = c.wholly()   ? QStringLiteral("tutto fuori dalla finestra")
                    : c.partly() ? QStringLiteral("in parte fuori dalla finestra")
                                 : QStringLiteral("tutto dentro la finestra");
    const QString edges = edgesInWords(c);
    if (c.outside > 0 && !edges.isEmpty())
        where += QStringLiteral(", ") + edges;
    if (c.wholly())
        where += QStringLiteral(", non se ne vede nulla");
    return where;
}

// One figure as a screen reader hears it. A figure without m (the
// parabola) has its field hidden, and the tracer does not use it.
QString inWords(const Plot& plot, Figure f, int colour)
{
    const FigureKind& kind = figureKind(f);
    const QString m =
        kind.usesM ? QStringLiteral(", m %1").arg(forms::numberToText(plot.PM)) : QString();
    return QStringLiteral("cilindro %1 in %2 con i bordi neri, q %3%4, p %5, alfa %6, beta %7, %8")
        .arg(kind.spoken.toString(), QString::fromUtf16(forms::QBColorName(colour)),
             forms::numberToText(plot.PQ), m, forms::numberToText(plot.PP),
             forms::numberToText(plot.AA), forms::numberToText(plot.AB),
             seenInWords(plot.coverage()));
}

QString countInWords(int drawn)
{
    return drawn == 1 ? QStringLiteral("In tutto una figura")
                      : QStringLiteral("In tutto %1 figure").arg(drawn);
}

const QString kDrawingName = QStringLiteral("Disegno del cilindro in assonometria");
const QString kDrawingPurpose =
    QStringLiteral(
        "Il cilindro in %1 strati di punti, ogni figura sopra la precedente nel colore seguente.")
        .arg(kLayers);

} // namespace

Form4::Form4(forms::Runtime& runtime, PlotInputs inputs)
    : forms::Form(runtime, QStringLiteral("Form4"), 10605, 6780, forms::WindowState::Maximized),
      Command1(addCommandButton({.name = QStringLiteral("Command1"),
                                 .caption = QStringLiteral("RIPRENDI"),
                                 .place = {960, 720, 1695, 615},
                                 .tabIndex = 2})),
      Command2(addCommandButton({.name = QStringLiteral("Command2"),
                                 .caption = QStringLiteral("Cancella e riprendi"),
                                 .place = {3000, 720, 1695, 615},
                                 .tabIndex = 1})),
      Command3(addCommandButton({.name = QStringLiteral("Command3"),
                                 .caption = QStringLiteral("ESCI"),
                                 .place = {960, 1800, 1695, 615},
                                 .tabIndex = 0})),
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
    plot_.activate(surface(), inputs_.Incr().number(), parameters, inputs_.Miocolor, figure);
    figures_.prepend(inWords(plot_, figure, inputs_.Miocolor));
    if (figures_.size() > kFiguresTold)
        figures_.removeLast();
    ++drawn_;
    describe();
}

void Form4::describe()
{
    if (drawn_ == 0) {
        setSurfaceDescription(QStringLiteral("Il disegno è vuoto."));
        setDrawingDescription(kDrawingName,
                              QStringLiteral("Il disegno è vuoto. ") + kDrawingPurpose);
        return;
    }
    // The news first, then the count: on arrival only these, and the older
    // figures, newest first, on the drawing's own object.
    const QString news = QStringLiteral("Nuova figura, %1.").arg(figures_.front());
    const QString count = countInWords(drawn_);
    setSurfaceDescription(news + u' ' + count + u'.');
    QString all = news + u' ' + count;
    if (drawn_ > 1)
        all += QStringLiteral(", ciascuna sopra la precedente");
    if (drawn_ > kFiguresTold)
        all += QStringLiteral(", qui le ultime %1").arg(kFiguresTold);
    all += u'.';
    for (qsizetype i = 1; i < figures_.size(); ++i)
        all += QStringLiteral(" Figura %1, %2.").arg(drawn_ - i).arg(figures_[i]);
    setDrawingDescription(kDrawingName, all + u' ' + kDrawingPurpose);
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
