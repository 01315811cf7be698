// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form2.h"

#include "NumberText.h"

Form2::Form2(forms::Runtime& runtime, forms::Handler showParameters)
    : forms::Form(runtime, QStringLiteral("Form2"), 9855, 6840, forms::WindowState::Maximized),
      Label1(addLabel(
          QStringLiteral("Label1"),
          QStringLiteral("Per calibrare l' impostazione corretta della risoluzione dello SCHERMO"),
          {360, 240, 9135, 495}, forms::font(QStringLiteral("MS Sans Serif"), 13.5))),
      HScroll1(addHScrollBar(QStringLiteral("HScroll1"), {480, 1080, 5895, 255}, 1, 30, 1, 1, 0)),
      Command2(addCommandButton(QStringLiteral("Command2"),
                                QStringLiteral("KLICCARE  sulla barra di scorrimento fino a che la "
                                               "figura  risulti una CIRCONFERENZA"),
                                {360, 1560, 6255, 735}, 3)),
      Text1(addTextBox(QStringLiteral("Text1"), QStringLiteral("Text1"), {360, 2880, 735, 375}, 1)),
      Command1(addCommandButton(QStringLiteral("Command1"), QStringLiteral("OK - continua"),
                                {3120, 2880, 1575, 615}, 2)),
      Command3(addCommandButton(QStringLiteral("Command3"), QStringLiteral("ESCI"),
                                {360, 4080, 1695, 615}, 4)),
      showParameters_(std::move(showParameters))
{
    setAutoRedraw(false);
    Label1.setForeColor(QColor(255, 0, 0));
    Label1.setLabelFor(HScroll1);
    setDescription(
        QStringLiteral("Calibrazione dello schermo. La barra cambia il rapporto tra "
                       "altezza e larghezza finché la figura rossa è una circonferenza"));
    HScroll1.setAccessibleName(QStringLiteral("Rapporto tra altezza e larghezza dello schermo"));
    // A reader that names the bar by its label, the red instruction, still
    // hears what the bar is from its description.
    HScroll1.setDescription(QStringLiteral("Rapporto tra altezza e larghezza dello schermo. Le "
                                           "frecce destra e sinistra lo fanno crescere o calare "
                                           "di 0,02. Lasciarlo dove la figura rossa risulta una "
                                           "circonferenza, poi premere OK, continua"));
    HScroll1.setSpokenScale(kRatioAtZero, kRatioStep);
    Text1.setAccessibleName(QStringLiteral("Rapporto attuale"));
    Text1.setDescription(QStringLiteral("Il rapporto scelto con la barra di scorrimento"));
    Command1.setDescription(QStringLiteral("Prosegue ai parametri della figura"));
    Command3.setDescription(QStringLiteral("Termina il programma"));
    Activate = [this] { Form_Activate(); };
    HScroll1.Change = [this] { HScroll1_Change(); };
    Command1.Click = [this] { Command1_Click(); };
    Command3.Click = [this] { Command3_Click(); };
}

void Form2::Form_Activate()
{
    figure_.P1 = 3.1415927f / 180.0f;
    Incr = 0.51;
    showIncr();
}

void Form2::HScroll1_Change()
{
    const double r = HScroll1.Value() * kRatioStep + kRatioAtZero;
    // A flatter figure is drawn over the rounder ones; a rounder one alone.
    if (Incr.isNumber() && Incr.number() > r)
        surface().Cls();
    Incr = r;
    showIncr();
}

void Form2::showIncr()
{
    Text1.setText(forms::numberToText(Incr.number()));
    HScroll1.setSpokenValue(Incr.number());
    figure_.COORDINATE(surface(), Incr.number());
}

void Form2::Command1_Click()
{
    if (Incr.isNumber() && Incr.number() > 0.52) {
        showParameters_();
    } else {
        runtime().MsgBox(QStringLiteral("Impostare la risoluzione SCHERMO"), this);
    }
}

void Form2::Command3_Click()
{
    runtime().End();
}
