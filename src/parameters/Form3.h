// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Figure.h"
#include "Forms.h"
#include "Variant.h"

#include <cstdint>

// The parameter window: the three constants, the two viewing angles and the
// choice of figure, checked before the plot is shown.
class Form3 : public forms::Form {
public:
    // showPlot brings the plot window forward.
    Form3(forms::Runtime& runtime, forms::Handler showPlot);

    forms::Variant PQ, PM, PP, AA, AB;
    std::int16_t Miocolor = 0;

    forms::Label& Label1;
    forms::Label& Label2;
    forms::Label& Label5;
    forms::TextBox& Text1;
    forms::Label& Label3;
    forms::TextBox& Text2;
    forms::Label& Label4;
    forms::TextBox& Text3;
    forms::Frame& Frame1;
    forms::Label& Label8;
    forms::TextBox& Text6;
    forms::Label& Label9;
    forms::TextBox& Text7;
    forms::Frame& Frame2;
    forms::OptionButton& Option1;
    forms::OptionButton& Option2;
    forms::OptionButton& Option3;
    forms::CommandButton& Command1;
    forms::CommandButton& Command2;
    forms::DocumentArea& OLE1;

    // The figure chosen, None while no button is on.
    Figure figure() const;
    // A figure's option button, none for None.
    forms::OptionButton* option(Figure f) const;

private:
    void Form_Activate();
    void Command1_Click();
    void Command2_Click();
    void choose(Figure f);
    void nameText1(bool parabola);
    void tellRefused(forms::TextBox& field, bool refused);

    void LeggiText1();
    void LeggiText2();
    void LeggiText3();
    void LeggiText6();
    void LeggiText7();
    void read(forms::TextBox& field, forms::Variant& value, const QString& message);

    forms::Handler showPlot_;
};
