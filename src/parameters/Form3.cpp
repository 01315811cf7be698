// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form3.h"

#include "NumberText.h"

#include <utility>

namespace {

// Collects five numbers and a choice of conic, checks them and then brings the plot forward. The
// constructor builds the controls and their spoken names; a click on an option button goes to
// choose, which adapts the fields to that figure. Command2_Click passes the texts through read
// into PQ, PM, PP, AA and AB, where a marker stands for a refused text, and calls showPlot_ only
// when all are numbers and a figure is chosen. The choice itself is kept nowhere but in the
// buttons, from which figure() works it out.
QFont sansSerif(double points, bool bold = false)
{
    return forms::font(QStringLiteral("MS Sans Serif"), points, bold);
}

// read paints a refused field kRed, and Form_Activate puts kWhite back.
const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

// A figure's option button, as its entry in kFigures makes it.
forms::OptionButton& figureOption(forms::Frame& frame, Figure f)
{
    // Name, caption, place and tab order come from the table, so a button is changed there and not
    // in the constructor.
    const FigureKind& k = figureKind(f);
    return frame.addOptionButton(
        {.name = k.option.toString(),
         .caption = k.caption.toString(),
         .place = {k.place.left, k.place.top, k.place.width, k.place.height},
         .tabIndex = k.tabIndex});
}

} // namespace

