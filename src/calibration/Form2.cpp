// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form2.h"

#include "NumberText.h"

// Lets the user pick the height to width ratio with a scroll bar and redraws the test circle at
// each step. Activation and bar changes both store the ratio in Incr and then call showIncr, which
// brings the text field, the spoken value and the drawing in line with it. Incr is the shared
// state: the bar handler compares it with the new ratio before replacing it, and Command1 goes on
// to the parameters only once it has left its starting value.
Form2::Form2(forms::Runtime& runtime, forms::Handler showParameters)
    : forms::Form(runtime, QStringLiteral("Form2"), 9855, 6840, forms::WindowState::Maximized),
      Label1(addLabel({.name = QStringLiteral("Label1"),
                       .caption = QStringLiteral("Per calibrare l' impostazione corretta della "
                                                 "risoluzione dello SCHERMO"),
                       .place = {360, 240, 9135, 495},
                       .font = forms::font(QStringLiteral("MS Sans Serif"), 13.5)})),
      HScroll1(addHScrollBar({.name = QStringLiteral("HScroll1"),
                              .place = {480, 1080, 5895, 255},
                              .min = 1,
                              .max = 30,
                              .value = 1,
                              .smallChange = 1,
                              .largeChange = 1,
                              .tabIndex = 0})),
      Command2(addCommandButton({.name = QStringLiteral("Command2"),
                                 .caption = QStringLiteral("KLICCARE  sulla barra di scorrimento "
                                                           "fino a che la figura  risulti una "
                                                           "CIRCONFERENZA"),
                                 .place = {360, 1560, 6255, 735},
                                 .tabIndex = 3})),
      Text1(addTextBox({.name = QStringLiteral("Text1"),
                        .text = QStringLiteral("Text1"),
                        .place = {360, 2880, 735, 375},
                        .tabIndex = 1})),
      Command1(addCommandButton({.name = QStringLiteral("Command1"),
                                 .caption = QStringLiteral("OK - continua"),
                                 .place = {3120, 2880, 1575, 615},
                                 .tabIndex = 2})),
      Command3(addCommandButton({.name = QStringLiteral("Command3"),
                                 .caption = QStringLiteral("ESCI"),
                                 .place = {360, 4080, 1695, 615},
                                 .tabIndex = 4})),
      showParameters_(std::move(showParameters))
{
    setAutoRedraw(false);
    Label1.setForeColor(QColor(255, 0, 0));
    Label1.setLabelFor(HScroll1);
    setDescription(QStringLiteral(
        "Calibrazione dello schermo. La barra cambia il rapporto tra altezza e larghezza del "
        "disegno finché la figura rossa è una circonferenza, così le unità sono uguali in "
        "larghezza e in altezza e la base del cilindro è disegnata com'è. A ogni passo si sente "
        "il rapporto e se la figura è rotonda, schiacciata o allungata"));
    HScroll1.setAccessibleName(QStringLiteral("Rapporto tra altezza e larghezza dello schermo"));
    // A reader that names the bar by its label, the red instruction, still
    // hears what the bar is from its description.
    HScroll1.setDescription(QStringLiteral(
        "Rapporto tra altezza e larghezza dello schermo. Le frecce destra e sinistra lo fanno "
        "crescere o calare di 0,02. Lasciarlo dove la figura rossa risulta una circonferenza, "
        "poi premere OK continua"));
    // The bar speaks ratios instead of positions, through the same two constants as
    // HScroll1_Change. Changing the formula there means changing this call too, or the spoken
    // scale and the figure part ways.
    HScroll1.setSpokenScale(kRatioAtZero, kRatioStep);
    Command2.setDescription(QStringLiteral(
        "Istruzione, non un pulsante da premere. Muovere la barra di scorrimento con le frecce "
        "finché la figura risulta una circonferenza"));
    Text1.setAccessibleName(QStringLiteral("Rapporto attuale"));
    Text1.setDescription(QStringLiteral("Il rapporto scelto con la barra di scorrimento"));
    Command1.setDescription(QStringLiteral("Prosegue ai parametri della figura"));
    Command3.setDescription(QStringLiteral("Termina il programma"));
    Activate = [this] { Form_Activate(); };
    HScroll1.Change = [this] { HScroll1_Change(); };
    Command1.Click = [this] { Command1_Click(); };
    Command3.Click = [this] { Command3_Click(); };
}

// Whenever this runs, the ratio goes back to that of position 0, which lies below the bar's
// minimum of 1. The bar itself is not moved, so Command1 asks for a new bar movement even if a
// ratio had been chosen before.
void Form2::Form_Activate()
{
    figure_.P1 = 3.1415927f / 180.0f;
    Incr = 0.51;
    showIncr();
}

void Form2::HScroll1_Change()
{
    // Position 1 gives 0.53 and position 30 gives 1.11.
    const double r = HScroll1.Value() * kRatioStep + kRatioAtZero;
    // A flatter figure is drawn over the rounder ones; a rounder one alone.
    if (Incr.isNumber() && Incr.number() > r)
        surface().Cls();
    // Stored after the comparison above, which needs the ratio of the figure still on the surface.
    // Going from 0.55 to 0.57 keeps the old circle, as the new one is less tall and falls within
    // it; going back to 0.55 clears first.
    Incr = r;
    showIncr();
}

// Incr must already hold a number here; both callers assign it just before the call.
void Form2::showIncr()
{
    Text1.setText(forms::numberToText(Incr.number()));
    HScroll1.setSpokenValue(Incr.number(), spokenRatio());
    figure_.COORDINATE(surface(), Incr.number());
}

// The area and screen sizes are read afresh at each call, so a resized window counts from the next
// step on. If the area has no size, only the number is spoken.
QString Form2::spokenRatio()
{
    const double incr = Incr.number();
    QString words = forms::numberToText(incr);
    // With a round ratio of 0.568, the step 0.57 is 0.002 away and counts as round, while 0.55 is
    // 0.018 away and is told as stretched by 3 per cent. A round ratio halfway between two steps
    // makes both count as round.
    const std::optional<double> round =
        roundRatio(surface().size(), screenPixels(), screenMillimetres());
    // Round at the bar's step nearest the round ratio.
    if (const auto r = round ? roundnessAt(incr, *round, kRatioStep / 2) : std::nullopt)
        words += QStringLiteral(", ") + roundnessText(*r);
    return words;
}

void Form2::Command1_Click()
{
    // The limit lies between the starting 0.51 and the 0.53 of the bar's first position, so each
    // bar position passes and only the untouched start is refused. Being midway, it does not
    // depend on how the sums of doubles round.
    if (Incr.isNumber() && Incr.number() > 0.52) {
        showParameters_();
    } else {
        runtime().MsgBox(QStringLiteral("Impostare la risoluzione SCHERMO"), this,
                         QStringLiteral("Prima muovere la barra di scorrimento con le frecce, "
                                        "finché la figura rossa è una circonferenza"));
    }
}

void Form2::Command3_Click()
{
    runtime().End();
}
