// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"

#include <QApplication>
#include <QPalette>

Form1::Form1(forms::Runtime& runtime, forms::Handler showCalibration)
    : forms::Form(runtime, QStringLiteral("Form1"), 11670, 8565, forms::WindowState::Normal),
      OLE1([this]() -> forms::DocumentArea& {
          // The title is typeset for its area: the area's size is the document's.
          forms::Document title = forms::loadDocument(QStringLiteral(":/docs/title.json"));
          const forms::TwipsRect place{690, 930, title.areaTwips.width(), title.areaTwips.height()};
          return addDocumentArea({.name = QStringLiteral("OLE1"),
                                  .document = std::move(title),
                                  .place = place,
                                  .tabIndex = 2,
                                  .border = false,
                                  .background = QApplication::palette().color(QPalette::Base)});
      }()),
      Command1(addCommandButton({.name = QStringLiteral("Command1"),
                                 .caption = QStringLiteral("AVANTI"),
                                 .place = {4440, 7320, 2895, 855},
                                 .tabIndex = 1})),
      showCalibration_(std::move(showCalibration))
{
    OLE1.setAccessibleName(QStringLiteral("Cilindro in assonometria"));
    // No description of its own: the document's description is the reading
    // of the formula its caret is in, and none elsewhere, so that leaving a
    // formula is not told.
    // AVANTI, focused when the window opens, tells what the window is for:
    // Orca 48 reads no description of a program's first window, and Orca 43,
    // which does, would say it twice if the window had it too.
    Command1.setDescription(QStringLiteral("Titolo, il cilindro in assonometria e le equazioni "
                                           "delle sue figure base. AVANTI prosegue alla "
                                           "calibrazione dello schermo"));
    Command1.Click = [this] { Command1_Click(); };
}

void Form1::Command1_Click()
{
    showCalibration_();
}