// Members are initialised in the order the class declares them, not in the order written here.
// Frame1 and Frame2 must therefore be declared before the labels, fields and buttons that are
// added through them.
Form3::Form3(forms::Runtime& runtime, forms::Handler showPlot)
    : forms::Form(runtime, QStringLiteral("Form3"), 13410, 8925, forms::WindowState::Maximized),
      Label1(addLabel({.name = QStringLiteral("Label1"),
                       .caption = QStringLiteral("IMPOSTARE I VALORI DELLE COSTANTI"),
                       .place = {6720, 360, 6135, 375},
                       .font = sansSerif(13.5, true)})),
      Label2(addLabel({.name = QStringLiteral("Label2"),
                       .caption = QStringLiteral("Parametro (q)  asse x"),
                       .place = {7440, 1320, 2895, 375},
                       .font = sansSerif(12)})),
      Label5(addLabel({.name = QStringLiteral("Label5"),
                       .caption = QStringLiteral("Parametro Parabola"),
                       .place = {7440, 1320, 2895, 495},
                       .font = sansSerif(12)})),
      Text1(addTextBox({.name = QStringLiteral("Text1"),
                        .text = QStringLiteral("30"),
                        .place = {10320, 1320, 735, 495},
                        .tabIndex = 0})),
      Label3(addLabel({.name = QStringLiteral("Label3"),
                       .caption = QStringLiteral("Parametro (m)  asse y"),
                       .place = {7440, 2280, 2895, 375},
                       .font = sansSerif(12)})),
      Text2(addTextBox({.name = QStringLiteral("Text2"),
                        .text = QStringLiteral("15"),
                        .place = {10320, 2160, 735, 495},
                        .tabIndex = 1})),
      Label4(addLabel({.name = QStringLiteral("Label4"),
                       .caption = QStringLiteral("Parametro (p)  asse z"),
                       .place = {7440, 3120, 2895, 375},
                       .font = sansSerif(12)})),
      Text3(addTextBox({.name = QStringLiteral("Text3"),
                        .text = QStringLiteral("10"),
                        .place = {10320, 3000, 735, 495},
                        .tabIndex = 2})),
      Frame1(addFrame({.name = QStringLiteral("Frame1"),
                       .caption = QStringLiteral("Valori PROSPETTICI solo ASSONOMETRICI"),
                       .place = {360, 1200, 4455, 2655}})),
      Label8(Frame1.addLabel(
          {.name = QStringLiteral("Label8"),
           .caption = QStringLiteral("Angolo (alfa) in gradi- longitudine dell'osservatore "),
           .place = {480, 600, 2055, 495}})),
      Text6(Frame1.addTextBox({.name = QStringLiteral("Text6"),
                               .text = QStringLiteral("45"),
                               .place = {3240, 600, 615, 495},
                               .tabIndex = 10})),
      Label9(Frame1.addLabel(
          {.name = QStringLiteral("Label9"),
           .caption = QStringLiteral("Angolo (beta) in gradi- latitudine dell'osservatore"),
           .place = {480, 1440, 2055, 495}})),
      Text7(Frame1.addTextBox({.name = QStringLiteral("Text7"),
                               .text = QStringLiteral("45"),
                               .place = {3240, 1440, 615, 495},
                               .tabIndex = 11})),
      Frame2(addFrame({.name = QStringLiteral("Frame2"),
                       .caption = QStringLiteral("Scelta della Figura"),
                       .place = {5160, 1440, 1575, 2415}})),
      Option1(figureOption(Frame2, Figure::Ellipse)),
      Option2(figureOption(Frame2, Figure::Hyperbola)),
      Option3(figureOption(Frame2, Figure::Parabola)),
      Command1(addCommandButton({.name = QStringLiteral("Command1"),
                                 .caption = QStringLiteral("ESCI"),
                                 .place = {6120, 4560, 1935, 735},
                                 .tabIndex = 4})),
      Command2(addCommandButton({.name = QStringLiteral("Command2"),
                                 .caption = QStringLiteral("         AVANTI           (attendere)"),
                                 .place = {9000, 4560, 1935, 735},
                                 .tabIndex = 3})),
      OLE1(addDocumentArea({.name = QStringLiteral("OLE1"),
                            .document = forms::loadDocument(QStringLiteral(":/docs/help.json")),
                            .place = {330, 5850, 10815, 2175},
                            .tabIndex = 14,
                            .border = true,
                            .background = kWhite})),
      showPlot_(std::move(showPlot))
{
    Label1.setForeColor(kRed);
    // Label2 and Label5 stand at the same place beside Text1, so one of them has to be hidden. The
    // window starts with the wording for q.
    Label5.setVisible(false);
    setDescription(QStringLiteral("Parametri della figura, le costanti q, m e p, gli angoli "
                                  "alfa e beta dell'osservatore e la conica di base. AVANTI "
                                  "disegna"));
    // Each field is labelled by the label beside it, which a reader speaks
    // in its place: both in the same words.
    const auto label = [](forms::Label& l, forms::TextBox& field, const QString& words) {
        l.setLabelFor(field);
        l.setAccessibleName(words);
        field.setAccessibleName(words);
    };
    label(Label2, Text1, QStringLiteral("Parametro q, asse x"));
    label(Label5, Text1, QStringLiteral("Parametro della parabola"));
    // Both label calls above name Text1, and the second leaves it with the parabola's words. This
    // puts back the name that fits Label2, the visible one, so it has to follow them.
    nameText1(false);
    label(Label3, Text2, QStringLiteral("Parametro m, asse y"));
    label(Label4, Text3, QStringLiteral("Parametro p, asse z"));
    label(Label8, Text6, QStringLiteral("Angolo alfa, longitudine dell'osservatore"));
    label(Label9, Text7, QStringLiteral("Angolo beta, latitudine dell'osservatore"));
    for (forms::TextBox* field : {&Text1, &Text2, &Text3, &Text6, &Text7}) {
        const bool angle = field == &Text6 || field == &Text7;
        field->setDescription(angle
                                  ? QStringLiteral("Un angolo in gradi, un numero, normalmente 45")
                                  : QStringLiteral("Un numero, anche negativo, con la virgola o "
                                                   "con l'esponente, controllato da AVANTI"));
    }
    Command2.setDescription(QStringLiteral("Controlla i valori e disegna la figura"));
    Command1.setDescription(QStringLiteral("Termina il programma"));
    OLE1.setAccessibleName(QStringLiteral("Guida"));
    OLE1.setDescription(QStringLiteral("Guida ai valori prospettici e alle costanti"));

    Activate = [this] { Form_Activate(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    // Table entries without a button are skipped. The figure is captured by value, so each handler
    // keeps its own after the loop has ended.
    for (const FigureKind& k : kFigures)
        if (forms::OptionButton* button = option(k.figure))
            button->Click = [this, f = k.figure] { choose(f); };
}

// Takes away the marks of earlier refusals, both the colour and the note. The texts are left
// alone, so a field that read has emptied stays empty.
void Form3::Form_Activate()
{
    for (forms::TextBox* field : {&Text1, &Text2, &Text3, &Text6, &Text7}) {
        field->setBackColor(kWhite);
        tellRefused(*field, false);
    }
}

void Form3::tellRefused(forms::TextBox& field, bool refused)
{
    // A screen reader cannot see the red: the description says it, until
    // the text is edited, for the refusal was of the text that was there.
    field.setNote(refused ? QStringLiteral("Valore rifiutato, non era un numero.") : QString());
}

// Turns a field's text into a number in value, or tells the user and leaves the invalid marker
// there, which is how the caller learns of the failure. A successful read does not touch the
// colour: a field once refused stays red until Form_Activate runs.
void Form3::read(forms::TextBox& field, forms::Variant& value, const QString& message)
{
    const QString text = field.Text();
    if (const auto number = forms::textToNumber(text)) {
        value = *number;
        return;
    }
    runtime().MsgBox(message, this);
    field.setText(QString());
    field.setBackColor(kRed);
    // Set after the field is emptied, because the note lasts only until the text is edited.
    tellRefused(field, true);
    // The marker replaces any number from an earlier click, so an old value cannot pass for the
    // refused one.
    value = forms::Variant::invalidMarker();
}

// PQ takes the content of Text1 under either label, so for a parabola it holds the parabola's
// parameter.
void Form3::LeggiText1()
{
    read(Text1, PQ, QStringLiteral("Parametro q non è un numero"));
}
// Text2 is read even while choose has hidden it, so PM follows its text for figures that do not
// use m as well.
void Form3::LeggiText2()
{
    read(Text2, PM, QStringLiteral("Parametro m non è un numero"));
}
void Form3::LeggiText3()
{
    read(Text3, PP, QStringLiteral("Parametro p non è un numero"));
}
// The angles are stored in degrees as typed, with no range check and no conversion.
void Form3::LeggiText6()
{
    read(Text6, AA, QStringLiteral("Angolo alfa non è un numero"));
}
void Form3::LeggiText7()
{
    read(Text7, AB, QStringLiteral("Angolo beta non è un numero"));
}

void Form3::Command2_Click()
{
    // The fields in order; the first that is not a number ends the click.
    using Reader = void (Form3::*)();
    // Each reader is paired with the value it writes. A wrong pairing would test another field's
    // value and could let a refused one through to the plot.
    const std::pair<Reader, const forms::Variant*> fields[] = {{&Form3::LeggiText1, &PQ},
                                                               {&Form3::LeggiText2, &PM},
                                                               {&Form3::LeggiText3, &PP},
                                                               {&Form3::LeggiText6, &AA},
                                                               {&Form3::LeggiText7, &AB}};
    for (const auto& [leggi, value] : fields) {
        (this->*leggi)();
        // Values read before the refusal stay stored and later ones are not touched: with 30 in
        // Text1 and a word in Text2, PQ becomes 30, PM the marker, and PP, AA and AB keep what
        // they had.
        if (value->isInvalidMarker())
            return;
    }
    // Checked after the numbers, so a click with both a bad field and no figure reports the field
    // alone.
    if (figure() == Figure::None) {
        runtime().MsgBox(QStringLiteral(" Manca la Scelta della Figura"), this);
        return;
    }
    // The two tests bring a colour outside 0 to 6 back to 0 before the plot is shown: -1 and 7
    // both become 0, while 6 stays.
    if (Miocolor < 0)
        Miocolor = 0;
    if (Miocolor > 6)
        Miocolor = 0;
    // From here the five values are numbers and figure() is not None.
    showPlot_();
}

void Form3::Command1_Click()
{
    runtime().End();
}

// The buttons are held by reference, which is why a const method can hand out pointers that allow
// changes. Callers that go through the table have to test for null.
forms::OptionButton* Form3::option(Figure f) const
{
    // Where the table's figures meet the window's own names.
    switch (f) {
    case Figure::None: return nullptr;
    case Figure::Ellipse: return &Option1;
    case Figure::Hyperbola: return &Option2;
    case Figure::Parabola: return &Option3;
    }
    // A figure added to the enum needs its own case above: reaching this line is undefined
    // behaviour in a release build, and the return after it gives no protection.
    Q_UNREACHABLE();
    return nullptr;
}

Figure Form3::figure() const
{
    // The first button on, in the table's order; at most one is.
    for (const FigureKind& k : kFigures)
        if (const forms::OptionButton* button = option(k.figure); button && button->Value())
            return k.figure;
    // No button is on, which Command2_Click takes as a missing choice.
    return Figure::None;
}

void Form3::choose(Figure f)
{
    // The fields change out of sight: the chosen button tells it, and a
    // screen reader speaks a new description of the focused control.
    // The button is already on when its click arrives: the label tells the
    // choice before it.
    const FigureKind& kind = figureKind(f);
    // The state before the click is read from the controls themselves, so this must come before
    // the setVisible calls at the end, or no change would ever be found.
    const bool wasParabola = Label5.Visible(), hadM = Text2.Visible();
    // Not null for the handlers set in the constructor, which are given only to figures with a
    // button. A call from elsewhere must keep to that, since the pointer is used below without a
    // test.
    forms::OptionButton* chosen = option(f);
    QStringList changes;
    if (kind.qIsParabola != wasParabola)
        changes << (kind.qIsParabola ? QStringLiteral("il campo di q ora è il parametro della "
                                                      "parabola")
                                     : QStringLiteral("il campo di q è di nuovo il parametro q, "
                                                      "asse x"));
    // Compared with what was visible, not with the previous figure: moving between two figures
    // with the same fields adds nothing to the list.
    if (kind.usesM != hadM)
        changes << (kind.usesM ? QStringLiteral("il campo di m è di nuovo visibile")
                               : QStringLiteral("il campo di m è nascosto"));
    // From the starting state, a figure with qIsParabola set and usesM unset gives two entries,
    // told as "Il campo di q ora è il parametro della parabola, il campo di m è nascosto."
    QString told = changes.join(QStringLiteral(", "));
    // front() needs a string that is not empty, hence the test.
    if (!told.isEmpty())
        told = told.front().toUpper() + told.mid(1) + u'.';
    // The other buttons lose their text, so that a change told earlier is not heard again when the
    // focus passes over them.
    for (const FigureKind& k : kFigures)
        if (forms::OptionButton* button = option(k.figure); button && button != chosen)
            button->setDescription(QString());
    // With no change the chosen button keeps the description it had, so a second click on it does
    // not wipe what the first one told.
    if (!told.isEmpty())
        chosen->setDescription(told);
    // Sets the chosen button and clears the others, which keeps the rule figure() relies on, that
    // at most one is on.
    for (const FigureKind& k : kFigures)
        if (forms::OptionButton* button = option(k.figure))
            button->setValue(k.figure == f);
    Label5.setVisible(kind.qIsParabola);
    // Text1 serves both meanings, so its spoken name must change together with the two labels that
    // share its side.
    nameText1(kind.qIsParabola);
    Label2.setVisible(!kind.qIsParabola);
    // Label3 and Text2 must be shown and hidden as a pair: the next call judges whether m was in
    // use by Text2 alone.
    Label3.setVisible(kind.usesM);
    Text2.setVisible(kind.usesM);
}

// The words must stay the same as those the constructor gives to Label5 and Label2, so that the
// field and its visible label are spoken alike.
void Form3::nameText1(bool parabola)
{
    // The field is named by the label that stands beside it.
    Text1.setAccessibleName(parabola ? QStringLiteral("Parametro della parabola")
                                     : QStringLiteral("Parametro q, asse x"));
}
